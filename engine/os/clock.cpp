/*
 * Converts between Unix seconds and calendar fields with integer arithmetic, and asks the C
 * library only for local time. Both directions go through a day count relative to 1970-01-01,
 * split off with floor division so that earlier instants follow the same path.
 */
#include "engine/os/clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

// C++ division truncates toward zero, this rounds down. Second -1 therefore falls on day -1, not
// day 0, and leaves 86399 seconds for the time of day: 1969-12-31 23:59:59.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12), after
// the well-known era decomposition (400-year cycles of 146097 days).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = floor_div(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t mp = (m + 9) % 12;  // March = 0
    // The fraction yields the days before month mp: 0 for March, (153 + 2) / 5 = 31 for April,
    // (306 + 2) / 5 = 61 for May.
    const int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 is the leap day that ends year 3:
    // (1460 - 1) / 365 = 3, where 1460 / 365 would already give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

DateTime datetime_from_unix(int64_t unix_seconds, bool utc) {
    DateTime dt;
    if (!utc) {
        std::time_t t = static_cast<std::time_t>(unix_seconds);
        std::tm tm{};
        if (localtime_r(&t, &tm)) {
            dt.year = static_cast<int64_t>(tm.tm_year) + 1900;
            dt.month = tm.tm_mon + 1;
            dt.day = tm.tm_mday;
            dt.weekday = tm.tm_wday;
            dt.hour = tm.tm_hour;
            dt.minute = tm.tm_min;
            dt.second = tm.tm_sec;
            dt.dst = tm.tm_isdst > 0;
            return dt;
        }
        // No local conversion for this instant: fall back to UTC.
    }
    const int64_t days = floor_div(unix_seconds, SECONDS_PER_DAY);
    const int64_t secs = unix_seconds - days * SECONDS_PER_DAY;
    civil_from_days(days, dt.year, dt.month, dt.day);
    dt.weekday = static_cast<int>(days + 4 - floor_div(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
    dt.hour = static_cast<int>(secs / 3600);
    dt.minute = static_cast<int>(secs / 60 % 60);
    dt.second = static_cast<int>(secs % 60);
    dt.dst = false;
    return dt;
}

int64_t unix_from_datetime(const DateTime& dt) {
    const int64_t month0 = static_cast<int64_t>(dt.month) - 1;
    // Month 0 makes month0 -1, which floors to one year back and comes out as month 12.
    const int64_t year = dt.year + floor_div(month0, 12);
    const int64_t month = month0 - floor_div(month0, 12) * 12 + 1;
    // The day is an offset from the first of the month, so day 0 is the last day of the month
    // before and 31 April becomes 1 May.
    const int64_t days = days_from_civil(year, month, 1) + (static_cast<int64_t>(dt.day) - 1);
    return days * SECONDS_PER_DAY + static_cast<int64_t>(dt.hour) * 3600 + static_cast<int64_t>(dt.minute) * 60 +
           dt.second;
}

std::string datetime_to_iso(const DateTime& dt, char separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d%c%02d:%02d:%02d", static_cast<long long>(dt.year), dt.month,
                  dt.day, separator, dt.hour, dt.minute, dt.second);
    return buf;
}

}  // namespace engine
