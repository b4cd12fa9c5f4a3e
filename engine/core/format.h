#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a string. Reals always use '.' as the decimal
// point, whatever the process's C locale says.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));

// Fixed notation with exactly `decimals` digits after the point (0 when
// negative), never an exponent. Rounds half away from zero on the shortest
// decimal text of the value, so 2.675 gives "2.68" and 0.125 gives "0.13" with
// two decimals. A result that is all zeros has no minus sign ("0.00"). Non-finite
// values give "inf", "-inf" or "nan".
std::string format_real(double value, int decimals);

// Shortest text that reads back as the same double ("0.1", "2", "1e+100",
// "inf", "-inf", "nan").
std::string real_to_shortest(double value);

}  // namespace engine
