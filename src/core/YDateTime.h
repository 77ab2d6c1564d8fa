// Date and time record: the current time, the fixed text forms, seconds since 1 January
// of year 1 (proleptic Gregorian calendar) and time-span texts.
#pragma once

#include <cstdint>

#include "core/YString.h"

struct YTime
{
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t microseconds = 0;

    // "hh:mm:ss", or "hh:mm:ss.u" with the microseconds written without width.
    YString ToText(bool withMicroseconds) const;
    // Reads "{0:02}:{1:02}:{2:02}.{3}"; what the text does not give stays 0.
    void FromText(const YString& text);
    // YClockText of the hour, minute and second.
    YString ToDisplayText() const;

    bool operator==(const YTime&) const = default;
};

struct YDate
{
    int16_t year = 1980;
    uint8_t month = 1; // 1-12
    uint8_t day = 1;   // 1-31

    static bool IsLeapYear(int32_t year) noexcept;

    // "yyyy-mm-dd".
    YString ToText() const;
    // Reads "{0:04}-{1:02}-{2:02}"; what the text does not give keeps 1980-01-01.
    void FromText(const YString& text);
    // "d.m.yyyy" for lists: the day first, nothing padded (5.3.2009).
    YString ToDisplayText() const;

    // 0-based day of the year.
    int32_t DayOfYear() const noexcept;
    // A day before the year's first or after its last gives that first or last day.
    void SetDayOfYear(int32_t dayOfYear) noexcept;
    // Day 0 is 1 January of year 1.
    void FromDayNumber(int32_t dayNumber) noexcept;

    bool operator==(const YDate&) const = default;
};

// Starts at 00:00:00.0 on 1980-01-01.
struct YDateTime : YTime, YDate
{
    YDateTime() = default;
    // The given count of seconds after 00:00:00 on 1 January of year 1.
    explicit YDateTime(int64_t seconds) noexcept { SetSeconds(seconds); }

    // Local time and UTC from the clock in place (the system clock unless a test set one).
    static YDateTime Now();
    static YDateTime NowUtc();

    // "yyyy-mm-dd hh:mm:ss".
    YString ToText() const;
    // Date, one blank, time; throws YException "Invalid datetime format." without a blank.
    void FromText(const YString& text);
    // The date's display text, one blank, the time's.
    YString ToDisplayText() const;

    uint64_t ToSeconds() const noexcept;
    uint64_t ToMicroseconds() const noexcept;
    void SetSeconds(int64_t seconds) noexcept;

    bool operator==(const YDateTime&) const = default;
};

// "9:05:07": the hour unpadded, minutes and seconds with two digits.
YString YClockText(int32_t hour, int32_t minute, int32_t second);

// "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec" by size, translated.
YString YTimeSpanToText(int64_t seconds);

// Where Now and NowUtc come from. Tests put a fixed clock in place; nothing else does.
class YClock
{
public:
    virtual ~YClock() = default;
    virtual YDateTime Now() const = 0;
    virtual YDateTime NowUtc() const = 0;
};

// The system's clock.
// Milliseconds of the monotonic clock; wraps at 2^32 like the system's millisecond counter.
uint32_t YTickCount() noexcept;
// The same count as last updated by the system's timer tick: behind it by at most a tick (a few
// milliseconds), and a fraction of its cost where reading the exact clock is dear.
uint32_t YCoarseTickCount() noexcept;

const YClock& YSystemClock();
// The clock in place; null puts the system clock back. The clock must outlive its use.
void YSetClock(const YClock* clock) noexcept;
const YClock& YGetClock() noexcept;

// A clock that always gives the same local and UTC times.
class YFixedClock : public YClock
{
public:
    YFixedClock(const YDateTime& local, const YDateTime& utc) : m_local(local), m_utc(utc) {}
    YDateTime Now() const override { return m_local; }
    YDateTime NowUtc() const override { return m_utc; }

private:
    YDateTime m_local;
    YDateTime m_utc;
};

// Puts a clock in place for the life of the guard, then restores the one before.
class YScopedClock
{
public:
    explicit YScopedClock(const YClock& clock) noexcept : m_previous(&YGetClock()) { YSetClock(&clock); }
    ~YScopedClock() { YSetClock(m_previous); }
    YScopedClock(const YScopedClock&) = delete;
    YScopedClock& operator=(const YScopedClock&) = delete;

private:
    const YClock* m_previous;
};
