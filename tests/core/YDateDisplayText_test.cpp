// The date and time texts of lists.
#include <string>

#include <gtest/gtest.h>

#include "core/YDateTime.h"

namespace {

// Compares the list texts of a date, a time, the two joined by a blank, and YClockText with the
// same expected strings.
TEST(YDateDisplayText, DayFirstAndNothingPadded)
{
    struct Case
    {
        int16_t year;
        uint8_t month, day, hour, minute, second;
        const char* date;
        const char* time;
    };
    // Day, month, year and hour go without leading zeros, but minutes and seconds keep two digits:
    // 9, 5, 7 gives "9:05:07".
    const Case cases[] = {
        {2009, 3, 5, 9, 5, 7, "5.3.2009", "9:05:07"},
        {1999, 12, 31, 23, 59, 59, "31.12.1999", "23:59:59"},
        {1, 1, 1, 0, 0, 0, "1.1.1", "0:00:00"},
    };
    for (const Case& c : cases) {
        YDateTime moment;
        moment.year = c.year, moment.month = c.month, moment.day = c.day;
        moment.hour = c.hour, moment.minute = c.minute, moment.second = c.second;
        // The casts pick the date's or the time's own ToDisplayText; called on the whole moment it
        // gives both.
        EXPECT_EQ(static_cast<const YDate&>(moment).ToDisplayText().ToStdUtf8(), c.date);
        EXPECT_EQ(static_cast<const YTime&>(moment).ToDisplayText().ToStdUtf8(), c.time);
        EXPECT_EQ(moment.ToDisplayText().ToStdUtf8(), std::string(c.date) + " " + c.time);
        EXPECT_EQ(YClockText(c.hour, c.minute, c.second).ToStdUtf8(), c.time);
    }
}

} // namespace
