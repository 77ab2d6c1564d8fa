// The date and time texts that lists show.
#include "core/CoreTexts.h"
#include "core/YDateTime.h"
#include "core/YFormatter.h"

// Fills the CoreTexts patterns through YFormatter to build short texts for lists; a YDateTime
// joins its date and time parts with one blank, as in "5.3.2009 9:05:07".
YString YClockText(int32_t hour, int32_t minute, int32_t second)
{
    YFormatter formatter{YString(CoreTexts::ClockText)};
    formatter << hour << minute << second;
    return formatter.ToString();
}

YString YTime::ToDisplayText() const
{
    return YClockText(hour, minute, second);
}

YString YDate::ToDisplayText() const
{
    YFormatter formatter{YString(CoreTexts::DateDisplayText)};
    // Passed as year, month, day; the pattern's indexes put the day first.
    formatter << year << month << day;
    return formatter.ToString();
}

YString YDateTime::ToDisplayText() const
{
    YString text = YDate::ToDisplayText();
    text.Append(" ");
    text.Append(YTime::ToDisplayText());
    return text;
}
