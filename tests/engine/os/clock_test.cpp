/*
 * Checks calendar conversions and the system clock readings. A table takes each Unix time to a
 * DateTime, on to ISO text, and back to seconds, so both directions are held to the same values.
 * Local time is tested under a zone set by TzGuard, which changes process-wide state for the
 * length of one test. The wall clock is compared with std::time, the tick counters with their own
 * earlier readings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/os/clock.h"
#include "engine/os/os.h"

using engine::DateTime;
using engine::OS;

namespace {

struct CalendarCase {
    int64_t seconds;
    const char* iso;
    // Counts from Sunday as 0: 1970-01-01 was a Thursday, hence 4.
    int weekday;
};

// Checked against an independent implementation.
const CalendarCase CALENDAR[] = {
    {0, "1970-01-01T00:00:00", 4},
    {-1, "1969-12-31T23:59:59", 3},
    {946684800, "2000-01-01T00:00:00", 6},
    {951827696, "2000-02-29T12:34:56", 2},
    {951868800, "2000-03-01T00:00:00", 3},
    {-2203891201, "1900-02-28T23:59:59", 3},
    {-2203891200, "1900-03-01T00:00:00", 4},  // 1900 has no 29 February
    {1709164800, "2024-02-29T00:00:00", 4},
    {2147483647, "2038-01-19T03:14:07", 2},
    {2147483648, "2038-01-19T03:14:08", 2},   // past 32-bit time
    {4107456000, "2100-02-28T00:00:00", 0},
    {4107542400, "2100-03-01T00:00:00", 1},   // 2100 has no 29 February
    {-11670976800, "1600-02-29T06:00:00", 2},
    {-62135596800, "0001-01-01T00:00:00", 1},
    {253402300799, "9999-12-31T23:59:59", 5},
};

// Sets TZ for one test and restores it.
class TzGuard {
public:
    explicit TzGuard(const char* tz) {
        // Copied into a string because setenv may invalidate the pointer from getenv. An unset TZ
        // leaves old_ empty, which the destructor tells apart from a TZ set to an empty string.
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library read the new TZ; without it the old zone could stay in use.
        tzset();
    }
    ~TzGuard() {
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(Calendar, UnixToDateAndBackTable) {
    for (const CalendarCase& c : CALENDAR) {
        SCOPED_TRACE(c.iso);
        DateTime dt = engine::datetime_from_unix(c.seconds);
        EXPECT_EQ(engine::datetime_to_iso(dt), c.iso);
        EXPECT_EQ(dt.weekday, c.weekday);
        EXPECT_FALSE(dt.dst);
        EXPECT_EQ(engine::unix_from_datetime(dt), c.seconds);
    }
}

TEST(Calendar, UtcIgnoresTheTimeZone) {
    TzGuard tz("EST5EDT,M3.2.0,M11.1.0");  // POSIX rule: needs no tz database
    DateTime dt = engine::datetime_from_unix(1719835200);  // 2024-07-01 12:00 UTC
    EXPECT_EQ(engine::datetime_to_iso(dt), "2024-07-01T12:00:00");
    EXPECT_EQ(engine::unix_from_datetime(dt), 1719835200);

    // Passing false asks for local time. July is on daylight time, UTC-4, so 12:00 becomes 08:00;
    // January is on UTC-5 and gives 7.
    DateTime local = engine::datetime_from_unix(1719835200, false);
    EXPECT_EQ(engine::datetime_to_iso(local), "2024-07-01T08:00:00");
    EXPECT_TRUE(local.dst);
    DateTime winter = engine::datetime_from_unix(1704110400, false);  // 2024-01-01 12:00 UTC
    EXPECT_EQ(winter.hour, 7);
    EXPECT_FALSE(winter.dst);
}

TEST(Calendar, OutOfRangeFieldsRollOver) {
    DateTime dt;
    dt.year = 1999;
    dt.month = 13;  // January 2000
    dt.day = 60;    // 29 February
    dt.hour = 24;   // 1 March
    dt.minute = 0;
    dt.second = -1; // back to 29 February 23:59:59
    EXPECT_EQ(engine::datetime_to_iso(engine::datetime_from_unix(engine::unix_from_datetime(dt))),
              "2000-02-29T23:59:59");
    // Starts again from the defaults, which stand for day 1 at midnight: the expected 975628800 is
    // 2000-12-01T00:00:00.
    dt = DateTime{};
    dt.year = 2001;
    dt.month = 0;  // December 2000
    EXPECT_EQ(engine::unix_from_datetime(dt), 975628800);
}

TEST(Clock, IsoStringWithBlankSeparator) {
    EXPECT_EQ(engine::datetime_to_iso(engine::datetime_from_unix(951827696), ' '), "2000-02-29 12:34:56");
}

TEST(Clock, WallClockAgreesWithTheSystem) {
    // std::time drops the fraction of a second, so a reading taken first should not exceed
    // unix_time.
    const double before = static_cast<double>(std::time(nullptr));
    const double now = OS::unix_time();
    EXPECT_GE(now, before);
    EXPECT_LT(now, before + 5.0);
    const DateTime utc = OS::utc_datetime();
    EXPECT_NEAR(static_cast<double>(engine::unix_from_datetime(utc)), now, 5.0);
    EXPECT_EQ(OS::utc_datetime_string().size(), 19u);
    EXPECT_EQ(OS::utc_datetime_string()[10], 'T');
}

TEST(Clock, TicksAreMonotonic) {
    const uint64_t u0 = OS::ticks_usec();
    const uint64_t m0 = OS::ticks_msec();
    uint64_t last = u0;
    for (int i = 0; i < 1000; ++i) {
        uint64_t u = OS::ticks_usec();
        ASSERT_GE(u, last);
        last = u;
    }
    EXPECT_GE(OS::ticks_msec(), m0);
    // m0 was read earlier, so the later microsecond count, cut to whole milliseconds, must have
    // reached it.
    EXPECT_LE(m0, OS::ticks_usec() / 1000);
}
