/*
 * Turns JSON text into a Variant and a Variant back into JSON text. On the way in, the nlohmann
 * event parser drives a builder that keeps a stack of open containers; a finished value goes into
 * the container on top, or becomes the root when the stack is empty. An event that returns false
 * stops the parse, and the reason waits in the builder until parse_json copies it out. On the way
 * out, one recursive function appends to a single string, with small helpers for strings, reals
 * and line breaks.
 */
#include "engine/core/json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/format.h"

namespace engine {

namespace {

using njson = nlohmann::ordered_json;

// Deeper text is refused: destroying or writing such a value recurses once per level.
constexpr std::size_t kMaxDepth = 512;

// Builds the Variant straight from parser events, so int, unsigned and real
// numbers keep their kind and objects keep their key order.
class VariantBuilder {
public:
    // Keeps only a view of the text, needed later to work out line and column, so the text must
    // outlive the builder.
    VariantBuilder(std::string_view text, std::size_t max_values) : text_(text), values_left_(max_values) {}

    bool null() { return put(Variant()); }
    bool boolean(bool v) { return put(Variant(v)); }
    // The parser sends integers with a minus sign here; the others arrive through number_unsigned.
    bool number_integer(njson::number_integer_t v) { return put(Variant(static_cast<int64_t>(v))); }
    // Above INT64_MAX an unsigned becomes a real rather than wrapping negative.
    bool number_unsigned(njson::number_unsigned_t v) {
        if (v > static_cast<njson::number_unsigned_t>(std::numeric_limits<int64_t>::max()))
            return put(Variant(static_cast<double>(v)));
        return put(Variant(static_cast<int64_t>(v)));
    }
    bool number_float(njson::number_float_t v, const njson::string_t&) { return put(Variant(static_cast<double>(v))); }
    bool string(njson::string_t& v) { return put(Variant(std::move(v))); }
    bool binary(njson::binary_t&) { return fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return open(Variant(Dictionary{})); }
    // Only remembers the name. The pair is stored when its value is complete, which for a nested
    // container means when that container closes.
    bool key(njson::string_t& k) {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Variant(Array{})); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        std::string message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (!message.empty() && message.front() == '[') {
            std::size_t end = message.find("] ");
            if (end != std::string::npos) message.erase(0, end + 2);
        }
        error_.message = message;
        locate(position);
        return false;
    }

    // A failure at `position` (characters read, the offending one included).
    void fail_at(std::size_t position, const char* message) {
        error_.message = message;
        locate(position);
    }

    // has_root_ is separate from root_ because the text "null" gives a nil root, which looks the
    // same as no root yet.
    bool done() const { return has_root_ && stack_.empty(); }
    // Moves the root out, so call it once, after done() has returned true.
    Variant take() { return std::move(root_); }
    const JsonError& error() const { return error_; }

private:
    // Charges the value before storing it, so nothing is added once the limit is reached.
    bool put(Variant v) {
        if (!count_value()) return false;
        if (stack_.empty()) {
            root_ = std::move(v);
            has_root_ = true;
        } else if (Array* a = stack_.back().array_ptr()) {
            a->push_back(std::move(v));
        } else {
            // A repeated key keeps its first position and its last value.
            stack_.back().dictionary_ptr()->set(keys_.back(), std::move(v));
        }
        return true;
    }

    // A container counts once, when it opens.
    bool count_value() {
        // With a limit of 3, [1,2] just fits: the array takes one and its two numbers take the
        // rest. A limit of 0 refuses even a lone null.
        if (values_left_ == 0) return fail("more values than allowed");
        --values_left_;
        return true;
    }

    bool open(Variant container) {
        // Tested before the push, so 512 containers can be open at once and the 513th is refused.
        if (stack_.size() >= kMaxDepth) return fail("nesting deeper than 512 levels");
        if (!count_value()) return false;
        stack_.push_back(std::move(container));
        // Arrays get a slot too, though they never use it, so that keys_ and stack_ stay the same
        // length and back() means the same container in both.
        keys_.emplace_back();
        return true;
    }

    bool close() {
        // The container must leave both stacks before put() runs: put() then finds the parent on
        // top, with the key that was pending when this one opened.
        Variant done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        // put() charges a value again. Giving this one back first keeps the container's cost at
        // one and means that call cannot hit the limit.
        ++values_left_;  // counted when it opened
        return put(std::move(done));
    }

    // Leaves line and column at 0, since these events carry no position.
    bool fail(const char* message) {
        error_.message = message;
        return false;
    }

    // `position` counts the characters read, the offending one included.
    void locate(std::size_t position) {
        std::size_t index = position > 0 ? position - 1 : 0;
        // Keeps the scan below inside the text whatever position comes in.
        if (index > text_.size()) index = text_.size();
        std::size_t line = 1, line_start = 0;
        for (std::size_t i = 0; i < index; ++i) {
            if (text_[i] == '\n') {
                ++line;
                line_start = i + 1;
            }
        }
        error_.line = line;
        error_.column = index - line_start + 1;
    }

    std::string_view text_;
    std::size_t values_left_;
    std::vector<Variant> stack_;      // open arrays and objects
    std::vector<std::string> keys_;   // pending key of each open object
    Variant root_;
    bool has_root_ = false;
    JsonError error_;
};

// ----------------------------------------------------------------- writer

void write_string(std::string& out, const std::string& s) {
    // The library escapes control characters and replaces invalid UTF-8 with
    // U+FFFD, so what we write always reads back.
    out += njson(s).dump(-1, ' ', false, njson::error_handler_t::replace);
}

void write_real(std::string& out, double d) {
    // Tested first because real_to_shortest would give "inf" or "nan", which are not JSON.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    std::string text = real_to_shortest(d);
    out += text;
    // 2 is written as "2.0", while "0.5" and "1e+100" already have a mark that makes the parser
    // report a real.
    if (text.find_first_of(".e") == std::string::npos) out += ".0";  // stays a real when read back
}

void write_value(std::string& out, const Variant& v, bool indented, int depth);

// Does nothing in compact style, so callers need not test for it. depth is the level of what comes
// next: 2 gives four spaces.
void newline(std::string& out, bool indented, int depth) {
    if (!indented) return;
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// depth is the level of the array itself; its numbers go one deeper and the closing bracket comes
// back to it.
void write_reals(std::string& out, std::initializer_list<double> values, bool indented, int depth) {
    out += '[';
    bool first = true;
    for (double d : values) {
        if (!first) out += ',';
        first = false;
        newline(out, indented, depth + 1);
        write_real(out, d);
    }
    newline(out, indented, depth);
    out += ']';
}

// Starts writing exactly where out ends. The caller has already placed any break and indent, which
// is what lets a dictionary value follow its key on the same line.
void write_value(std::string& out, const Variant& v, bool indented, int depth) {
    switch (v.type()) {
        case Variant::Type::Nil: out += "null"; break;
        case Variant::Type::Bool: out += v.as_bool() ? "true" : "false"; break;
        case Variant::Type::Int: out += std::to_string(v.as_int()); break;
        case Variant::Type::Real: write_real(out, v.as_real()); break;
        case Variant::Type::String: write_string(out, *v.string_ptr()); break;
        case Variant::Type::Vector2: {
            Vector2 p = v.as_vector2();
            write_reals(out, {p.x, p.y}, indented, depth);
            break;
        }
        case Variant::Type::Vector3: {
            Vector3 p = v.as_vector3();
            write_reals(out, {p.x, p.y, p.z}, indented, depth);
            break;
        }
        case Variant::Type::Color: {
            Color c = v.as_color();
            write_reals(out, {c.r, c.g, c.b, c.a}, indented, depth);
            break;
        }
        case Variant::Type::Array: {
            const Array& a = *v.array_ptr();
            // Handled apart so that an empty array stays "[]" in indented style instead of being
            // split over two lines.
            if (a.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (i > 0) out += ',';
                newline(out, indented, depth + 1);
                write_value(out, a[i], indented, depth + 1);
            }
            newline(out, indented, depth);
            out += ']';
            break;
        }
        case Variant::Type::Dictionary: {
            const Dictionary& d = *v.dictionary_ptr();
            if (d.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            bool first = true;
            for (const auto& [key, value] : d) {
                if (!first) out += ',';
                first = false;
                newline(out, indented, depth + 1);
                write_string(out, key);
                out += indented ? ": " : ":";
                write_value(out, value, indented, depth + 1);
            }
            newline(out, indented, depth);
            out += '}';
            break;
        }
    }
}

}  // namespace

// error is written only on failure; after a success it still holds whatever it held before.
std::optional<Variant> parse_json(std::string_view text, JsonError* error, std::size_t max_values) {
    VariantBuilder builder(text, max_values);
    // The library's reader takes a NUL byte for the end of the input and
    // would accept whatever follows it.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // Positions include the offending character, hence one more than the NUL's index.
        if (error) {
            builder.fail_at(nul + 1, "NUL byte in the text");
            *error = builder.error();
        }
        return std::nullopt;
    }
    bool ok = false;
    try {
        ok = njson::sax_parse(text.begin(), text.end(), &builder, njson::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        // Not expected from the event parser; kept so no exception ever leaves here.
        ok = false;
        if (error) *error = JsonError{e.what(), 0, 0};
        return std::nullopt;
    }
    if (!ok || !builder.done()) {
        if (error) {
            *error = builder.error();
            if (error->message.empty()) error->message = "malformed JSON";
        }
        return std::nullopt;
    }
    return builder.take();
}

std::string to_json(const Variant& value, JsonStyle style) {
    std::string out;
    write_value(out, value, style == JsonStyle::Indented, 0);
    return out;
}

}  // namespace engine
