#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A calendar date and time of day. weekday: 0 Sunday .. 6 Saturday.
struct DateTime {
    int64_t year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int weekday = 4;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool dst = false;  // daylight saving time in effect (local times only)

    bool operator==(const DateTime&) const = default;
};

// Seconds since 1970-01-01 00:00:00 UTC to a calendar date, proleptic
// Gregorian. With `utc` the result is pure arithmetic and ignores TZ; without
// it the process's local time zone applies.
DateTime datetime_from_unix(int64_t unix_seconds, bool utc = true);

// The inverse for a UTC date; weekday and dst are ignored. Fields out of
// range roll over (month 13 is January of the next year, second 60 the next
// minute), so any field combination has one answer.
int64_t unix_from_datetime(const DateTime& dt);

// "YYYY-MM-DDTHH:MM:SS"; `separator` replaces the 'T' (a blank for logs).
std::string datetime_to_iso(const DateTime& dt, char separator = 'T');

}  // namespace engine
