// The system clock behind YDateTime::Now and NowUtc.
#include <ctime>

#include "core/YDateTime.h"

namespace {

// Reads the POSIX clocks in two ways: as calendar records from the real-time clock, through Read
// and FromCalendar, and as 32-bit millisecond counts from the monotonic clocks.
YDateTime FromCalendar(const std::tm& calendar, long nanoseconds)
{
    YDateTime result;
    // tm_year counts from 1900 and tm_mon from 0, so March 2009 arrives as 109 and 2.
    result.year = static_cast<int16_t>(calendar.tm_year + 1900);
    result.month = static_cast<uint8_t>(calendar.tm_mon + 1);
    result.day = static_cast<uint8_t>(calendar.tm_mday);
    result.hour = static_cast<uint8_t>(calendar.tm_hour);
    result.minute = static_cast<uint8_t>(calendar.tm_min);
    result.second = static_cast<uint8_t>(calendar.tm_sec);
    // The system time has milliseconds; they become whole thousands of microseconds.
    result.microseconds = static_cast<int32_t>(nanoseconds / 1000000) * 1000;
    return result;
}

class SystemClock final : public YClock
{
public:
    YDateTime Now() const override { return Read(false); }
    YDateTime NowUtc() const override { return Read(true); }

private:
    static YDateTime Read(bool utc)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm calendar{};
        if (utc) {
            // The _r forms fill the caller's own tm, so threads do not share a static buffer.
            gmtime_r(&now.tv_sec, &calendar);
        } else {
            localtime_r(&now.tv_sec, &calendar);
        }
        return FromCalendar(calendar, now.tv_nsec);
    }
};

} // namespace

const YClock& YSystemClock()
{
    static const SystemClock clock;
    return clock;
}

namespace {

uint32_t Milliseconds(clockid_t clock) noexcept
{
    timespec now{};
    clock_gettime(clock, &now);
    const uint64_t milliseconds = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeps the low 32 bits. Unsigned subtraction still gives the elapsed time across the wrap: 5
    // - 4294967290 is 11.
    return static_cast<uint32_t>(milliseconds);
}

} // namespace

uint32_t YTickCount() noexcept
{
    return Milliseconds(CLOCK_MONOTONIC);
}

uint32_t YCoarseTickCount() noexcept
{
    return Milliseconds(CLOCK_MONOTONIC_COARSE);
}
