// Unit values: their texts, parsers, grids and the logarithmic frequency scale.
#include "xml/YValueUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/YSignalGeneratorShapes.h"
#include "core/YFormatter.h"
#include "xml/XmlTexts.h"
#include "xml/YValueTextEditor.h"
#include "xml/YXmlItem.h"

namespace {

// Gives the ranged number its units: percent, degrees, hertz, decibels, pan, milliseconds and
// signal shapes. A static text function per unit turns the stored number into text, and
// GetDisplayText and GetTextAt both feed it, so a value and a position read alike. SetFromText
// undoes the unit's scaling and stores through the base class, which clamps. Constructors let the
// base derive its steps first and then replace them with steps suited to the unit. The frequency
// value also keeps the logarithms of its limits, which must be recomputed whenever the limits
// change.
constexpr double Tiny = 1e-20;

// The integer part, plus 1 when the fraction is 0.5 or more.
double RoundHalfUp(double number)
{
    // For a negative number the fraction is negative too and never reaches 0.5, so -2.7 gives -2
    // while 2.5 gives 3.
    double whole = std::trunc(number);
    if (number - whole >= 0.5) {
        whole += 1.0;
    }
    return whole;
}

// The limits are tested first because casting NaN or a number outside the int64_t range is
// undefined.
int64_t ToInt64Saturated(double number)
{
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (number < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(number);
}

YString Format(const char* pattern, double number)
{
    // The braces matter: with round brackets this line would declare a function taking a YString
    // named pattern.
    YFormatter formatter{YString(pattern)};
    formatter << number;
    return formatter.ToString();
}

YString FormatWhole(const char* pattern, double number)
{
    YFormatter formatter{YString(pattern)};
    // The conversion cuts the fraction, so a caller that wants rounding has to round first, as
    // FrequencyText does.
    formatter << ToInt64Saturated(number);
    return formatter.ToString();
}

YString DegreeSign()
{
    return YString::FromChar(u'\u00B0');
}

// The widened single-precision constants of the volume, pan and pitch steps.
constexpr double FloatStep(float step)
{
    // Widening keeps the single-precision error: 0.1f becomes about 0.1000000015, not 0.1, and the
    // steps carry exactly that number.
    return static_cast<double>(step);
}

// Small and large steps from the constants, or from a hundredth of a narrower range.
void StepsFor(double minimum, double maximum, double small, double large, double& smallStep,
              double& largeStep)
{
    // With constants 1 and 100, a range of 0 to 50 has a hundredth of 0.5, so the steps become 0.5
    // and 5. A range of 0 to 1000 keeps the constants.
    const double hundredth = (maximum - minimum) * 0.01;
    if (hundredth < small) {
        smallStep = hundredth;
        largeStep = 10.0 * hundredth;
    } else {
        smallStep = small;
        largeStep = large;
    }
}

void AddPianoFor(YValueTextEditor& editor, double lowestHz, double highestHz)
{
    // The range has to overlap 20 to 20000 Hz; one that only touches either end, such as 0 to 20,
    // adds no piano.
    if (highestHz > 20.0 && lowestHz < 20000.0) {
        editor.AddFrequencyPiano(lowestHz, highestHz);
    }
}

} // namespace

// ---- Grid ---------------------------------------------------------------------------------------

YValueStepDouble::YValueStepDouble(const YValueRef<double>& reference, double step, double minimum,
                                   double maximum)
    : YValueNumber(reference, minimum, maximum), m_step(step), m_inverseStep(1.0 / step)
{
    // Replaces the steps the base derived from the range. The base constructor ran only its own
    // Clamp, so the initial number is limited but reaches the grid only at the next Clamp.
    m_smallStep = step;
    m_largeStep = std::max(step, 10.0 * step);
    // Only the steps shrink for a coarse grid, while m_step keeps the grid itself: step 0.5 in 0
    // to 10 gives steps of 0.1 and 1.
    const double hundredth = (maximum - minimum) * 0.01;
    if (step > hundredth) {
        m_smallStep = hundredth;
        m_largeStep = 10.0 * hundredth;
    }
}

// The body sets no steps, so the base's thousandth of the range stands: 0.1 and 1 on a grid of
// 0.01.
YValueStepDouble::YValueStepDouble()
    : YValueNumber(YValueRef<double>(0.0), 0.0, 100.0), m_step(0.01), m_inverseStep(100.0)
{
}

void YValueStepDouble::Clamp()
{
    // Grid points are multiples of the step counted from 0, not from the minimum: with step 0.25,
    // 0.6 becomes 2.4, then 2, then 0.5. The limits are applied afterwards, so a limit that lies
    // off the grid still holds. Assign runs on each call and so sets the set flag even when the
    // number stays the same.
    m_ref.Assign(m_step * RoundHalfUp(GetValue() * m_inverseStep));
    YValueNumber::Clamp();
}

void YValueStepDouble::LoadDefinition(YXmlItem& item)
{
    YValueNumber::LoadDefinition(item);
    if (item.HasAttribute(YString("step"))) {
        m_step = item.GetCachedAttribute().ToDouble();
        // Clamp multiplies by the inverse, so the two must change together; a step of 0 has no
        // usable inverse.
        m_inverseStep = 1.0 / m_step;
    }
}

YString YValueStepPercents::GetDisplayText() const
{
    return YValuePercents::PercentText(GetValue());
}

YString YValueStepPercents::GetTextAt(double position) const
{
    return YValuePercents::PercentText(m_minimum + (m_maximum - m_minimum) * position);
}

bool YValueStepPercents::SetFromText(const YString& text)
{
    // The ratio is then rounded to the grid by Clamp: with step 0.01, an entry of 45.6 becomes
    // 0.456 and is stored as 0.46.
    return StoreAndCompare(text.ToDouble() * 0.01);
}

// ---- Percent and degrees ------------------------------------------------------------------------

YString YValuePercents::PercentText(double ratio)
{
    const double percent = ratio * 100.0;
    // The pattern is chosen by the ratio, so the small one serves magnitudes below 1 percent:
    // 0.005 is shown with it as 0.5.
    return Format(std::fabs(ratio) < 0.01 ? XmlTexts::SmallPercentText : XmlTexts::PercentText, percent);
}

YString YValuePercents::GetDisplayText() const
{
    return PercentText(GetValue());
}

YString YValuePercents::GetTextAt(double position) const
{
    return PercentText(m_minimum + (m_maximum - m_minimum) * position);
}

bool YValuePercents::SetFromText(const YString& text)
{
    return StoreAndCompare(text.ToDouble() * 0.01);
}

YString YValueDegreesFrom01::DegreesText(double ratio)
{
    // Near zero a separate text with a single argument, the degree sign, is used.
    if (std::fabs(ratio) < Tiny) {
        YFormatter formatter{YString(XmlTexts::ZeroDegreesText)};
        formatter << DegreeSign();
        return formatter.ToString();
    }
    YFormatter formatter{YString(XmlTexts::DegreesText)};
    // The arguments fill the pattern in order: 0.25 gives 90, the degree sign and 25 percent.
    formatter << ToInt64Saturated(RoundHalfUp(ratio * 360.0)) << DegreeSign() << ratio * 100.0;
    return formatter.ToString();
}

YString YValueDegreesFrom01::GetDisplayText() const
{
    return DegreesText(GetValue());
}

YString YValueDegreesFrom01::GetTextAt(double position) const
{
    return DegreesText(m_minimum + (m_maximum - m_minimum) * position);
}

bool YValueDegreesFrom01::SetFromText(const YString& text)
{
    // The factor is 1/360, so an entry of 90 becomes 0.25.
    return StoreAndCompare(text.ToDouble() * 0.002777777777777778);
}

// ---- Frequencies --------------------------------------------------------------------------------

YString YValueFrequency::FrequencyText(double hertz)
{
    // The pattern is chosen by magnitude, so a negative frequency gets the same one as its
    // positive counterpart, while the signed number is printed.
    const double magnitude = std::fabs(hertz);
    if (magnitude < 0.00001) {
        return YString(XmlTexts::ZeroHertzText);
    }
    if (magnitude < 1.0) {
        return Format(XmlTexts::HertzText4, hertz);
    }
    if (magnitude < 10.0) {
        return Format(XmlTexts::HertzText2, hertz);
    }
    if (magnitude < 100.0) {
        return Format(XmlTexts::HertzText1, hertz);
    }
    if (magnitude < 10000.0) {
        // Rounding may reach 10000 and still be shown in hertz.
        return FormatWhole(XmlTexts::HertzText, RoundHalfUp(hertz));
    }
    return Format(XmlTexts::KiloHertzText, hertz * 0.001);
}

YValueFrequency::YValueFrequency(const YValueRef<double>& reference, double minimum, double maximum)
    : YValueNumber(reference, minimum, maximum), m_logMinimum(0.0), m_logMaximum(0.0)
{
    ComputeLogarithms();
    // For audio ranges this gives steps of 1 and 100 Hz; a range narrower than 100 Hz gets a
    // hundredth and a tenth of its width.
    StepsFor(minimum, maximum, 1.0, 100.0, m_smallStep, m_largeStep);
}

void YValueFrequency::ComputeLogarithms()
{
    // Both limits must be above 0, since log10 of 0 is minus infinity and no position could be
    // computed from it.
    m_logMinimum = std::log10(m_minimum);
    m_logMaximum = std::log10(m_maximum);
}

void YValueFrequency::LoadDefinition(YXmlItem& item)
{
    YValueNumber::LoadDefinition(item);
    // Has to follow the base call, which may have read new limits; otherwise positions would still
    // be mapped over the old range.
    ComputeLogarithms();
}

YString YValueFrequency::GetDisplayText() const
{
    return FrequencyText(GetValue());
}

YString YValueFrequency::GetTextAt(double position) const
{
    // Interpolates between the logarithms, so equal moves multiply the frequency equally: halfway
    // from 20 to 20000 Hz is about 632 Hz, not 10010.
    return FrequencyText(std::pow(10.0, m_logMinimum + (m_logMaximum - m_logMinimum) * position));
}

bool YValueFrequency::SetFromText(const YString& text)
{
    return StoreAndCompare(text.ToDouble());
}

void YValueFrequency::AddTextEditorControls(YValueTextEditor& editor)
{
    AddPianoFor(editor, m_minimum, m_maximum);
}

double YValueFrequency::GetNormalized() const
{
    // Equal limits would divide zero by zero. The answer is 1 here, where the base class gives 0.
    if (m_minimum == m_maximum) {
        return 1.0;
    }
    // The result is not limited to 0 to 1, so a frequency below the minimum gives a negative
    // position. In 20 to 20000 Hz, 200 Hz lies at one third.
    return (std::log10(GetValue()) - m_logMinimum) / (m_logMaximum - m_logMinimum);
}

bool YValueFrequency::SetNormalized(double position)
{
    // The power may miss a limit by a rounding error at position 0 or 1; the clamping on storing
    // removes any overshoot.
    return StoreIfDifferent(std::pow(10.0, m_logMinimum + (m_logMaximum - m_logMinimum) * position));
}

YString YValueFrequencyLog::GetDisplayText() const
{
    // The stored number is itself the base-10 logarithm of the frequency: 3 is shown as 1000 Hz.
    // The limits are logarithms too, so the base's linear positions already give a logarithmic
    // scale.
    return YValueFrequency::FrequencyText(std::pow(10.0, GetValue()));
}

YString YValueFrequencyLog::GetTextAt(double position) const
{
    return YValueFrequency::FrequencyText(std::pow(10.0, m_minimum + (m_maximum - m_minimum) * position));
}

bool YValueFrequencyLog::SetFromText(const YString& text)
{
    const double hertz = text.ToDouble();
    // Zero and negative frequencies have no logarithm, so they are refused and the stored number
    // stays as it was.
    if (hertz <= 0.0) {
        return false;
    }
    return StoreAndCompare(std::log10(hertz));
}

void YValueFrequencyLog::AddTextEditorControls(YValueTextEditor& editor)
{
    // The piano expects hertz, so the logarithmic limits are converted back first.
    AddPianoFor(editor, std::pow(10.0, m_minimum), std::pow(10.0, m_maximum));
}

YString YValueFrequencyLinear::GetDisplayText() const
{
    return YValueFrequency::FrequencyText(GetValue());
}

void YValueFrequencyLinear::AddTextEditorControls(YValueTextEditor& editor)
{
    AddPianoFor(editor, m_minimum, m_maximum);
}

// ---- Volume, pan, pitch -------------------------------------------------------------------------

YValueVolume::YValueVolume(const YValueRef<double>& reference, double minimum, double maximum)
    : YValueNumber(reference, minimum, maximum)
{
    // The steps are in linear gain, not decibels, so the same step changes the level more at low
    // volume than at high.
    StepsFor(minimum, maximum, FloatStep(0.0004f), FloatStep(0.1f), m_smallStep, m_largeStep);
}

YString YValueVolume::VolumeText(double gain)
{
    // Caught before the logarithm, which would be minus infinity for a gain of 0.
    if (std::fabs(gain) < Tiny) {
        return YString(XmlTexts::SilenceText);
    }
    // A gain of 0.5 gives about -6.02 dB and takes the small pattern; 0.1 gives -20 dB and takes
    // the other.
    const double decibels = 20.0 * std::log10(gain);
    return Format(std::fabs(decibels) < 10.0 ? XmlTexts::SmallDecibelText : XmlTexts::DecibelText, decibels);
}

YString YValueVolume::GetDisplayText() const
{
    return VolumeText(GetValue());
}

YString YValueVolume::GetTextAt(double position) const
{
    return VolumeText(m_minimum + (m_maximum - m_minimum) * position);
}

bool YValueVolume::SetFromText(const YString& text)
{
    // The inverse of VolumeText, as 0.05 is 1/20: an entry of -6 gives a gain of about 0.501.
    return StoreAndCompare(std::pow(10.0, text.ToDouble() * 0.05));
}

YValuePan::YValuePan(const YValueRef<double>& reference, double minimum, double maximum)
    : YValueNumber(reference, minimum, maximum)
{
    StepsFor(minimum, maximum, FloatStep(0.01f), FloatStep(0.1f), m_smallStep, m_largeStep);
}

YString YValuePan::PanText(double position)
{
    if (std::fabs(position) < Tiny) {
        return YString(XmlTexts::CenterText);
    }
    if (position < 0.0) {
        // The side is told by the pattern, so the number is made positive: -0.25 shows 25 on the
        // left.
        return FormatWhole(XmlTexts::PanLeftText, -100.0 * position);
    }
    return FormatWhole(XmlTexts::PanRightText, 100.0 * position);
}

YString YValuePan::GetDisplayText() const
{
    return PanText(GetValue());
}

YString YValuePan::GetTextAt(double position) const
{
    return PanText(static_cast<float>(m_minimum + (m_maximum - m_minimum) * position));
}

bool YValuePan::SetFromText(const YString& text)
{
    // The side is entered as a sign: -25 gives -0.25, which PanText shows on the left.
    return StoreAndCompare(text.ToDouble() * 0.01);
}

YValuePitch::YValuePitch(const YValueRef<double>& reference, double minimum, double maximum)
    : YValueNumber(reference, minimum, maximum)
{
    // Set after the base constructor, which fills in the default format. A "format" attribute in a
    // definition can still replace it.
    m_format = YString(XmlTexts::PitchFormat);
    StepsFor(minimum, maximum, FloatStep(0.1f), 1.0, m_smallStep, m_largeStep);
}

// ---- Time ---------------------------------------------------------------------------------------

YString YValueTimeMS::TimeText(double seconds)
{
    if (std::fabs(seconds) < Tiny) {
        return YString(XmlTexts::ZeroTimeText);
    }
    const double milliseconds = seconds * 1000.0;
    // The thresholds are in seconds while the text is in milliseconds, with fewer decimals as the
    // time grows: 0.00005 s is 0.05 ms with three decimals, 0.005 s is 5 ms with one, and 0.25 s
    // is a whole 250.
    const double magnitude = std::fabs(seconds);
    YString text;
    if (magnitude < 0.0001) {
        text = YString::FromDouble(milliseconds, 3);
    } else if (magnitude < 0.001) {
        text = YString::FromDouble(milliseconds, 2);
    } else if (magnitude < 0.01) {
        text = YString::FromDouble(milliseconds, 1);
    } else {
        text = YString::FromInt64(ToInt64Saturated(RoundHalfUp(milliseconds)));
    }
    text.Append(XmlTexts::MillisecondsSuffix);
    return text;
}

YString YValueTimeMS::GetDisplayText() const
{
    return TimeText(GetValue());
}

YString YValueTimeMS::GetTextAt(double position) const
{
    return TimeText(m_minimum + (m_maximum - m_minimum) * position);
}

bool YValueTimeMS::SetFromText(const YString& text)
{
    return StoreAndCompare(text.ToDouble() * 0.001);
}

// ---- Shape --------------------------------------------------------------------------------------

YString YValueSignalGeneratorShape::ShapeText(double shape)
{
    int32_t lower = 0;
    const double fraction = YSplitShapePosition(shape, lower);
    // Rounding comes before the tests below, so a blend that would read as 0 or 100 percent shows
    // a single name: a fraction of 0.997 becomes 100 and names the upper shape.
    const int64_t percent = ToInt64Saturated(RoundHalfUp(fraction * 100.0));
    if (percent == 0) {
        return YSignalGeneratorBaseShapeName(lower);
    }
    if (percent == 100) {
        return YSignalGeneratorBaseShapeName(lower + 1);
    }
    YFormatter formatter{YString(XmlTexts::ShapeBlendText)};
    // The lower shape's share comes first: shape 2.3 gives 70 of shape 2 and 30 of shape 3.
    formatter << 100 - percent << YSignalGeneratorBaseShapeName(lower) << percent
              << YSignalGeneratorBaseShapeName(lower + 1);
    return formatter.ToString();
}

bool YValueSignalGeneratorShape::ReadShapeText(const YString& text, double& shape)
{
    // A blend shows whole percents, so every text is shown by some hundredth.
    constexpr int32_t Hundredths = (YSignalGeneratorBaseShapeCount - 1) * 100;
    YString wanted = text;
    wanted.Trim();
    for (int32_t i = 0; i <= Hundredths; ++i) {
        // Compares with the texts ShapeText itself builds, so the parser follows any change to
        // names or pattern. The search runs upwards and the lowest matching hundredth wins, at the
        // cost of building up to Hundredths + 1 texts per entry.
        if (ShapeText(i / 100.0).EqualsNoCase(wanted)) {
            shape = i / 100.0;
            return true;
        }
    }
    return false;
}

const YCharFilter::Interface* YValueSignalGeneratorShape::GetCharFilter() const
{
    // Shape names contain letters, which the numeric filters of the base class are not meant for.
    return &YCharFilter::All;
}

bool YValueSignalGeneratorShape::SetFromText(const YString& text)
{
    double shape = 0.0;
    // Names and blends are tried first; other text goes to the base, which scans it as a number
    // against m_format.
    if (ReadShapeText(text, shape)) {
        return StoreIfDifferent(shape);
    }
    return YValueNumber::SetFromText(text);
}

YString YValueSignalGeneratorShape::GetDisplayText() const
{
    return ShapeText(GetValue());
}

YString YValueSignalGeneratorShape::GetTextAt(double position) const
{
    // Position 0.5 gives shape 7.5, shown as an even blend of shapes 7 and 8.
    return ShapeText(position * 15.0);
}
