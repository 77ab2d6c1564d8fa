// Date and time arithmetic and text forms. The text patterns are fixed, never translated.
#include "core/YDateTime.h"

#include <algorithm>
#include <atomic>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YScanner.h"
#include "core/YTranslate.h"

namespace {

// Converts dates and times between calendar fields, fixed texts and counts of days or seconds, and
// holds the replaceable clock. Both directions of the count rest on FirstDayOfYear and the month
// tables: ToSeconds adds them up, while SetSeconds splits off the time and lets FromDayNumber find
// the year and SetDayOfYear the month. ToText and FromText share the patterns below, so a change
// to one affects both writing and reading.
constexpr const char* TimeWithMicrosecondsPattern = "{0:02}:{1:02}:{2:02}.{3}";
constexpr const char* TimePattern = "{0:02}:{1:02}:{2:02}";
constexpr const char* DatePattern = "{0:04}-{1:02}-{2:02}";

constexpr int32_t SecondsPerDay = 86400;

// Days before each month.
constexpr int32_t CommonYearMonths[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Differs from the common table from March on, where 29 February adds one day.
constexpr int32_t LeapYearMonths[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

const int32_t* MonthTable(int32_t year)
{
    return YDate::IsLeapYear(year) ? LeapYearMonths : CommonYearMonths;
}

// Day number of 1 January of the year, day 0 being 1 January of year 1.
int64_t FirstDayOfYear(int64_t year)
{
    // Counts the whole years before this one, then adds their leap days. For year 5, y is 4 and
    // the result is 1460 + 1 = 1461.
    int64_t y = year - 1;
    return 365 * y + y / 4 - y / 100 + y / 400;
}

// Null stands for the system clock.
std::atomic<const YClock*> g_clock{nullptr};

} // namespace

YString YTime::ToText(bool withMicroseconds) const
{
    if (withMicroseconds) {
        // The microseconds are a plain count, not a decimal fraction: 5000 gives "09:05:07.5000".
        return (YFormatter(YString(TimeWithMicrosecondsPattern)) << hour << minute << second << microseconds)
            .ToString();
    }
    return (YFormatter(YString(TimePattern)) << hour << minute << second).ToString();
}

void YTime::FromText(const YString& text)
{
    // Cleared first, or a text without microseconds would leave the old ones in place.
    hour = 0;
    minute = 0;
    second = 0;
    microseconds = 0;
    YScanner(YString(TimeWithMicrosecondsPattern), text) >> hour >> minute >> second >> microseconds;
}

bool YDate::IsLeapYear(int32_t year) noexcept
{
    // 2000 is a leap year, 1900 is not.
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

YString YDate::ToText() const
{
    return (YFormatter(YString(DatePattern)) << year << month << day).ToString();
}

void YDate::FromText(const YString& text)
{
    year = 1980;
    month = 1;
    day = 1;
    YScanner(YString(DatePattern), text) >> year >> month >> day;
}

int32_t YDate::DayOfYear() const noexcept
{
    // Keeps the table index within 0-11 even when the month field holds 0 or 13.
    int32_t m = month < 1 ? 1 : (month > 12 ? 12 : month);
    return day + MonthTable(year)[m - 1] - 1;
}

void YDate::SetDayOfYear(int32_t dayOfYear) noexcept
{
    const int32_t* table = MonthTable(year);
    // A day outside the year would run past the month table: the first or last day it is.
    dayOfYear = std::clamp(dayOfYear, 0, IsLeapYear(year) ? 365 : 364);
    // No month is longer than 31 days, so this estimate is never past the right month and the loop
    // need only step forward. Day 59 of a common year starts at month 2, moves to 3 because
    // table[2] is 59, and gives 1 March.
    int32_t m = dayOfYear / 31 + 1;
    if (m < 1) {
        m = 1;
    }
    // The test of m comes first because table[12] does not exist.
    while (m < 12 && dayOfYear >= table[m]) {
        ++m;
    }
    month = static_cast<uint8_t>(m);
    day = static_cast<uint8_t>(dayOfYear - table[m - 1] + 1);
}

void YDate::FromDayNumber(int32_t dayNumber) noexcept
{
    // Start near the answer (146,097 days in 400 years), then settle on the largest year
    // whose first day is not after the day number.
    int64_t y = static_cast<int64_t>(dayNumber) * 400 / 146097 + 1;
    while (FirstDayOfYear(y) > dayNumber) {
        --y;
    }
    // Day 365 starts from the estimate 1 and moves on to year 2, whose first day is 365.
    while (FirstDayOfYear(y + 1) <= dayNumber) {
        ++y;
    }
    year = static_cast<int16_t>(y);
    SetDayOfYear(static_cast<int32_t>(dayNumber - FirstDayOfYear(y)));
}

YDateTime YDateTime::Now()
{
    return YGetClock().Now();
}

YDateTime YDateTime::NowUtc()
{
    return YGetClock().NowUtc();
}

YString YDateTime::ToText() const
{
    YString text = YDate::ToText();
    text.Append(" ");
    // Leaves the microseconds out, so a round trip through this text loses them.
    text.Append(YTime::ToText(false));
    return text;
}

void YDateTime::FromText(const YString& text)
{
    *this = YDateTime();
    YString trimmed = text;
    trimmed.Trim();
    int32_t blank = trimmed.Find(u' ');
    if (blank < 0) {
        // The record already holds its defaults here; a caller that catches this does not get the
        // old value back.
        throw YException(YString(), YString(CoreTexts::InvalidDateTimeFormat), 0);
    }
    YDate::FromText(trimmed.Mid(0, blank));
    YTime::FromText(trimmed.Mid(blank + 1, trimmed.GetLength() - blank - 1));
}

uint64_t YDateTime::ToSeconds() const noexcept
{
    // 64 bits are needed: 1980-01-01 is day 722814, or 62451129600 seconds.
    int64_t days = FirstDayOfYear(year) + DayOfYear();
    int64_t seconds = days * SecondsPerDay + hour * 3600 + minute * 60 + second;
    return static_cast<uint64_t>(seconds);
}

uint64_t YDateTime::ToMicroseconds() const noexcept
{
    return ToSeconds() * 1000000u + static_cast<uint64_t>(static_cast<int64_t>(microseconds));
}

void YDateTime::SetSeconds(int64_t seconds) noexcept
{
    // 90061 seconds leave 3661 after one whole day, which gives 01:01:01 on 2 January of year 1.
    int64_t ofDay = seconds % SecondsPerDay;
    hour = static_cast<uint8_t>(ofDay / 3600);
    minute = static_cast<uint8_t>(ofDay % 3600 / 60);
    second = static_cast<uint8_t>(ofDay % 60);
    microseconds = 0;
    FromDayNumber(static_cast<int32_t>(seconds / SecondsPerDay));
}

YString YTimeSpanToText(int64_t seconds)
{
    int64_t days = seconds / SecondsPerDay;
    int64_t rest = seconds % SecondsPerDay;
    int64_t hours = rest / 3600;
    rest %= 3600;
    int64_t minutes = rest / 60;
    int64_t secs = rest % 60;
    // Only the two largest units are shown and the rest is cut off, not rounded: 93784 seconds are
    // 1 day and 2 hours, without the 3 minutes and 4 seconds.
    if (days > 0) {
        return (YFormatter(YTranslate(YString(CoreTexts::SpanDaysHours), YString())) << days << hours)
            .ToString();
    }
    if (hours > 0) {
        return (YFormatter(YTranslate(YString(CoreTexts::SpanHoursMinutes), YString())) << hours << minutes)
            .ToString();
    }
    return (YFormatter(YTranslate(YString(CoreTexts::SpanMinutesSeconds), YString())) << minutes << secs)
        .ToString();
}

void YSetClock(const YClock* clock) noexcept
{
    // Release pairs with the acquire in YGetClock, so a thread that sees the pointer also sees the
    // clock's finished contents.
    g_clock.store(clock, std::memory_order_release);
}

const YClock& YGetClock() noexcept
{
    const YClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : YSystemClock();
}
