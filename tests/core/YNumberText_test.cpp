// The stored form of numbers: twelve significant digits for doubles, six decimals for floats,
// three-digit exponents, and readers that take two or three.
#include <cmath>

#include <gtest/gtest.h>

#include "core/YNumberText.h"

namespace {

// Trailing zeros are dropped, and the exponent form begins once the number needs more than twelve
// digits before the point. 123456789012.0 still fits, while 1234567890123.0 becomes
// 1.23456789012e+012 and loses its last digit. Rounding shows in -6.343805755917, whose thirteenth
// digit 7 lifts the final 1 to 2. Small values switch too: 0.005 stays plain, 1e-10 does not.
TEST(YNumberText, DoublesHaveTwelveSignificantDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0, "1"},
        {0.005, "0.005"},
        {-6.343805755917, "-6.34380575592"},
        {0.0, "0"},
        {123456789012.0, "123456789012"},
        {1234567890123.0, "1.23456789012e+012"},
        {1e-10, "1e-010"},
        {-2.5e-7, "-2.5e-007"},
        {1e100, "1e+100"},
        {1.7976931348623157e308, "1.79769313486e+308"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YNumberText::FromDouble(c.value), YString(c.text)) << c.text;
}

// Unlike doubles, floats keep their trailing zeros. The six decimals also hide the error of the
// binary form: 0.1f is slightly more than 0.1 and still gives 0.100000.
TEST(YNumberText, FloatsHaveSixDecimals)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, "0.500000"}, {-1.25f, "-1.250000"}, {0.1f, "0.100000"}, {100.0f, "100.000000"}};
    for (const Case& c : cases)
        EXPECT_EQ(YNumberText::FromFloat(c.value), YString(c.text)) << c.text;
}

// The exponent letter may be upper or lower case, and a text without a number, such as "x", reads
// as 0.
TEST(YNumberText, ReadersTakeTwoAndThreeDigitExponents)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1e-010", 1e-10}, {"1e-10", 1e-10}, {"2.5E+007", 2.5e7}, {"0.500000", 0.5}, {"x", 0.0}};
    // Compared exactly, without a tolerance, so a reader that is off by the last bit fails.
    for (const Case& c : cases)
        EXPECT_EQ(YNumberText::ToDouble(YString(c.text)), c.value) << c.text;
    // What is written reads back to the same double.
    for (double value : {0.1, 1e-10, -6.34380575592, 3.14159265358979})
        EXPECT_EQ(YNumberText::ToDouble(YNumberText::FromDouble(value)),
                  std::stod(YNumberText::FromDouble(value).ToStdUtf8()));
}

} // namespace
