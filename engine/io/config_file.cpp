/*
 * Keeps typed settings grouped by section and converts them to and from a strict line-based text.
 * A load reads the whole file into memory and hands it to the parser, which fills a separate store
 * and moves it into place once the last line is accepted. Lookups by section name go through a
 * hash index that holds positions in the section list, so the two must change together: an added
 * section is appended and then indexed, an erased one forces a rebuild. Values pass one type check
 * before they are set by hand, which keeps out what the formatter cannot write.
 */
#include "engine/io/config_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// '\r' counts as blank so that the end of a CRLF line disappears when the line is trimmed; '\n' is
// what parse splits on.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A plain range test does not depend on the locale, and a negative char is simply not a digit.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Narrows the view without copying, so the result points into the caller's text and must not
// outlive it. Text made of blanks only comes back empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits with an optional sign, nothing else.
bool looks_like_int(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!is_digit(text[i])) return false;
    return true;
}

// [sign] digits '.' digits [e [sign] digits], with a digit on at least one
// side of the point. The point is what tells a real from an int.
bool looks_like_real(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    // "15" and "1e5" stop here: without a point neither is a real, and "1e5" is not an int either.
    if (i == text.size() || text[i] != '.') return false;
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    // Refuses "." and "-.e3", while "1." and ".5" have one digit each and pass.
    if (digits == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
    return exponent_digits > 0 && i == text.size();
}

// Expects the text with its quotes still on; the caller has already seen the opening one. Because
// the last character must be the closing quote, anything after it, such as a trailing comment,
// makes the value fail.
std::optional<std::string> parse_quoted(std::string_view text, std::string& reason) {
    if (text.size() < 2 || text.back() != '"') {
        reason = "unterminated quoted text";
        return std::nullopt;
    }
    std::string result;
    const std::size_t last = text.size() - 1;  // the closing quote
    for (std::size_t i = 1; i < last; ++i) {
        char c = text[i];
        if (c == '"') {
            reason = "unescaped quote inside quoted text";
            return std::nullopt;
        }
        if (c != '\\') {
            result += c;
            continue;
        }
        // In "abc\" the backslash takes the final quote as its escaped character, which leaves
        // nothing to close the text.
        if (++i >= last) {
            reason = "unterminated quoted text";
            return std::nullopt;
        }
        switch (text[i]) {
            case '"': result += '"'; break;
            case '\\': result += '\\'; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case 'r': result += '\r'; break;
            default:
                reason = std::string("unknown escape \\") + text[i];
                return std::nullopt;
        }
    }
    return result;
}

// `out_of_range` tells a number too large for its type from malformed text:
// the first costs only its key, the second the whole text.
std::optional<Variant> parse_literal(std::string_view text, std::string& reason, bool& out_of_range) {
    out_of_range = false;
    if (text == "true") return Variant(true);
    if (text == "false") return Variant(false);
    if (!text.empty() && text.front() == '"') {
        auto quoted = parse_quoted(text, reason);
        if (!quoted) return std::nullopt;
        return Variant(std::move(*quoted));
    }
    // from_chars takes no leading '+'.
    std::string_view digits = (!text.empty() && text.front() == '+') ? text.substr(1) : text;
    const char* end = digits.data() + digits.size();
    // The shape is checked on the text with its sign, the conversion runs on `digits` without a
    // '+'. That order matters for "+-5": from_chars would accept the remaining "-5", but the shape
    // check has already refused it.
    if (looks_like_int(text)) {
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), end, value);
        if (ec != std::errc() || ptr != end) {
            reason = "integer out of range";
            // 9223372036854775808 is one above the int64_t maximum, so from_chars reports
            // result_out_of_range and parse drops only that key.
            out_of_range = ec == std::errc::result_out_of_range;
            return std::nullopt;
        }
        return Variant(value);
    }
    if (looks_like_real(text)) {
        double value = 0.0;
        auto [ptr, ec] = std::from_chars(digits.data(), end, value);
        if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
            reason = "real number out of range";
            out_of_range = ec == std::errc::result_out_of_range;
            return std::nullopt;
        }
        return Variant(value);
    }
    // An empty value, "TRUE", "1e5" and "nan" all end here with out_of_range still false, so parse
    // fails the whole text.
    reason = "value is not true, false, a number or quoted text";
    return std::nullopt;
}

// Shortest text that reads back as the same double, always with a point so
// it reads back as a real ("1.0", "1.0e+21").
std::string format_real(double value) {
    std::string text = real_to_shortest(value);
    if (text.find('.') != std::string::npos) return text;
    // For "1e+21" the exponent is at index 1 and ".0" goes in front of it. Appended at the end it
    // would give "1e+21.0", which looks_like_real refuses.
    std::size_t exponent = text.find('e');
    if (exponent == std::string::npos) return text + ".0";
    text.insert(exponent, ".0");
    return text;
}

// Escapes the same five characters that parse_quoted decodes, so the two switches must change
// together. A raw '\n' here would split the value over two lines when parsed.
std::string format_quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        switch (c) {
            case '"': result += "\\\""; break;
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\t': result += "\\t"; break;
            case '\r': result += "\\r"; break;
            default: result += c;
        }
    }
    result += '"';
    return result;
}

std::string format_literal(const Variant& value) {
    switch (value.type()) {
        case Variant::Type::Bool: return value.as_bool() ? "true" : "false";
        case Variant::Type::Int: return std::to_string(value.as_int());
        case Variant::Type::Real: return format_real(value.as_real());
        case Variant::Type::String: return format_quoted(value.as_string());
        default: return {};
    }
}

// Must accept no type that format_literal lacks: its default case yields empty text, and the
// resulting "key=" line would fail the next parse.
bool storable(const Variant& value) {
    switch (value.type()) {
        case Variant::Type::Bool:
        case Variant::Type::Int:
        case Variant::Type::String: return true;
        // Infinity and NaN have no spelling that looks_like_real accepts.
        case Variant::Type::Real: return std::isfinite(value.as_real());
        default: return false;
    }
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names must read back unchanged: no surrounding blanks (they are trimmed) and
// no line breaks.
bool valid_section_name(std::string_view name) {
    // trim only shortens, so an equal size proves there was nothing to trim. A ']' inside the name
    // is fine, because parse cuts only the first and last character of a header.
    return !name.empty() && trim(name).size() == name.size() && !has_line_break(name);
}

// A key line must not look like a comment or a section header either.
bool valid_key(std::string_view key) {
    // The first test also guarantees a non-empty key, which front() needs. A key "a=b" holding 1
    // would be written as "a=b=1" and read back as key "a", since parse splits at the first '='.
    return valid_section_name(key) && key.find('=') == std::string_view::npos &&
           key.front() != ';' && key.front() != '[';
}

std::uint64_t name_hash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

}  // namespace

// Linear probing from the slot given by the low hash bits. `hash` must be name_hash(section), or
// the search starts in the wrong place.
std::size_t ConfigFile::position(std::string_view section, std::uint64_t hash) const {
    // An empty table has no mask: size() - 1 would wrap around and the probe would read out of
    // bounds.
    if (index_.empty()) return kNoPosition;
    const std::size_t mask = index_.size() - 1;
    const std::uint64_t tag = hash >> 32;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = index_[i];
        // Free slots end the search, and the table is at most half full, so the loop terminates. A
        // used slot is never 0 because it stores the position plus one.
        if (slot == 0) return kNoPosition;
        const std::size_t at = static_cast<std::uint32_t>(slot) - 1;
        // The upper hash bits rule out most other names without touching sections_; the full
        // comparison settles the rest, as two names can share those bits.
        if ((slot >> 32) == tag && sections_[at].name == section) return at;
    }
}

// Call it only after the section has been appended to sections_. The load test counts the new
// entry, and a rebuild picks it up from there, which is why that branch returns without inserting.
void ConfigFile::insert_in_index(std::size_t at, std::uint64_t hash) {
    // At most half full, so probes stay short.
    if (2 * sections_.size() > index_.size()) {
        rebuild_index();
        return;
    }
    const std::size_t mask = index_.size() - 1;
    std::size_t i = hash & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    // The upper half of the slot is the tag and the lower half the position plus one, so positions
    // must fit in 32 bits.
    index_[i] = ((hash >> 32) << 32) | (at + 1);
}

void ConfigFile::rebuild_index() {
    // Doubling until there are four slots per section keeps the size a power of two, which the
    // masks rely on, and leaves room to grow. The ninth section overfills 16 slots (18 > 16), and
    // the new size becomes 64, enough for 32 sections.
    std::size_t size = 16;
    while (size < 4 * sections_.size()) size *= 2;
    index_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t at = 0; at < sections_.size(); ++at) {
        const std::uint64_t hash = name_hash(sections_[at].name);
        std::size_t i = hash & mask;
        while (index_[i] != 0) i = (i + 1) & mask;
        index_[i] = ((hash >> 32) << 32) | (at + 1);
    }
}

// The pointer goes into sections_, so adding or erasing a section can invalidate it.
const ConfigFile::Section* ConfigFile::find(std::string_view section) const {
    const std::size_t at = position(section, name_hash(section));
    return at == kNoPosition ? nullptr : &sections_[at];
}

ConfigFile::Section* ConfigFile::find(std::string_view section) {
    const std::size_t at = position(section, name_hash(section));
    return at == kNoPosition ? nullptr : &sections_[at];
}

// Hashes the name once for both the lookup and the insertion. The reference lasts until the
// section list next changes.
ConfigFile::Section& ConfigFile::find_or_add(std::string_view section) {
    const std::uint64_t hash = name_hash(section);
    const std::size_t at = position(section, hash);
    if (at != kNoPosition) return sections_[at];
    sections_.push_back(Section{std::string(section), Dictionary()});
    insert_in_index(sections_.size() - 1, hash);
    return sections_.back();
}

IoResult ConfigFile::load(const std::string& path) {
    std::string text;
    // A failed read clears the store here; a failed parse clears it itself, so both leave it
    // empty.
    if (IoResult read = file_system::read(path, text); !read) {
        clear();
        return read;
    }
    return parse(text);
}

IoResult ConfigFile::parse(std::string_view text) {
    // Editors on some systems start a UTF-8 text with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    ConfigFile parsed;
    // Points into parsed.sections_, which may reallocate when a section is added. It stays valid
    // because each header assigns it again from the call that adds.
    Section* current = nullptr;  // the open section, none before the first header
    std::size_t line_number = 0;
    std::size_t start = 0;
    // A file of nothing but unusable numbers must not flood the terminal.
    std::size_t out_of_range_lines = 0;
    // With 8 such lines, 5 are logged one by one and this adds "… and 3 more". It runs on failure
    // as well as at the end, so the count is not lost when a later line is malformed.
    auto summarise_warnings = [&] {
        if (out_of_range_lines > kWarningsShown)
            log_warning("\u2026 and " + std::to_string(out_of_range_lines - kWarningsShown) +
                        " more lines with a number out of range, keys ignored");
    };
    // `<=` lets the last line through when it has no '\n', and gives empty text one blank line,
    // which succeeds with an empty store. Each pass moves start past the line break, so the loop
    // ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++line_number;

        // Clears this store, not `parsed`, so contents from before the call are gone after a
        // failure too.
        auto fail = [&](std::string reason) {
            summarise_warnings();
            clear();
            return IoResult::failure("line " + std::to_string(line_number) + ": " + reason, EINVAL);
        };

        // Text, not binary: a NUL byte anywhere (a comment included) fails it.
        if (line.find('\0') != std::string_view::npos) return fail("NUL byte in the text");
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) return fail("unterminated section header");
            std::string_view name = trim(line.substr(1, line.size() - 2));
            if (name.empty()) return fail("empty section name");
            // Each section costs memory; a text of this many is no settings file.
            if (parsed.sections_.size() >= kMaxSections && !parsed.find(name))
                return fail("more than " + std::to_string(kMaxSections) + " sections");
            // The limit above applies to new names only; a repeated header reopens its section
            // even when the store is full.
            current = &parsed.find_or_add(name);
            continue;
        }
        // Only the first '=' separates, so a quoted value may contain more of them.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("expected key=value");
        if (!current) return fail("key outside any section");
        std::string_view key = trim(line.substr(0, equals));
        if (key.empty()) return fail("empty key");
        std::string reason;
        bool out_of_range = false;
        std::optional<Variant> value = parse_literal(trim(line.substr(equals + 1)), reason, out_of_range);
        if (!value && out_of_range) {
            // One unusable number must not cost every other value in the file.
            constexpr std::size_t kShown = 120;
            if (++out_of_range_lines <= kWarningsShown)
                log_warning("line " + std::to_string(line_number) + ": " + reason + ", key ignored: " +
                            std::string(line.substr(0, kShown)) + (line.size() > kShown ? "..." : ""));
            // Nothing is set, so an earlier usable value for the same key in this text stays in
            // place.
            continue;
        }
        if (!value) return fail(reason);
        current->values.set(key, std::move(*value));
    }
    summarise_warnings();
    *this = std::move(parsed);
    return IoResult::success();
}

Variant ConfigFile::get_value(std::string_view section, std::string_view key,
                              const Variant& fallback) const {
    const Section* entry = find(section);
    if (!entry || !entry->values.has(key)) return fallback;
    return entry->values.get(key);
}

// All checks come before find_or_add, so a refused call does not leave an empty section behind.
bool ConfigFile::set_value(std::string_view section, std::string_view key, const Variant& value) {
    if (!storable(value) || !valid_section_name(section) || !valid_key(key)) return false;
    find_or_add(section).values.set(key, value);
    return true;
}

bool ConfigFile::has_section(std::string_view section) const {
    return find(section) != nullptr;
}

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    const Section* entry = find(section);
    return entry && entry->values.has(key);
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& entry : sections_) names.push_back(entry.name);
    return names;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    const Section* entry = find(section);
    return entry ? entry->values.keys() : std::vector<std::string>{};
}

bool ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    Section* entry = find(section);
    return entry && entry->values.erase(key);
}

bool ConfigFile::erase_section(std::string_view section) {
    const std::size_t at = position(section, name_hash(section));
    if (at == kNoPosition) return false;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
    // Every section after the erased one has moved down by one, so the stored positions are out of
    // date. Freeing a single slot would not do either: it could cut a probe chain and hide other
    // names.
    rebuild_index();
    return true;
}

// Both must be emptied together, since leftover slots would point past the end of sections_.
void ConfigFile::clear() {
    sections_.clear();
    index_.clear();
}

// Writes from the stored sections alone, so comments and keys that parse ignored do not reappear
// after a load and save. An empty section still gets its header and survives.
std::string ConfigFile::to_text() const {
    std::string text;
    for (const Section& entry : sections_) {
        if (!text.empty()) text += '\n';
        text += '[' + entry.name + "]\n";
        for (const auto& [key, value] : entry.values) {
            // set_value and parse only ever store writable values.
            text += key + '=' + format_literal(value) + '\n';
        }
    }
    return text;
}

// The file is truncated before the new text goes in, so a failure midway can leave it incomplete;
// save_atomic keeps the old file until the new one is ready.
IoResult ConfigFile::save(const std::string& path) const {
    return file_system::write(path, to_text());
}

IoResult ConfigFile::save_atomic(const std::string& path, file_system::AtomicWriteMode mode) const {
    return file_system::write_atomic(path, to_text(), mode);
}

}  // namespace engine
