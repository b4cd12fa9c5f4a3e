/*
 * Turns printf-style arguments and doubles into text with a '.' as decimal point, whatever the
 * program's locale. vformat() switches the calling thread to the "C" locale while it prints, and
 * format() wraps it for variadic calls. The two real-number functions use std::to_chars, which
 * ignores the locale. format_real() rounds the shortest decimal digits and not the exact binary
 * value, so its last digit can differ from printf's.
 */
#include "engine/core/format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <vector>

namespace engine {

namespace {

// The "C" locale, made once: switching the thread to it around vsnprintf keeps
// the decimal point a '.' even when the program set LC_NUMERIC to something else.
locale_t c_locale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

class ScopedCLocale {
public:
    ScopedCLocale() {
        // If the locale could not be made, previous_ stays null, the thread keeps its own locale
        // and the destructor has nothing to restore.
        if (locale_t loc = c_locale()) previous_ = uselocale(loc);
    }
    ~ScopedCLocale() {
        if (previous_) uselocale(previous_);
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    ScopedCLocale in_c;
    char stack_buf[256];
    va_list copy;
    // vsnprintf uses up the list it is given, so each pass works on its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stack_buf, sizeof stack_buf, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminating zero, so 255 characters still fit here and 256 need the second
    // pass.
    if (static_cast<std::size_t>(n) < sizeof stack_buf) return std::string(stack_buf, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(out.data(), out.size(), fmt, copy);
    va_end(copy);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

std::string real_to_shortest(double value) {
    if (std::isnan(value)) return "nan";
    char buf[64];
    // Writes the fewest digits that read back as the same double, so 0.1 gives "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string format_real(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;

    // Shortest scientific text "d.ddde±x": the digits and where the point goes.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = false;
    if (!sci.empty() && sci.front() == '-') {
        negative = true;
        sci.remove_prefix(1);
    }
    std::size_t e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos))
        if (c != '.') digits += c;
    int exponent = 0;
    std::string_view exp_text = sci.substr(e_pos + 1);
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

    // `point` = how many digits stand before the decimal point.
    long point = static_cast<long>(exponent) + 1;
    // 0.05 has the digit "5" and exponent -2, so point is -1; two zeros in front make "005" with
    // point 1.
    if (point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(point) + static_cast<std::size_t>(decimals);
    bool round_up = false;
    if (digits.size() > keep) {
        // 2.675 with two decimals has digits "2675" and keep 3; the dropped '5' rounds "267" up to
        // "268", giving 2.68.
        round_up = digits[keep] >= '5';  // half away from zero: the sign is applied afterwards
        digits.resize(keep);
    } else {
        digits.append(keep - digits.size(), '0');
    }
    if (round_up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            // The carry ran past the first digit: 9.99 with one decimal is cut to "99", becomes
            // "00" and then "100" with point 2, so "10.0".
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
    }

    std::string int_part = digits.substr(0, static_cast<std::size_t>(point));
    std::size_t first_nonzero = int_part.find_first_not_of('0');
    int_part = first_nonzero == std::string::npos ? "0" : int_part.substr(first_nonzero);
    std::string frac_part = digits.substr(static_cast<std::size_t>(point));

    std::string out;
    // A negative value that rounds to zero loses its sign: -0.001 with two decimals gives "0.00".
    if (negative && digits.find_first_not_of('0') != std::string::npos) out += '-';
    out += int_part;
    if (decimals > 0) {
        out += '.';
        out += frac_part;
    }
    return out;
}

}  // namespace engine
