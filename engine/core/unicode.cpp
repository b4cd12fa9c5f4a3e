/*
 * Converts between UTF-8 and code points and changes letter case for ASCII, Latin-1 and Latin
 * Extended-A, without using the locale. Reading goes through decode_one, which reports a bad
 * sequence as length 0; callers then step a single byte, so their loops always advance. Case
 * mapping copies such bytes through, while decoding turns each into U+FFFD.
 */
#include "engine/core/unicode.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `pos`. Returns the number of bytes used, or 0 when
// the bytes there are not a valid (shortest-form, non-surrogate) sequence.
std::size_t decode_one(std::string_view s, std::size_t pos, char32_t& out) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise turn negative and
    // fail the tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length. For C3 A9, cp starts at 3 and
        // becomes (3 << 6) | 0x29 = 0xE9.
        len = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        len = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        len = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this also keeps the loop inside the
    // text.
    if (pos + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // cp < min catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

void encode_one(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no valid UTF-8 form, so the output stays well
    // formed for any input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Latin Extended-A alternates capital/small in runs; which parity is the
// capital depends on the run.
bool ext_a_upper_is_even(char32_t cp) {
    // The gaps between these runs, such as 0x0138 and 0x0149, have no partner here and stay
    // unchanged. 0x0130 and 0x0131 lie inside but are not a pair, so the callers' special cases
    // must come first.
    return (cp >= 0x0100 && cp <= 0x0137) || (cp >= 0x014A && cp <= 0x0177);
}
bool ext_a_upper_is_odd(char32_t cp) {
    return (cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E);
}

char32_t upper_of(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // 0xF7 is the division sign, not a letter. Sharp s (0xDF) lies just below the range and is
    // kept, as its capital form is not a single Latin-1 letter.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    if (cp == 0xFF) return 0x0178;  // ÿ → Ÿ
    if (cp == 0x0131) return 'I';   // dotless i
    if (cp == 0x017F) return 'S';   // long s
    // 0x0101 becomes 0x0100 here; in the odd runs below, 0x013A becomes 0x0139.
    if (ext_a_upper_is_even(cp) && (cp & 1)) return cp - 1;
    if (ext_a_upper_is_odd(cp) && !(cp & 1)) return cp - 1;
    return cp;
}

char32_t lower_of(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp == 0x0178) return 0xFF;
    if (cp == 0x0130) return 'i';  // capital I with dot
    if (ext_a_upper_is_even(cp) && !(cp & 1)) return cp + 1;
    if (ext_a_upper_is_odd(cp) && (cp & 1)) return cp + 1;
    return cp;
}

template <class Map>
std::string map_case(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp;
        std::size_t len = decode_one(s, pos, cp);
        if (len == 0) {
            out += s[pos++];  // invalid byte kept as it is
            continue;
        }
        char32_t mapped = map(cp);
        if (mapped == cp) {
            out.append(s.substr(pos, len));
        } else {
            encode_one(out, mapped);
        }
        pos += len;
    }
    return out;
}

}  // namespace

std::string to_upper(std::string_view utf8) { return map_case(utf8, upper_of); }
std::string to_lower(std::string_view utf8) { return map_case(utf8, lower_of); }

std::size_t utf8_length(std::string_view utf8) {
    std::size_t count = 0, pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        std::size_t len = decode_one(utf8, pos, cp);
        pos += len ? len : 1;
        // A bad byte counts as one, so the result equals the length of what utf8_decode returns.
        ++count;
    }
    return count;
}

std::u32string utf8_decode(std::string_view utf8) {
    std::u32string out;
    // Enough for any input, since each code point uses at least one byte.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        std::size_t len = decode_one(utf8, pos, cp);
        out += len ? cp : kReplacement;
        pos += len ? len : 1;
    }
    return out;
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) encode_one(out, cp);
    return out;
}

}  // namespace engine
