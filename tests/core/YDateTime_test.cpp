// Dates and times: text forms both ways, day numbers against the standard civil calendar,
// seconds since year 1, span texts and the clock seam.
#include "core/YDateTime.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "core/CoreTexts.h"
#include "core/YException.h"

namespace {

// Checks how a date-time record turns into text, day numbers and seconds and back, and where Now
// gets its value. Make builds records for the tables of cases and Show prints them when one fails.
// Day numbers are also held against std::chrono as an independent calendar, shifted by
// DaysFromYear1To1970 because the two count from different days. The clock in use is shared state:
// one test replaces it for a scope, and the last test needs the system clock back in place.
YString U(const char* utf8)
{
    return YString::FromUtf8(utf8);
}

// Nothing is checked here, so cases can pass a month of 0 or 13 on purpose. The casts narrow
// silently: the year must fit 16 bits signed and the other date and clock parts 8 bits unsigned.
YDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int32_t microseconds = 0)
{
    YDateTime t;
    t.year = static_cast<int16_t>(year);
    t.month = static_cast<uint8_t>(month);
    t.day = static_cast<uint8_t>(day);
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    t.microseconds = microseconds;
    return t;
}

// ToText leaves the microseconds out, so they are added; otherwise two records differing only
// there would print the same.
std::string Show(const YDateTime& t)
{
    return t.ToText().ToStdUtf8() + " +" + std::to_string(t.microseconds) + "us";
}

// Day 0 of the record's count is 0001-01-01; the standard library counts from 1970-01-01.
constexpr int32_t DaysFromYear1To1970 = 719162;

} // namespace

TEST(YDateTime, DefaultIsMidnightFirstOfJanuary1980)
{
    EXPECT_EQ(YDateTime(), Make(1980, 1, 1));
}

TEST(YDateTime, ReadsItsTextForms)
{
    struct ParseCase
    {
        const char* text;
        YDateTime expected;
    };
    // Missing or unreadable parts fall back to defaults instead of failing: "2013-09" gets day 1,
    // "abc" gives year 0, month 1, day 1, and an unreadable hour turns the whole time into
    // midnight. The fraction is read as a plain count of microseconds, so ".5" means 5 and not
    // half a second.
    const ParseCase cases[] = {
        {"2013-09-16 14:05:09.250000", Make(2013, 9, 16, 14, 5, 9, 250000)},
        {"  2013-09-16 14:05:09  ", Make(2013, 9, 16, 14, 5, 9)},
        {"\t2013-09-16 14:05:09\r\n", Make(2013, 9, 16, 14, 5, 9)},
        {"2013-09-16 14:05:09.5", Make(2013, 9, 16, 14, 5, 9, 5)},
        {"2013-09 14:05", Make(2013, 9, 1, 14, 5, 0)},
        {"0001-01-01 00:00:00", Make(1, 1, 1)},
        {"abc 14:05:09", Make(0, 1, 1, 14, 5, 9)},
        {"2013-09-16 xx:05:09", Make(2013, 9, 16)},
        {"2013-09-16 14:05:09 trailing", Make(2013, 9, 16, 14, 5, 9)},
    };
    for (const ParseCase& c : cases) {
        YDateTime t = Make(1, 2, 3, 4, 5, 6, 7); // every field is replaced
        t.FromText(U(c.text));
        EXPECT_EQ(t, c.expected) << '"' << c.text << "\" gave " << Show(t);
    }
}

TEST(YDateTime, TextWithoutABlankIsInvalid)
{
    // The row of blanks fails too: a blank counts only when it stands between a date and a time.
    for (const char* text : {"2013-09-16", "", "   ", "2013-09-16T14:05:09"}) {
        try {
            YDateTime t;
            t.FromText(U(text));
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const YException& e) {
            EXPECT_EQ(e.GetMessage().ToStdUtf8(), CoreTexts::InvalidDateTimeFormat) << text;
            EXPECT_TRUE(e.GetContext().IsEmpty()) << text;
            EXPECT_EQ(e.GetCode(), 0) << text;
        }
    }
}

TEST(YDateTime, DateAndTimeHalvesReadTheirOwnDefaults)
{
    YDate date;
    date.year = 5;
    date.FromText(U("2013-09"));
    EXPECT_EQ(date.ToText().ToStdUtf8(), "2013-09-01");
    // A date alone takes unreadable text without throwing, unlike the whole record when it finds
    // no blank.
    date.FromText(U("abc"));
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);

    YTime time;
    time.hour = 7;
    time.FromText(U("12:34"));
    EXPECT_EQ(time.ToText(true).ToStdUtf8(), "12:34:00.0");
}

TEST(YDateTime, WritesItsTextForms)
{
    struct TextCase
    {
        YDateTime value;
        const char* dateTime;
        const char* timeWithMicroseconds;
    };
    // The fraction is written without leading zeros, so 5000 microseconds give ".5000". That fits
    // the reader, which takes the digits as a count.
    const TextCase cases[] = {
        {Make(2013, 9, 16, 14, 5, 9, 250000), "2013-09-16 14:05:09", "14:05:09.250000"},
        {Make(2013, 9, 16, 14, 5, 9, 5000), "2013-09-16 14:05:09", "14:05:09.5000"},
        {Make(5, 1, 2, 0, 0, 0), "0005-01-02 00:00:00", "00:00:00.0"},
        {Make(1980, 12, 31, 23, 59, 59, 999000), "1980-12-31 23:59:59", "23:59:59.999000"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.value.ToText().ToStdUtf8(), c.dateTime);
        EXPECT_EQ(c.value.YTime::ToText(true).ToStdUtf8(), c.timeWithMicroseconds);
        // Skips the ten characters of the date and the blank, which works because the year is
        // padded to four digits.
        EXPECT_EQ(c.value.YTime::ToText(false).ToStdUtf8(), std::string(c.dateTime).substr(11));
    }
}

TEST(YDateTime, TextFormsReadBack)
{
    for (const YDateTime& original : {Make(2013, 9, 16, 14, 5, 9), Make(1, 1, 1),
                                      Make(9999, 12, 31, 23, 59, 59), Make(2000, 2, 29, 12)}) {
        YDateTime copy;
        copy.FromText(original.ToText());
        EXPECT_EQ(copy, original) << Show(original);

        YDateTime withFraction = original;
        withFraction.microseconds = 123456;
        // The text is joined from the two halves because the record's own ToText would drop the
        // microseconds.
        YString text = withFraction.YDate::ToText();
        text.Append(" ");
        text.Append(withFraction.YTime::ToText(true));
        copy.FromText(text);
        EXPECT_EQ(copy, withFraction) << text;
    }
}

TEST(YDateTime, DayOfYearFollowsTheLeapYearRule)
{
    struct DayCase
    {
        int year;
        int month;
        int day;
        // Counted from 0, so 1 March is 31 + 29 = 60 in 2012 and 59 in 2013. Years 0 and -4 count
        // as common years. A month outside 1 to 12 is taken as the nearest valid one: month 13 of
        // 2012 gives 335, the same as 1 December.
        int32_t expected;
    };
    const DayCase cases[] = {
        {2012, 3, 1, 60},    {2013, 3, 1, 59},   {1900, 3, 1, 59},   {2000, 3, 1, 60}, {2012, 12, 31, 365},
        {2013, 12, 31, 364}, {1, 1, 1, 0},       {4, 12, 31, 365},   {0, 3, 1, 59},    {-4, 3, 1, 59},
        {2012, 0, 5, 4},     {2012, 13, 1, 335}, {2013, 13, 1, 334},
    };
    for (const DayCase& c : cases) {
        YDate date = Make(c.year, c.month, c.day);
        EXPECT_EQ(date.DayOfYear(), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(YDateTime, DaysOutsideTheYearGiveItsFirstOrLastDay)
{
    struct Case
    {
        int year;
        int32_t dayOfYear;
        int month;
        int day;
    };
    // With days counted from 0, the last is 364 in 2013 and 365 in 2012. Larger numbers stay on 31
    // December and negative ones on 1 January, instead of running into the next or previous year.
    const Case cases[] = {
        {2013, 364, 12, 31},     {2013, 365, 12, 31},    {2012, 365, 12, 31},       {2012, 366, 12, 31},
        {2013, 372, 12, 31},     {2013, 100000, 12, 31}, {2013, INT32_MAX, 12, 31}, {2013, -1, 1, 1},
        {2013, INT32_MIN, 1, 1}, {2013, 59, 3, 1},
    };
    for (const Case& c : cases) {
        YDate date = Make(c.year, 1, 1);
        date.SetDayOfYear(c.dayOfYear);
        EXPECT_EQ(date.month, c.month) << c.year << " day " << c.dayOfYear;
        EXPECT_EQ(date.day, c.day) << c.year << " day " << c.dayOfYear;
    }
}

TEST(YDateTime, DayNumbersMatchTheCivilCalendar)
{
    using namespace std::chrono;
    auto check = [](int32_t n) {
        YDate date;
        date.FromDayNumber(n);
        // Brings n to the library's count from 1970, so 719162 becomes day 0 there.
        const year_month_day expected{sys_days{days{n - DaysFromYear1To1970}}};
        const bool same = date.year == static_cast<int>(expected.year()) &&
                          date.month == static_cast<unsigned>(expected.month()) &&
                          date.day == static_cast<unsigned>(expected.day());
        // Back to the same number through the seconds count.
        YDateTime t;
        // Assigning through the base replaces only the date. The time keeps its default of
        // midnight, so the seconds must come to exactly n * 86400.
        static_cast<YDate&>(t) = date;
        const bool back = t.ToSeconds() == static_cast<uint64_t>(n) * 86400u;
        return same && back;
    };
    // Shared by both loops, so a broken calendar reports five days in all and then stops.
    int failures = 0;
    // Every day of the first 3000 years (leap rules at 100 and 400 included), then a sample
    // up to the last year the record holds.
    for (int32_t n = 0; n < 1100000 && failures < 5; ++n) {
        if (!check(n)) {
            ADD_FAILURE() << "day number " << n;
            ++failures;
        }
    }
    // 11967900 is the first day past year 32767, the largest that a 16-bit year holds, so the
    // limit is exclusive. The step of 997 days lands on shifting days of the year.
    for (int32_t n = 1100000; n < 11967900 && failures < 5; n += 997) {
        if (!check(n)) {
            ADD_FAILURE() << "day number " << n;
            ++failures;
        }
    }

    struct NamedDay
    {
        int32_t n;
        YDate expected;
    };
    // Years 1 to 4 have 3 * 365 + 366 = 1461 days, numbered 0 to 1460, so 1461 opens year 5. Only
    // the date half of each Make result is kept in the YDate.
    const NamedDay named[] = {
        {0, Make(1, 1, 1)},
        {1460, Make(4, 12, 31)},
        {1461, Make(5, 1, 1)},
        {DaysFromYear1To1970, Make(1970, 1, 1)},
    };
    for (const NamedDay& c : named) {
        YDate date;
        date.FromDayNumber(c.n);
        EXPECT_EQ(date, c.expected) << c.n;
    }
}

TEST(YDateTime, SecondsCountFromYearOne)
{
    struct SecondsCase
    {
        int64_t seconds;
        YDateTime value;
    };
    // The last row adds a Unix time: 1379340309 is 15964 days and 50709 seconds, and 50709 seconds
    // are 14:05:09.
    const SecondsCase cases[] = {
        {0, Make(1, 1, 1)},
        {86399, Make(1, 1, 1, 23, 59, 59)},
        {86400, Make(1, 1, 2)},
        {int64_t{DaysFromYear1To1970} * 86400, Make(1970, 1, 1)},
        {int64_t{DaysFromYear1To1970} * 86400 + 1379340309, Make(2013, 9, 16, 14, 5, 9)},
    };
    for (const SecondsCase& c : cases) {
        EXPECT_EQ(YDateTime(c.seconds), c.value) << c.seconds;
        EXPECT_EQ(c.value.ToSeconds(), static_cast<uint64_t>(c.seconds)) << Show(c.value);
        // Starts with every field filled, microseconds included, to show that SetSeconds clears
        // the fraction as well.
        YDateTime set = Make(2000, 6, 6, 6, 6, 6, 6);
        set.SetSeconds(c.seconds);
        EXPECT_EQ(set, c.value) << c.seconds;
    }
    const YDateTime t = Make(2013, 9, 16, 14, 5, 9, 250000);
    EXPECT_EQ(t.ToMicroseconds(), t.ToSeconds() * 1000000 + 250000);
}

TEST(YDateTime, SpanTexts)
{
    struct SpanCase
    {
        int64_t seconds;
        const char* expected;
    };
    // Only two neighbouring units are shown and the rest is dropped, not rounded: 90061 seconds
    // are 1 day, 1 hour, 1 minute and 1 second, but the text ends at the hours. The words do not
    // change for a count of one.
    const SpanCase cases[] = {
        {90061, "1 days, 1 hours"}, {86400, "1 days, 0 hours"},     {3725, "1 hours, 2 min"},
        {3600, "1 hours, 0 min"},   {125, "2 min, 5 sec"},          {59, "0 min, 59 sec"},
        {0, "0 min, 0 sec"},        {1000000, "11 days, 13 hours"},
    };
    for (const SpanCase& c : cases) {
        EXPECT_EQ(YTimeSpanToText(c.seconds).ToStdUtf8(), c.expected) << c.seconds;
    }
}

TEST(YDateTime, NowComesFromTheClockInPlace)
{
    // Local time and UTC are set two hours apart, so mixing up the two readings would show. The
    // clock is declared outside the scope that uses it and so outlives it.
    const YFixedClock fixed(Make(2013, 9, 16, 14, 5, 9, 250000), Make(2013, 9, 16, 12, 5, 9, 250000));
    {
        YScopedClock scope(fixed);
        EXPECT_EQ(YDateTime::Now(), Make(2013, 9, 16, 14, 5, 9, 250000));
        EXPECT_EQ(YDateTime::NowUtc(), Make(2013, 9, 16, 12, 5, 9, 250000));
    }
    // Leaving the scope has to put the earlier clock back; the addresses are compared to show that
    // it is the very same object.
    EXPECT_EQ(&YGetClock(), &YSystemClock());
}

TEST(YDateTime, SystemClockGivesAPlausibleTime)
{
    // Taken before the readings, so that it is a lower bound for them.
    const std::time_t before = std::time(nullptr);
    const YDateTime utc = YDateTime::NowUtc();
    const YDateTime local = YDateTime::Now();
    for (const YDateTime& t : {utc, local}) {
        EXPECT_GE(t.month, 1);
        EXPECT_LE(t.month, 12);
        EXPECT_GE(t.day, 1);
        EXPECT_LE(t.day, 31);
        // The hour is unsigned, so it needs no lower bound.
        EXPECT_LE(t.hour, 23);
        EXPECT_EQ(t.microseconds % 1000, 0); // milliseconds only
        EXPECT_LT(t.microseconds, 1000000);
    }
    // The UTC reading converts the same instant that time() gives (a generous margin for
    // the moments between the two calls).
    const int64_t expected = int64_t{DaysFromYear1To1970} * 86400 + before;
    const int64_t read = static_cast<int64_t>(utc.ToSeconds());
    EXPECT_GE(read, expected);
    EXPECT_LE(read, expected + 60);
}
