// Unit values: each unit's text for representative numbers and the parser back, steps from the
// range, the logarithmic frequency scale, the grid, positions and the frequency piano.
#include "xml/YValueUnits.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "xml/YPianoFrequency.h"
#include "xml/YValueTextEditor.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;

// Expected literals such as the degree sign are compared as UTF-8 bytes, so the text is converted
// before it reaches EXPECT_EQ.
std::string Text(const YString& text)
{
    return text.ToStdUtf8();
}

struct TextCase
{
    double number;
    const char* text;
};

// Takes a plain function pointer, so a unit's formatter can be checked without building a value or
// giving it a range. EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
void CheckTexts(const char* label, YString (*function)(double), const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases) {
        EXPECT_EQ(Text(function(c.number)), c.text) << label << " of " << c.number;
    }
}

// The number of decimals depends on the size of the fraction: 0.005 still prints two, 0.01 prints
// one. The sign does not enter that choice, since -0.001 prints two decimals just as a small
// positive number does.
TEST(YValueUnits, PercentTexts)
{
    CheckTexts("percent", YValuePercents::PercentText,
               {{0.0049, "0.49%"},
                {0.005, "0.50%"},
                {0.01, "1.0%"},
                {0.5, "50.0%"},
                {-0.5, "-50.0%"},
                {0.0, "0.00%"},
                {1.0, "100.0%"},
                {-0.001, "-0.10%"}});
}

// The fraction is multiplied by 360 and rounded to whole degrees, so 0.001 is 0.36 and prints 0.
// The percentage in brackets comes from the fraction, not from the rounded degrees, which is why
// it still shows 0.1% there. A number as tiny as 1e-21 prints like zero, without decimals.
TEST(YValueUnits, DegreeTexts)
{
    CheckTexts("degrees", YValueDegreesFrom01::DegreesText,
               {{0.0, "0\u00B0 (0%)"},
                {1e-21, "0\u00B0 (0%)"},
                {0.25, "90\u00B0 (25.0%)"},
                {1.0, "360\u00B0 (100.0%)"},
                {0.00139, "1\u00B0 (0.1%)"}, // 0.5004 rounds up
                {0.001, "0\u00B0 (0.1%)"}});
}

// Decimals shrink as the number grows: four at 0.5, two at 5, one at 50, none at 440. The unit is
// chosen before rounding, so 9999.6 stays in hertz and prints "10000 Hz", while 10000.0 itself
// prints "10.0 kHz".
TEST(YValueUnits, FrequencyTexts)
{
    CheckTexts("frequency", YValueFrequency::FrequencyText,
               {{0.0, "0 Hz"},
                {0.000009, "0 Hz"},
                {0.5, "0.5000 Hz"},
                {5.0, "5.00 Hz"},
                {50.0, "50.0 Hz"},
                {440.0, "440 Hz"},
                {440.5, "441 Hz"},
                {440.49, "440 Hz"},
                {9999.6, "10000 Hz"},
                {10000.0, "10.0 kHz"},
                {12345.0, "12.3 kHz"},
                {-440.0, "-440 Hz"}});
}

// The number is a gain factor and the text is 20 * log10 of it: 0.5 gives -6.02 and 4.0 gives
// 12.04, shown with one decimal. Zero has no logarithm, so it needs a word of its own.
TEST(YValueUnits, VolumeTexts)
{
    CheckTexts("volume", YValueVolume::VolumeText,
               {{1.0, "0.00 dB"},
                {0.5, "-6.02 dB"},
                {0.1, "-20.0 dB"},
                {0.0, "silence"},
                {2.0, "6.02 dB"},
                {4.0, "12.0 dB"}});
}

// The percentage is cut off, not rounded: 0.999 gives 99. The side follows the sign of the number
// itself, so 0.005 reads "0% right" and not "center".
TEST(YValueUnits, PanTexts)
{
    CheckTexts("pan", YValuePan::PanText,
               {{-0.25, "25% left"},
                {0.999, "99% right"},
                {0.0, "center"},
                {0.005, "0% right"},
                {-1.0, "100% left"}});
}

// The number is in seconds and the text in milliseconds, with fewer decimals as the time grows.
// 0.0125 is 12.5 ms and rounds up to 13.
TEST(YValueUnits, TimeTexts)
{
    CheckTexts("time", YValueTimeMS::TimeText,
               {{0.0, "0 ms"},
                {0.00005, "0.050 ms"},
                {0.0005, "0.50 ms"},
                {0.005, "5.0 ms"},
                {0.0125, "13 ms"},
                {1.5, "1500 ms"},
                {-0.005, "-5.0 ms"}});
}

// The whole part picks a shape and the fraction blends in the next one: 3.25 is 75% of shape 3 and
// 25% of shape 4. A share that rounds to 0% or 100% leaves a single name, as 3.004 and 3.996 show.
// Numbers outside 0 to 15 take the name at the nearer end.
TEST(YValueUnits, ShapeTexts)
{
    CheckTexts("shape", YValueSignalGeneratorShape::ShapeText,
               {{3.0, "Sine power 4"},
                {3.25, "75% Sine power 4, 25% Sine square"},
                {3.996, "Sine square"},
                {3.004, "Sine power 4"},
                {14.5, "50% Noise, 50% Mess"},
                {15.0, "Mess"},
                {40.0, "Mess"},
                {-2.0, "Exponencial"},
                {0.0, "Exponencial"}});
}

// Each unit's text read back by its parser.
TEST(YValueUnits, TextsParseBack)
{
    struct Case
    {
        const char* name;
        // A factory rather than a finished object, so the table can mix unit classes behind their
        // common base and the value is created when its row runs.
        std::function<std::unique_ptr<YValueNumber<double, double, 0, 0>>()> make;
        const char* text;
        double expected;
        // Zero demands an exact result. The volume rows need slack because the typed decibels are
        // themselves rounded: -6.02 dB gives about 0.50003, not 0.5.
        double tolerance;
    };
    using Base = YValueNumber<double, double, 0, 0>;
    // Each start value differs from the expected one, so a parser that ignored its text would fail
    // the row. The word after a pan number is not read, hence "30% left" gives +0.3 and "-25"
    // gives the left side. Decibels go back through 10^(dB/20), so -6 gives 0.501187. On the 0.05
    // grid, 33% is 6.6 steps and becomes 7, or 0.35.
    const Case cases[] = {
        {"percent", [] { return std::unique_ptr<Base>(new YValuePercents(0.0, -1.0, 1.0)); }, "50.0%", 0.5,
         1e-15},
        {"percent without a number", [] { return std::unique_ptr<Base>(new YValuePercents(0.5, -1.0, 1.0)); },
         "none", 0.0, 0},
        {"degrees", [] { return std::unique_ptr<Base>(new YValueDegreesFrom01(0.0, 0.0, 1.0)); },
         "90\u00B0 (25.0%)", 0.25, 1e-15},
        {"volume", [] { return std::unique_ptr<Base>(new YValueVolume(1.0, 0.0, 4.0)); }, "-6.02 dB", 0.5,
         0.0005},
        {"volume -6", [] { return std::unique_ptr<Base>(new YValueVolume(1.0, 0.0, 4.0)); }, "-6", 0.501187,
         0.000001},
        {"volume without a number is 0 dB",
         [] { return std::unique_ptr<Base>(new YValueVolume(0.5, 0.0, 4.0)); }, "loud", 1.0, 0},
        {"pan left", [] { return std::unique_ptr<Base>(new YValuePan(0.0, -1.0, 1.0)); }, "-25", -0.25,
         1e-15},
        {"pan reads only the number", [] { return std::unique_ptr<Base>(new YValuePan(0.0, -1.0, 1.0)); },
         "30% left", 0.3, 1e-15},
        {"time", [] { return std::unique_ptr<Base>(new YValueTimeMS(0.0, 0.0, 10.0)); }, "13 ms", 0.013,
         1e-15},
        {"frequency log", [] { return std::unique_ptr<Base>(new YValueFrequencyLog(2.0, 1.0, 4.3)); },
         "440 Hz", std::log10(440.0), 1e-15},
        {"frequency linear",
         [] { return std::unique_ptr<Base>(new YValueFrequencyLinear(100.0, 20.0, 20000.0)); }, "440 Hz",
         440.0, 0},
        {"pitch", [] { return std::unique_ptr<Base>(new YValuePitch(0.0, -12.0, 12.0)); }, "+1.50", 1.5, 0},
        {"shape", [] { return std::unique_ptr<Base>(new YValueSignalGeneratorShape(5.0, 0.0, 15.0)); },
         "3.25", 3.25, 0},
        {"step percents on the grid",
         [] { return std::unique_ptr<Base>(new YValueStepPercents(0.0, 0.05, 0.0, 1.0)); }, "33%", 0.35,
         1e-15},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValueNumber<double, double, 0, 0>> value = c.make();
        value->AcceptText(c.text);
        EXPECT_NEAR(value->GetValue(), c.expected, c.tolerance) << c.name;
    }

    YValueFrequency frequency(1000.0, 20.0, 20000.0);
    EXPECT_TRUE(frequency.AcceptText("1.5 kHz")); // read in hertz
    // The typed 1.5 counts as 1.5 Hz, which lies under the minimum and is raised to 20.
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 20.0);
    EXPECT_TRUE(frequency.AcceptText("9999.6 Hz"));
    // Typing keeps the unrounded 9999.6; the rounding to 10000 happens in the text.
    EXPECT_EQ(Text(frequency.GetText()), "10000 Hz");

    YValueFrequencyLog logarithm(2.0, 1.0, 4.3);
    // This value stores the base-10 logarithm of the frequency. Zero and negative hertz have no
    // logarithm, so they are refused with false and the stored 2.0, shown as 100 Hz, stays.
    EXPECT_FALSE(logarithm.AcceptText("0"));
    EXPECT_FALSE(logarithm.AcceptText("-5 Hz"));
    EXPECT_DOUBLE_EQ(logarithm.GetValue(), 2.0);
    EXPECT_EQ(Text(logarithm.GetText()), "100 Hz");
}

TEST(YValueUnits, DisplayAndPositionTexts)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<YValue>()> make;
        const char* display;
        double position;
        const char* atPosition;
    };
    // A position runs over the range of the value: percents from 0 to 2 at 0.75 give 1.5, or 150%.
    // The frequency row uses the logarithmic scale, so its middle is sqrt(20 * 20000), about 632
    // Hz. Shape ignores its range of 0 to 10 and uses 0.2 * 15 = 3. The last row shows that text
    // at a position is not snapped: 0.1 stays 10.0% despite a 0.25 grid.
    const Case cases[] = {
        {"percents", [] { return std::make_unique<YValuePercents>(0.25, 0.0, 2.0); }, "25.0%", 0.75,
         "150.0%"},
        {"degrees", [] { return std::make_unique<YValueDegreesFrom01>(0.5, 0.0, 1.0); }, "180\u00B0 (50.0%)",
         0.25, "90\u00B0 (25.0%)"},
        {"frequency on its logarithmic scale",
         [] { return std::make_unique<YValueFrequency>(440.0, 20.0, 20000.0); }, "440 Hz", 0.5, "632 Hz"},
        {"frequency log", [] { return std::make_unique<YValueFrequencyLog>(3.0, 1.0, 5.0); }, "1000 Hz", 0.5,
         "1000 Hz"},
        {"frequency linear keeps the format at positions",
         [] { return std::make_unique<YValueFrequencyLinear>(440.0, 0.0, 1000.0); }, "440 Hz", 0.5,
         "500.0000"},
        {"volume", [] { return std::make_unique<YValueVolume>(0.5, 0.0, 1.0); }, "-6.02 dB", 0.0, "silence"},
        {"pan at a single-precision position", [] { return std::make_unique<YValuePan>(-0.25, -1.0, 1.0); },
         "25% left", 0.5, "center"},
        {"pan right", [] { return std::make_unique<YValuePan>(0.5, -1.0, 1.0); }, "50% right", 0.9,
         "80% right"},
        {"pitch", [] { return std::make_unique<YValuePitch>(-1.5, -12.0, 12.0); }, "-1.50", 0.75, "+6.00"},
        {"time", [] { return std::make_unique<YValueTimeMS>(0.0125, 0.0, 2.0); }, "13 ms", 0.75, "1500 ms"},
        {"shape positions span the fifteen blends, not the range",
         [] { return std::make_unique<YValueSignalGeneratorShape>(5.0, 0.0, 10.0); }, "Sine", 0.2,
         "Sine power 4"},
        {"step double", [] { return std::make_unique<YValueStepDouble>(0.5, 0.25, 0.0, 1.0); }, "0.5000", 0.5,
         "0.5000"},
        {"step percents", [] { return std::make_unique<YValueStepPercents>(0.5, 0.25, 0.0, 1.0); }, "50.0%",
         0.1, "10.0%"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValue> value = c.make();
        EXPECT_EQ(Text(value->GetText()), c.display) << c.name;
        EXPECT_EQ(Text(value->GetTextAt(c.position)), c.atPosition) << c.name;
    }
}

TEST(YValueUnits, StepsFromTheRange)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<YValueNumber<double, double, 0, 0>>()> make;
        double small;
        double large;
    };
    using Base = YValueNumber<double, double, 0, 0>;
    // For volume, pan and pitch the small step is a hundredth of the range and the large step a
    // tenth, each held to an upper limit of the unit. Pan over 0 to 0.5 gives 0.005 and 0.05, but
    // over -1 to 1 the limits 0.01 and 0.1 apply. YValueStepDouble uses its own step and ten times
    // that step as the limits: 0.5 and 5 over 0 to 100.
    const Case cases[] = {
        {"volume", [] { return std::unique_ptr<Base>(new YValueVolume(1.0, 0.0, 4.0)); },
         0.00039999998989515007, 0.10000000149011612},
        {"volume, narrow range", [] { return std::unique_ptr<Base>(new YValueVolume(0.0, 0.0, 0.02)); },
         0.0002, 0.002},
        {"pan", [] { return std::unique_ptr<Base>(new YValuePan(0.0, -1.0, 1.0)); }, 0.009999999776482582,
         0.10000000149011612},
        {"pan, narrow range", [] { return std::unique_ptr<Base>(new YValuePan(0.0, 0.0, 0.5)); }, 0.005,
         0.05},
        {"pitch", [] { return std::unique_ptr<Base>(new YValuePitch(0.0, -12.0, 12.0)); },
         0.10000000149011612, 1.0},
        {"pitch, narrow range", [] { return std::unique_ptr<Base>(new YValuePitch(0.0, 0.0, 5.0)); }, 0.05,
         0.5},
        {"step double", [] { return std::unique_ptr<Base>(new YValueStepDouble(0.0, 0.5, 0.0, 100.0)); }, 0.5,
         5.0},
        {"step double above a hundredth",
         [] { return std::unique_ptr<Base>(new YValueStepDouble(0.25, 0.25, 0.1, 1.0)); }, 0.009, 0.09},
        {"step double default", [] { return std::unique_ptr<Base>(new YValueStepDouble()); }, 0.1, 1.0},
        {"percents keep the number value's steps",
         [] { return std::unique_ptr<Base>(new YValuePercents(0.0, 0.0, 1.0)); }, 0.001, 0.01},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValueNumber<double, double, 0, 0>> value = c.make();
        // The long decimals in the table are single-precision numbers widened to double. The
        // tolerance is far below the gap between 0.1f and 0.1, about 1.5e-9, so computing a limit
        // in double would fail here.
        EXPECT_NEAR(value->GetSmallStep(), c.small, 1e-17) << c.name;
        EXPECT_NEAR(value->GetLargeStep(), c.large, 1e-16) << c.name;
    }
    YValueFrequency wide(20.0, 20.0, 20000.0);
    // A hundredth of this range would be 199.8 Hz and a tenth 1998 Hz, so the limits of 1 and 100
    // Hz apply. The range of 50 Hz below stays under both.
    EXPECT_DOUBLE_EQ(wide.GetSmallStep(), 1.0);
    EXPECT_DOUBLE_EQ(wide.GetLargeStep(), 100.0);
    YValueFrequency narrow(20.0, 20.0, 70.0);
    EXPECT_DOUBLE_EQ(narrow.GetSmallStep(), 0.5);
    EXPECT_DOUBLE_EQ(narrow.GetLargeStep(), 5.0);
}

TEST(YValueUnits, FrequencyScaleIsLogarithmic)
{
    YValueFrequency frequency(632.45, 20.0, 20000.0);
    // 632.45 is close to the geometric mean of 20 and 20000, which is the middle of a logarithmic
    // scale. A linear scale would put it near 0.03.
    EXPECT_NEAR(frequency.GetNormalized(), 0.5, 1e-5);

    // Increment moves a thousandth of the logarithmic range, StepBy stays linear in hertz.
    EXPECT_TRUE(frequency.SetNormalized(0.0));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 20.0);
    EXPECT_TRUE(frequency.Increment(1));
    // The range spans three decades, so a thousandth of it is 0.003 in the exponent and takes 20
    // Hz to about 20.14 Hz.
    EXPECT_NEAR(frequency.GetValue(), std::pow(10.0, std::log10(20.0) + 0.003), 1e-12);
    EXPECT_NEAR(frequency.GetValue(), 20.14, 0.005);
    EXPECT_TRUE(frequency.StepBy(1, 0));
    EXPECT_NEAR(frequency.GetValue(), std::pow(10.0, std::log10(20.0) + 0.003) + 1.0, 1e-12);

    // Stepping and incrementing stop at the ends (the position's power of ten may differ from
    // the limit in the last bit).
    EXPECT_TRUE(frequency.SetNormalized(1.0));
    EXPECT_NEAR(frequency.GetValue(), 20000.0, 1e-9);
    // Sets the limit exactly, because SetNormalized(1.0) may land a bit beside it. The result of
    // Increment is not checked, as it goes through the logarithm and may change the last bit.
    frequency.SetValue(20000.0);
    frequency.Increment(5);
    EXPECT_NEAR(frequency.GetValue(), 20000.0, 1e-9);
    frequency.SetValue(20000.0);
    // The value sits exactly on the maximum, so a linear step changes nothing and reports false.
    EXPECT_FALSE(frequency.StepBy(3, 2));
    EXPECT_DOUBLE_EQ(frequency.GetValue(), 20000.0);
    frequency.SetValue(20.0);
    frequency.Increment(-1);
    EXPECT_NEAR(frequency.GetValue(), 20.0, 1e-12);

    // Positions outside 0..1 are reported as they are.
    EXPECT_TRUE(frequency.SetNormalized(0.5));
    EXPECT_NEAR(frequency.GetValue(), std::sqrt(20.0 * 20000.0), 1e-9);
    EXPECT_EQ(Text(frequency.GetTextAt(1.0)), "20.0 kHz");

    // A new range from the definition renews the logarithms.
    YXmlItem definition;
    ASSERT_TRUE(Parse(definition, "<frequency min=\"10\" max=\"1000\" value=\"100\"/>"));
    frequency.LoadDefinition(definition);
    // The new logarithms run from 1 to 3 and 100 Hz has 2, the middle. With the old range's
    // logarithms the position would be about 0.23.
    EXPECT_NEAR(frequency.GetNormalized(), 0.5, 1e-12);
    EXPECT_EQ(Text(frequency.GetTextAt(0.0)), "10.0 Hz");

    YValueFrequency empty(50.0, 50.0, 50.0);
    // A range without width would mean dividing by zero; the position is reported as 1.0 instead.
    EXPECT_DOUBLE_EQ(empty.GetNormalized(), 1.0);

    YValueFrequency below(10.0, 20.0, 20000.0); // clamped to 20 at construction
    EXPECT_DOUBLE_EQ(below.GetValue(), 20.0);
    YXmlItem stored("settings");
    stored.SetAttribute("value", "10"); // loading does not clamp
    below.LoadFromXml(stored);
    EXPECT_DOUBLE_EQ(below.GetValue(), 10.0);
    // With 10 Hz stored under a minimum of 20, the position is (1 - 1.301) / 3, about -0.1.
    EXPECT_LT(below.GetNormalized(), 0.0); // the logarithmic position is not limited
}

TEST(YValueUnits, GridSnapsAndTheLimitsWin)
{
    struct Case
    {
        const char* name;
        double number;
        double expected;
    };
    // Grid points are multiples of 0.25 counted from zero, not from the minimum of 0.1, so 0.3
    // goes to 0.25. The limits apply after snapping: 0.1 snaps to 0 and is raised to 0.1, which is
    // off the grid, and 1.2 snaps to 1.25 and is lowered to 1.0.
    const Case cases[] = {
        {"onto the grid", 0.3, 0.25},
        {"half up", 0.375, 0.5},
        {"below the minimum after snapping", 0.1, 0.1},
        {"above the maximum", 1.2, 1.0},
        {"on the grid", 0.75, 0.75},
    };
    for (const Case& c : cases) {
        // The same number goes in by three routes, each with a fresh value, so that no result
        // depends on the one before.
        YValueStepDouble value(0.5, 0.25, 0.1, 1.0);
        value.SetValue(c.number);
        EXPECT_DOUBLE_EQ(value.GetValue(), c.expected) << c.name << " (SetValue)";
        YValueStepDouble typed(0.5, 0.25, 0.1, 1.0);
        typed.AcceptText(YString::FromDouble(c.number, 6));
        EXPECT_DOUBLE_EQ(typed.GetValue(), c.expected) << c.name << " (AcceptText)";
        YValueStepDouble positioned(0.5, 0.25, 0.1, 1.0);
        // Inverts the linear position, 0.9 being the width from 0.1 to 1.0. For 1.2 the position
        // is about 1.22, so this also covers a position beyond the end.
        positioned.SetNormalized((c.number - 0.1) / 0.9);
        EXPECT_NEAR(positioned.GetValue(), c.expected, 1e-15) << c.name << " (SetNormalized)";
    }

    YValueStepDouble value(0.5, 0.25, 0.1, 1.0);
    YXmlItem definition;
    ASSERT_TRUE(Parse(definition, "<stepdouble step=\"0.1\" value=\"0.5\"/>"));
    value.LoadDefinition(definition);
    EXPECT_DOUBLE_EQ(value.GetStep(), 0.1);
    EXPECT_DOUBLE_EQ(value.GetSmallStep(), 0.009); // the steps stay
    // On the new 0.1 grid 0.33 goes to 0.3; the old 0.25 grid would have given 0.25.
    value.SetValue(0.33);
    EXPECT_NEAR(value.GetValue(), 0.3, 1e-15);
}

// Records the piano ranges a value asks for, so the request can be checked without a real editor.
class RecordingEditor : public YValueTextEditor
{
public:
    void AddFrequencyPiano(double lowestHz, double highestHz) override
    {
        pianos.push_back({lowestHz, highestHz});
    }
    std::vector<std::pair<double, double>> pianos;
};

TEST(YValueUnits, FrequencyValuesOfferAPiano)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<YValue>()> make;
        bool piano;
        double lowest;
        double highest;
    };
    // A piano is expected when the range in hertz reaches the keys. The range is passed on
    // unclipped, as 0 to 1000 shows, and the logarithmic value converts its limits 1 and 3 to 10
    // and 1000 Hz first. Volume gets none, although its numbers would fit.
    const Case cases[] = {
        {"frequency", [] { return std::make_unique<YValueFrequency>(100.0, 20.0, 20000.0); }, true, 20,
         20000},
        {"frequency below the keys", [] { return std::make_unique<YValueFrequency>(10.0, 1.0, 20.0); }, false,
         0, 0},
        {"frequency above the keys",
         [] { return std::make_unique<YValueFrequency>(20000.0, 20000.0, 30000.0); }, false, 0, 0},
        {"linear", [] { return std::make_unique<YValueFrequencyLinear>(100.0, 0.0, 1000.0); }, true, 0, 1000},
        {"logarithm in hertz", [] { return std::make_unique<YValueFrequencyLog>(2.0, 1.0, 3.0); }, true, 10,
         1000},
        {"volume", [] { return std::make_unique<YValueVolume>(1.0, 0.0, 100.0); }, false, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingEditor editor;
        c.make()->AddTextEditorControls(editor);
        // ASSERT, because the checks below read the first entry and must not run on an empty list.
        ASSERT_EQ(editor.pianos.size(), c.piano ? 1u : 0u) << c.name;
        if (c.piano) {
            EXPECT_NEAR(editor.pianos[0].first, c.lowest, 1e-9) << c.name;
            EXPECT_NEAR(editor.pianos[0].second, c.highest, 1e-9) << c.name;
        }
    }
}

TEST(YPianoFrequency, KeysAndFrequencies)
{
    // Twelve keys double the frequency, so key 72 is twice key 60, and key 57 is three keys lower
    // at 523.25 / 2^(3/12) = 440 Hz. In MIDI numbering 440 Hz is key 69, so these numbers are an
    // octave lower.
    EXPECT_DOUBLE_EQ(YPianoKey60Frequency(), 523.2511306011972);
    EXPECT_DOUBLE_EQ(YPianoKeyFrequency(60), 523.2511306011972);
    EXPECT_DOUBLE_EQ(YPianoKeyFrequency(72), 1046.5022612023945);
    EXPECT_NEAR(YPianoKeyFrequency(57), 440.0, 1e-12);
    struct Case
    {
        const char* text;
        int32_t key;
    };
    // Unlike YValueFrequency::AcceptText, this parser honours kHz, in either case. Zero, negative
    // and unreadable text give key 0, and a frequency above the keys gives 127. The last two rows
    // enclose the change from key 57 to 58: these keys are 440 and 466.16 Hz, with their midpoint
    // near 453.
    const Case cases[] = {{"440", 57}, {"0.44 kHz", 57}, {"0.44 KHZ", 57}, {"523.25 Hz", 60}, {"0", 0},
                          {"-5", 0},   {"abc", 0},       {"100 kHz", 127}, {"452.89", 57},    {"453.09", 58}};
    for (const Case& c : cases) {
        EXPECT_EQ(YPianoKeyOfFrequency(YPianoFrequencyOfText(c.text)), c.key) << c.text;
    }
    // The key text is a bare number with four decimals; without a unit, YPianoFrequencyOfText
    // takes it as hertz.
    EXPECT_EQ(Text(YPianoKeyText(57)), "440.0000");
    EXPECT_EQ(Text(YPianoKeyText(60)), "523.2511");
}

} // namespace
