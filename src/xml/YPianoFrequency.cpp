// Piano keys and their frequencies.
#include "xml/YPianoFrequency.h"

#include <cmath>

#include "xml/XmlTexts.h"

// Converts both ways between piano keys and hertz, with key 60 as the common reference, so a key
// from 0 to 127 turned into its frequency comes back as the same key.
double YPianoKey60Frequency()
{
    static const double frequency = 440.0 * std::pow(2.0, 0.25);
    return frequency;
}

double YPianoKeyFrequency(int32_t key)
{
    return YPianoKey60Frequency() * std::pow(2.0, (key - 60) / 12.0);
}

int32_t YPianoKeyOfFrequency(double hertz)
{
    // Written as a negated test so that NaN also gives key 0.
    if (!(hertz > 0.0)) {
        return 0;
    }
    const double key = 12.0 * std::log2(hertz / YPianoKey60Frequency()) + 60.0;
    double rounded = std::trunc(key);
    if (key - rounded >= 0.5) {
        rounded += 1.0;
    }
    // Limiting before the cast keeps an infinite frequency at 127.
    return rounded < 0.0 ? 0 : (rounded > 127.0 ? 127 : static_cast<int32_t>(rounded));
}

double YPianoFrequencyOfText(const YString& text)
{
    const double number = text.ToDouble();
    return text.FindNoCase(YString(XmlTexts::KiloHertzMarker)) >= 0 ? number * 1000.0 : number;
}

YString YPianoKeyText(int32_t key)
{
    return YString::FromDouble(YPianoKeyFrequency(key), 4);
}
