// Stored number texts, written the same way whatever the process locale.
#include "core/YNumberText.h"

#include <charconv>
#include <cstring>

namespace YNumberText {

YString FromDouble(double value)
{
    char buffer[64];
    std::to_chars_result done =
        std::to_chars(buffer, buffer + sizeof buffer - 4, value, std::chars_format::general, 12);
    *done.ptr = 0;
    // Files written on the system this comes from show exponents with three digits.
    char* exponent = std::strchr(buffer, 'e');
    if (exponent != nullptr) {
        char* digits = exponent + 1;
        if (*digits == '+' || *digits == '-')
            ++digits;
        size_t count = std::strlen(digits);
        if (count < 3) {
            std::memmove(digits + (3 - count), digits, count + 1);
            std::memset(digits, '0', 3 - count);
        }
    }
    return YString::FromAnsi(buffer);
}

YString FromFloat(float value)
{
    return YString::FromDouble(static_cast<double>(value), 6);
}

double ToDouble(const YString& text)
{
    return text.ToDouble();
}

} // namespace YNumberText
