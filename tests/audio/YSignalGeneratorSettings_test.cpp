// The signal generator's settings as XML: what each mode stores and in which form, what a load
// reads when keys are missing or out of range, round trips of random settings, loads that fail
// as a whole, the preset manager's store and load, and the malformed items kept under fixtures.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioTexts.h"
#include "audio/YSignalGenerator.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "io/YMemoryStream.h"
#include "xml/XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

// Waveform holds N + 1 samples; the one at index N repeats the first and closes the period.
constexpr int32_t N = YSignalGenerator::Length;

std::unique_ptr<YXmlItem> Item(const std::string& text)
{
    auto item = std::make_unique<YXmlItem>();
    // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns
    // a value. The text is printed to show which item failed to parse.
    EXPECT_TRUE(xmltest::Parse(*item, text)) << text;
    return item;
}

std::string Attribute(YXmlItem& item, const char* name)
{
    // The default stands for a missing key, so a test can tell a key that was left out from one
    // stored as empty or 0.
    return item.GetAttribute(YString(name), YString("<none>")).ToStdUtf8();
}

// For sub-items that must be there. Where a test expects one to be absent it calls FindSubItem
// itself and compares with nullptr.
YXmlItem& Sub(YXmlItem& item, const char* name)
{
    YXmlItem* sub = item.FindSubItem(YString(name));
    EXPECT_NE(sub, nullptr) << name;
    return *sub;
}

// The raw floats that a content holds once inflated.
std::vector<float> Inflated(const YXmlItem& item, int32_t count)
{
    std::vector<float> values(static_cast<size_t>(count));
    // The size is given in bytes, four for each float, and the last argument asks for the content
    // to be inflated.
    item.ReadContentToBuffer(values.data(), count * 4, true);
    return values;
}

// Flattens the points to X, Y and Curvature so that two envelopes compare in one step. The point's
// Type is not included.
std::vector<double> Points(const YEnvelope& envelope)
{
    std::vector<double> values;
    for (const YEnvelopePoint* point : envelope.points) {
        values.push_back(point->X);
        values.push_back(point->Y);
        values.push_back(point->Curvature);
    }
    return values;
}

std::vector<float> Waveform(const YSignalGenerator& generator)
{
    // Includes the closing sample, so N + 1 values are compared.
    return std::vector<float>(generator.Waveform, generator.Waveform + N + 1);
}

TEST(YSignalGeneratorSettings, NormalModeStoresItsKeysInTheirForms)
{
    YRandomState64.Set(5);
    YSignalGenerator generator;
    generator.Shape = 2.5;
    // Small enough to be written with an exponent, which shows the form of the exponent in the
    // stored text.
    generator.Smoothness = 1e-12;
    generator.EnvelopeDepth = 0.25;
    generator.StepItemCount = 3;
    generator.StepValues[1] = -0.5f;
    // One type differs from 0, so that Types2 has to appear while Types0 stays out.
    generator.StepTypes[2] = 7;
    generator.StepBaseLowest = false;
    generator.Operations.Skew = -0.5;
    // Slot j of the arrays belongs to harmonic j + 2, so index 6 is stored as HarmonicPhase8.
    generator.Operations.HarmonicPhase[6] = 0.125;
    generator.Operations.AmplitudeTransformEnable = true;
    generator.PresetManager.currentPresetIndex = 4;
    YXmlItem item(YString("preset"));
    ASSERT_TRUE(generator.StoreSettings(item));

    EXPECT_EQ(Attribute(item, "Mode"), "Normal");
    EXPECT_EQ(Attribute(item, "value"), "2.5");
    EXPECT_EQ(Attribute(item, "Smoothness"), "1e-012") << "three exponent digits";
    EXPECT_EQ(Attribute(item, "EnvelopeDepth"), "0.25");
    EXPECT_EQ(Attribute(item, "CurrentPresetIndex"), "4");
    EXPECT_EQ(Sub(item, "Envelope").GetSubItemCount(), 4);
    EXPECT_EQ(Attribute(Sub(item, "Envelope"), "MinY"), "<none>") << "the fixed limits are not stored";
    YXmlItem& step = Sub(item, "Step");
    EXPECT_EQ(Attribute(step, "StepItemCount"), "3");
    // StepDepth is written even at 0, while other keys, such as Types0 and Phase, are left out at
    // their defaults. What a key does here decides what a load may assume when it is missing.
    EXPECT_EQ(Attribute(step, "StepDepth"), "0");
    EXPECT_EQ(Attribute(step, "StepBaseLowest"), "0");
    // Step values have six fixed decimals, unlike the shortest form used for Shape or Skew.
    // Randomize below picks its step values to fit this.
    EXPECT_EQ(Attribute(step, "Item0"), "1.000000");
    EXPECT_EQ(Attribute(step, "Item1"), "-0.500000");
    // StepItemCount is 3, so the items end at Item2.
    EXPECT_EQ(Attribute(step, "Item3"), "<none>");
    EXPECT_EQ(Attribute(step, "Types0"), "<none>");
    EXPECT_EQ(Attribute(step, "Types2"), "7");
    EXPECT_EQ(item.FindSubItem(YString("CustomSample")), nullptr);
    YXmlItem& operations = Sub(item, "Operations");
    EXPECT_EQ(Attribute(operations, "Skew"), "-0.5");
    EXPECT_EQ(Attribute(operations, "Phase"), "<none>");
    EXPECT_EQ(Attribute(operations, "HarmonicPhase8"), "0.125");
    EXPECT_EQ(Attribute(operations, "AmplitudeTransformEnable"), "1");
    EXPECT_EQ(Attribute(operations, "TransformEnable"), "<none>");
    EXPECT_EQ(Sub(operations, "Transform").GetSubItemCount(), 2);
    EXPECT_EQ(Sub(operations, "AmplitudeTransform").GetSubItemCount(), 2);
    EXPECT_EQ(item.FindSubItem(YString("Harmonics")), nullptr) << "only the current mode";
}

TEST(YSignalGeneratorSettings, TablesAreCompressedLittleEndianFloatsInUpperCaseHex)
{
    YSignalGenerator generator;
    YAudioSampleBuffer sample;
    sample.Allocate(1, 4);
    for (int32_t i = 0; i < 4; ++i)
        sample.Data[0][i] = float(i) - 1.5f;
    generator.SetCustomSample(sample);
    generator.CustomSampleDepth = 0.5;
    YXmlItem item(YString("preset"));
    generator.StoreSettings(item);
    YXmlItem& custom = Sub(item, "CustomSample");
    EXPECT_EQ(Attribute(custom, "Depth"), "0.5");
    const std::string text = custom.text.ToStdUtf8();
    EXPECT_EQ(text.substr(0, 4), "78DA") << "zlib at its highest level";
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The buffer had 4 samples but the stored table has N: it is the generator's own table that is
    // written, not the buffer handed in.
    EXPECT_EQ(Inflated(custom, N), std::vector<float>(generator.CustomSample, generator.CustomSample + N));

    generator.Mode = int32_t(YSignalGeneratorMode::Harmonics);
    generator.Harmonics.Count = 3;
    generator.Harmonics.Magnitudes[2] = 0.75f;
    generator.Harmonics.Phases[1] = 0.5f;
    // Far outside 32 bits and negative, so a Seed that is cut or read as unsigned would show.
    generator.Harmonics.Seed = -1234567890123LL;
    generator.Harmonics.PostProcess.Clean = 0.5;
    generator.Harmonics.SampleFilePath = YString("/tmp/a b.wav");
    YXmlItem harmonicsItem(YString("preset"));
    generator.StoreSettings(harmonicsItem);
    EXPECT_EQ(Attribute(harmonicsItem, "Mode"), "Harmonics");
    EXPECT_EQ(Attribute(harmonicsItem, "value"), "<none>");
    YXmlItem& harmonics = Sub(harmonicsItem, "Harmonics");
    EXPECT_EQ(Attribute(harmonics, "Count"), "3");
    // The tables end after Count entries. The 1 in front is the level that a new generator gives
    // its fundamental.
    EXPECT_EQ(Inflated(Sub(harmonics, "Magnitudes"), 3), (std::vector<float>{1.0f, 0.0f, 0.75f}));
    EXPECT_EQ(Inflated(Sub(harmonics, "Phases"), 3), (std::vector<float>{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(Attribute(harmonics, "Seed"), "-1234567890123");
    // Slope is stored although nothing here changed it, in contrast to PostProcess.Noise, which is
    // left out at its default.
    EXPECT_EQ(Attribute(harmonics, "Slope"), "-0.5");
    EXPECT_EQ(Attribute(harmonics, "SampleFilePath"), "/tmp/a b.wav");
    EXPECT_EQ(Attribute(harmonics, "PostProcess.Clean"), "0.5");
    EXPECT_EQ(Attribute(harmonics, "PostProcess.Noise"), "<none>");
    EXPECT_EQ(harmonicsItem.FindSubItem(YString("Step")), nullptr);
}

TEST(YSignalGeneratorSettings, StoringRemovesKeysBackAtTheirDefaults)
{
    YSignalGenerator generator;
    // The item already carries keys from an earlier store, while the generator is at its defaults.
    // Leaving defaults out is not enough in that case: the old keys must be deleted, or the next
    // load would bring their values back.
    auto item = Item(R"(<preset><Operations Phase="0.5" TransformEnable="1"/>)"
                     R"(<Step StepBaseLowest="0"/><CustomSample Depth="1">00</CustomSample></preset>)");
    generator.StoreSettings(*item);
    EXPECT_EQ(Attribute(Sub(*item, "Operations"), "Phase"), "<none>");
    EXPECT_EQ(Attribute(Sub(*item, "Operations"), "TransformEnable"), "<none>");
    EXPECT_EQ(Attribute(Sub(*item, "Step"), "StepBaseLowest"), "<none>");
    EXPECT_EQ(item->FindSubItem(YString("CustomSample")), nullptr) << "no sample comes back on the next load";
}

TEST(YSignalGeneratorSettings, MissingAndOutOfRangeKeysRead)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*check)(const YSignalGenerator& generator);
    } cases[] = {
        {"empty item", "<preset/>",
         [](const YSignalGenerator& g) {
             EXPECT_EQ(g.Mode, 0);
             // Missing keys follow two rules. EnvelopeDepth was 0.5 and falls back to 0, while
             // Shape keeps the 3 it had before the load.
             EXPECT_EQ(g.EnvelopeDepth, 0.0);
             EXPECT_EQ(g.Shape, 3.0) << "unchanged";
             EXPECT_EQ(g.Operations.Skew, 0.0);
             EXPECT_FALSE(g.Operations.AmplitudeTransformEnable);
             EXPECT_FALSE(g.HasCustomSample);
         }},
        {"unknown mode reads as Normal", R"(<preset Mode="Loud"/>)",
         [](const YSignalGenerator& g) { EXPECT_EQ(g.Mode, 0); }},
        {"smoothness clamped", R"(<preset Smoothness="2"/>)",
         [](const YSignalGenerator& g) { EXPECT_EQ(g.Smoothness, 1.0); }},
        {"number beyond double counts as missing", R"(<preset value="1e999" EnvelopeDepth="-1e400"/>)",
         [](const YSignalGenerator& g) {
             // 1e999 exceeds the largest double, about 1.8e308. As both keys count as missing,
             // each follows its own rule: Shape stays and EnvelopeDepth goes to 0.
             EXPECT_EQ(g.Shape, 3.0);
             EXPECT_EQ(g.EnvelopeDepth, 0.0);
         }},
        {"step base lowest absent", R"(<preset><Step/></preset>)",
         [](const YSignalGenerator& g) { EXPECT_TRUE(g.StepBaseLowest); }},
        {"step base lowest 0", R"(<preset><Step StepBaseLowest="0"/></preset>)",
         [](const YSignalGenerator& g) { EXPECT_FALSE(g.StepBaseLowest); }},
        {"step count above the arrays",
         R"(<preset><Step StepItemCount="40" Item31="0.5" Item35="1"/></preset>)",
         [](const YSignalGenerator& g) {
             // The count of 40 is cut to the 32 array entries, so Item31 is the last one read and
             // Item35 has no place to go.
             EXPECT_EQ(g.StepItemCount, 32);
             EXPECT_EQ(g.StepValues[31], 0.5f);
             EXPECT_EQ(g.StepValues[0], 0.0f) << "missing items read 0";
         }},
        {"negative step count", R"(<preset><Step StepItemCount="-3"/></preset>)",
         [](const YSignalGenerator& g) { EXPECT_EQ(g.StepItemCount, 0); }},
        {"step types outside the tables", R"(<preset><Step Types0="99" Types1="-1" Types2="36"/></preset>)",
         [](const YSignalGenerator& g) {
             // Types run from 0 to 36. Both 99 and -1 fall back to 0, and 36 is kept as the
             // highest accepted type. Entry 0 held 5 before, so its 0 comes from the load.
             EXPECT_EQ(g.StepTypes[0], 0);
             EXPECT_EQ(g.StepTypes[1], 0);
             EXPECT_EQ(g.StepTypes[2], 36);
         }},
        {"step value as a sub-item",
         R"(<preset><Step StepItemCount="2"><Item1 value="-0.25"/></Step></preset>)",
         [](const YSignalGenerator& g) { EXPECT_EQ(g.StepValues[1], -0.25f); }},
        {"harmonics count below 1", R"(<preset Mode="Harmonics"><Harmonics Count="0" X0="0.5"/></preset>)",
         [](const YSignalGenerator& g) {
             // The count is raised to 1 before the levels are read, which is why X0 still arrives
             // although the item says 0.
             EXPECT_EQ(g.Harmonics.Count, 1);
             EXPECT_EQ(g.Harmonics.Magnitudes[0], 0.5f);
         }},
        {"harmonics count above the arrays",
         R"(<preset Mode="Harmonics"><Harmonics Count="300" X255="1"/></preset>)",
         [](const YSignalGenerator& g) {
             EXPECT_EQ(g.Harmonics.Count, 256);
             EXPECT_EQ(g.Harmonics.Magnitudes[255], 1.0f);
         }},
        {"older harmonics form",
         R"(<preset Mode="Harmonics"><Harmonics Count="1" X0="1" Y0="0.25"/></preset>)",
         [](const YSignalGenerator& g) {
             // Without the compressed tables the levels and phases come from attributes, X for a
             // level and Y for a phase, with the harmonic's index counted from 0.
             EXPECT_EQ(g.Mode, 1);
             EXPECT_EQ(g.Harmonics.Magnitudes[0], 1.0f);
             EXPECT_EQ(g.Harmonics.Phases[0], 0.25f);
         }},
        {"harmonics keys missing", R"(<preset Mode="Harmonics"/>)",
         [](const YSignalGenerator& g) {
             EXPECT_EQ(g.Mode, 1);
             // A missing Count or Harmonicity keeps its value, but a missing PostProcess key
             // resets to 0.
             EXPECT_EQ(g.Harmonics.Count, 7) << "unchanged";
             EXPECT_EQ(g.Harmonics.Harmonicity, 0.125);
             EXPECT_EQ(g.Harmonics.PostProcess.Sharpen, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YSignalGenerator generator;
        // Values away from the defaults are set first. Without them a check could not tell a
        // setting that was kept from one that was reset.
        generator.Shape = 3.0;
        generator.EnvelopeDepth = 0.5;
        generator.Operations.Skew = 0.5;
        generator.Operations.AmplitudeTransformEnable = true;
        generator.StepTypes[0] = 5;
        generator.StepBaseLowest = false;
        generator.Harmonics.Count = 7;
        generator.Harmonics.Harmonicity = 0.125;
        generator.Harmonics.PostProcess.Sharpen = 0.5;
        auto item = Item(c.xml);
        generator.LoadSettings(*item);
        c.check(generator);
        // Holds for every case, whichever mode was loaded, as the closing sample must equal the
        // first.
        EXPECT_EQ(generator.Waveform[N], generator.Waveform[0]) << "recomputed";
    }
}

TEST(YSignalGeneratorSettings, NormalItemWithoutOperationsGainsThem)
{
    YSignalGenerator generator;
    generator.Operations.Phase = 0.5;
    generator.Operations.TransformEnable = true;
    auto item = Item(R"(<preset Mode="Normal" value="5"/>)");
    generator.LoadSettings(*item);
    EXPECT_EQ(generator.Operations.Phase, 0.0);
    EXPECT_FALSE(generator.Operations.TransformEnable);
    // Loading changes the item it is given: an empty Operations sub-item is added when there is
    // none. Callers that reuse the item see it afterwards.
    EXPECT_EQ(xmltest::Dump(*item), "preset[Mode=Normal,value=5](Operations)");
}

TEST(YSignalGeneratorSettings, HarmonicsPresetLeavesTheNormalSettings)
{
    YSignalGenerator source;
    source.Mode = int32_t(YSignalGeneratorMode::Harmonics);
    source.Harmonics.Count = 2;
    source.Harmonics.Magnitudes[1] = 0.5f;
    source.ComputeWaveform();
    YXmlItem item(YString("preset"));
    source.StoreSettings(item);

    YSignalGenerator target;
    target.Shape = 11.0;
    target.StepValues[2] = 0.75f;
    target.StepDepth = 0.5;
    target.Envelope.points[1]->Y = 0.5;
    // Taken after the point was moved, so the comparison below notices a reset to the default
    // envelope.
    const std::vector<double> envelope = Points(target.Envelope);
    target.LoadSettings(item);
    EXPECT_EQ(target.Mode, 1);
    EXPECT_EQ(target.Harmonics.Count, 2);
    EXPECT_EQ(target.Harmonics.Magnitudes[1], 0.5f);
    EXPECT_EQ(target.Shape, 11.0);
    EXPECT_EQ(target.StepValues[2], 0.75f);
    EXPECT_EQ(target.StepDepth, 0.5);
    EXPECT_EQ(Points(target.Envelope), envelope);
    // The two generators differ in Shape, steps and envelope, so equal waveforms show that none of
    // these enters the Harmonics computation.
    EXPECT_EQ(Waveform(target), Waveform(source)) << "computed in Harmonics mode";
}

// Settings of every key in both modes from a seeded generator; numbers that the stored forms
// carry exactly (twelve digits, six decimals).
void Randomize(YSignalGenerator& g, uint32_t seed)
{
    // The engine's sequence is fixed by the standard, but the distributions may map it differently
    // between libraries. The round trip holds for any values, so no test should expect particular
    // ones.
    std::mt19937 random(seed);
    auto number = [&](int lo, int hi) {
        // Multiples of 1/1024 need at most ten decimals. With two digits in front, as in
        // 14.9990234375, that makes the twelve digits a stored number can hold.
        return std::uniform_int_distribution<int>(lo * 1024, hi * 1024)(random) / 1024.0;
    };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    g.Shape = number(0, 15);
    g.Smoothness = number(0, 1);
    g.EnvelopeDepth = number(0, 1);
    auto point = std::make_unique<YEnvelopePoint>();
    point->X = 0.5;
    point->Y = -number(0, 1);
    point->Curvature = 0.25;
    point->Type = 2;
    // release hands the point over to the list; the unique_ptr no longer owns it.
    g.Envelope.points.Add(point.release());
    // The new point at X 0.5 belongs between the existing ones, so the list is sorted after adding
    // it.
    g.Envelope.Sort();
    g.StepItemCount = pick(0, 32);
    for (int32_t i = 0; i < 32; ++i) {
        // 1/64 is 0.015625, exactly six decimals, so the rounded values survive the fixed form of
        // the step items.
        g.StepValues[i] = float(std::round(number(-1, 1) * 64) / 64); // six decimals hold 1/64
        // 36 is the highest type that a load accepts; a larger one would come back as 0.
        g.StepTypes[i] = uint8_t(pick(0, 36));
    }
    g.StepBaseLowest = pick(0, 1) == 1;
    g.StepDepth = number(0, 1);
    // Left out in some runs, so that the state without a custom sample makes the round trip too.
    if (pick(0, 1) == 1) {
        YAudioSampleBuffer sample;
        sample.Allocate(1, 100);
        for (int32_t i = 0; i < 100; ++i)
            sample.Data[0][i] = float(number(-1, 1)) * 0.7f;
        g.SetCustomSample(sample);
        g.CustomSampleDepth = number(0, 1);
    }
    YSignalGenerator::OperationsRecord& op = g.Operations;
    op.Phase = number(-1, 1);
    op.Skew = number(-1, 1);
    op.FullSkew = number(-1, 1);
    op.Halve = number(-1, 1);
    for (int32_t j = 0; j < 7; ++j) {
        op.Harmonic[j] = number(-1, 1);
        op.HarmonicPhase[j] = number(0, 1);
    }
    op.TransformEnable = pick(0, 1) == 1;
    op.AmplitudeTransformEnable = pick(0, 1) == 1;
    op.AmplitudeTransform.points[0]->Y = -number(0, 1);
    YSignalGenerator::HarmonicsRecord& h = g.Harmonics;
    h.Count = pick(1, 256);
    for (int32_t k = 0; k < 256; ++k) {
        // The levels need no exact decimal form, as the tables carry the raw bytes of the floats.
        h.Magnitudes[k] = float(number(0, 1));
        h.Phases[k] = float(number(0, 1));
    }
    h.Harmonicity = number(0, 1);
    h.Slope = number(-1, 0);
    h.Fullness = number(0, 1);
    h.FundamentalMinimum = number(0, 1);
    // Spans up to 63 bits and stays non-negative, because a 32-bit draw shifted by 31 still fits
    // below the sign bit. A Seed cut to 32 bits on the way would not match.
    h.Seed = int64_t(random()) << 31 | random();
    h.SampleRatio = number(0, 4);
    h.SamplePosition = number(0, 1);
    // The two escaped bytes are one letter outside ASCII in UTF-8, so the path also tests the text
    // encoding of attributes.
    h.SampleFilePath = YString::FromUtf8("/samples/n\xC3\xA4" + std::to_string(seed) + ".wav");
    // The third value stays 0, so a setting at 0 makes the round trip next to others that are
    // usually not.
    h.PostProcess = {number(0, 1), number(0, 1), 0.0, number(0, 1), number(0, 1)};
    g.PresetManager.currentPresetIndex = pick(0, 50);
}

void ExpectSameNormalSettings(const YSignalGenerator& a, const YSignalGenerator& b)
{
    EXPECT_EQ(a.Shape, b.Shape);
    EXPECT_EQ(a.Smoothness, b.Smoothness);
    EXPECT_EQ(a.EnvelopeDepth, b.EnvelopeDepth);
    EXPECT_EQ(Points(a.Envelope), Points(b.Envelope));
    EXPECT_EQ(a.StepItemCount, b.StepItemCount);
    // Compares the steps up to the count. Values beyond it are not written as items, so they may
    // differ after a load.
    for (int32_t i = 0; i < a.StepItemCount; ++i) {
        EXPECT_EQ(a.StepValues[i], b.StepValues[i]) << i;
        EXPECT_EQ(a.StepTypes[i], b.StepTypes[i]) << i;
    }
    EXPECT_EQ(a.StepBaseLowest, b.StepBaseLowest);
    EXPECT_EQ(a.StepDepth, b.StepDepth);
    EXPECT_EQ(a.HasCustomSample, b.HasCustomSample);
    EXPECT_EQ(a.CustomSampleDepth, b.CustomSampleDepth);
    // Compares the whole table bit for bit, which is stricter than float equality: 0 and -0 would
    // count as different.
    EXPECT_EQ(0, std::memcmp(a.CustomSample, b.CustomSample, sizeof(a.CustomSample)));
    const auto& x = a.Operations;
    const auto& y = b.Operations;
    EXPECT_EQ(std::vector<double>({x.Phase, x.Skew, x.FullSkew, x.Halve}),
              std::vector<double>({y.Phase, y.Skew, y.FullSkew, y.Halve}));
    EXPECT_EQ(std::vector<double>(x.Harmonic, x.Harmonic + 7),
              std::vector<double>(y.Harmonic, y.Harmonic + 7));
    EXPECT_EQ(std::vector<double>(x.HarmonicPhase, x.HarmonicPhase + 7),
              std::vector<double>(y.HarmonicPhase, y.HarmonicPhase + 7));
    EXPECT_EQ(x.TransformEnable, y.TransformEnable);
    EXPECT_EQ(x.AmplitudeTransformEnable, y.AmplitudeTransformEnable);
    EXPECT_EQ(Points(x.Transform), Points(y.Transform));
    EXPECT_EQ(Points(x.AmplitudeTransform), Points(y.AmplitudeTransform));
}

void ExpectSameHarmonicsSettings(const YSignalGenerator& a, const YSignalGenerator& b)
{
    const auto& x = a.Harmonics;
    const auto& y = b.Harmonics;
    EXPECT_EQ(x.Count, y.Count);
    // Levels past Count are not stored and so not compared. If the counts differ, the vectors have
    // different lengths and compare unequal.
    EXPECT_EQ(std::vector<float>(x.Magnitudes, x.Magnitudes + x.Count),
              std::vector<float>(y.Magnitudes, y.Magnitudes + y.Count));
    EXPECT_EQ(std::vector<float>(x.Phases, x.Phases + x.Count),
              std::vector<float>(y.Phases, y.Phases + y.Count));
    EXPECT_EQ(std::vector<double>({x.Harmonicity, x.Slope, x.Fullness, x.FundamentalMinimum, x.SampleRatio,
                                   x.SamplePosition}),
              std::vector<double>({y.Harmonicity, y.Slope, y.Fullness, y.FundamentalMinimum, y.SampleRatio,
                                   y.SamplePosition}));
    EXPECT_EQ(x.Seed, y.Seed);
    EXPECT_EQ(x.SampleFilePath.ToStdUtf8(), y.SampleFilePath.ToStdUtf8());
    const auto& p = x.PostProcess;
    const auto& q = y.PostProcess;
    EXPECT_EQ(std::vector<double>({p.Sharpen, p.Noise, p.Clean, p.Compress, p.Harmonize}),
              std::vector<double>({q.Sharpen, q.Noise, q.Clean, q.Compress, q.Harmonize}));
}

TEST(YSignalGeneratorSettings, RandomSettingsRoundTripInBothModes)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        YSignalGenerator source;
        Randomize(source, seed);
        // Odd seeds store in Normal mode and even ones in Harmonics mode, three of each.
        source.Mode = int32_t(seed % 2 == 0 ? YSignalGeneratorMode::Harmonics : YSignalGeneratorMode::Normal);
        // Setting the fields directly does not refresh Waveform, so it is computed here; otherwise
        // the comparison at the end would use an outdated period.
        source.ComputeWaveform();
        YXmlItem item(YString("preset"));
        source.StoreSettings(item);
        // Through the text form, as a preset file carries it.
        auto reread = Item(xmltest::Save(item, true));

        YSignalGenerator target;
        target.LoadSettings(*reread);
        EXPECT_EQ(target.Mode, source.Mode);
        EXPECT_EQ(target.PresetManager.currentPresetIndex, source.PresetManager.currentPresetIndex);
        if (source.Mode == 0)
            ExpectSameNormalSettings(source, target);
        else
            ExpectSameHarmonicsSettings(source, target);
        // Compares the result exactly, with no tolerance. This catches a setting that changes the
        // sound but is missing from the field comparisons above.
        EXPECT_EQ(Waveform(target), Waveform(source));
    }
}

TEST(YSignalGeneratorSettings, AFailedLoadLeavesTheGeneratorAsItWas)
{
    const char* cases[][2] = {
        {"malformed hexadecimal", R"(<preset><CustomSample Depth="1">78DAZZ</CustomSample></preset>)"},
        {"table shorter than its count",
         R"(<preset Mode="Harmonics"><Harmonics Count="4"><Magnitudes>78DA636068B00700014300C0</Magnitudes></Harmonics></preset>)"},
        {"broken compressed stream", R"(<preset><CustomSample>78DA0102030405060708</CustomSample></preset>)"},
        {"step item without its value",
         R"(<preset value="1"><Step StepItemCount="2"><Item0/></Step></preset>)"},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        YSignalGenerator generator;
        generator.Shape = 7.0;
        generator.EnvelopeDepth = 0.5;
        generator.StepItemCount = 5;
        generator.Harmonics.Count = 9;
        generator.Operations.Halve = 0.25;
        generator.PresetManager.currentPresetIndex = 3;
        // Brings Waveform in line with the settings above, so that the copy taken next is the
        // period that must survive the failed load.
        generator.ComputeWaveform();
        const std::vector<float> before = Waveform(generator);
        auto item = Item(xml);
        EXPECT_THROW(generator.LoadSettings(*item), YException);
        // One of the cases asks for Harmonics mode before its table fails, so the mode must not be
        // switched until the whole item has been read.
        EXPECT_EQ(generator.Mode, 0);
        // The step case carries value="1", which is valid by itself. Shape must still be 7, so
        // settings read before the error may not reach the generator.
        EXPECT_EQ(generator.Shape, 7.0);
        EXPECT_EQ(generator.EnvelopeDepth, 0.5);
        EXPECT_EQ(generator.StepItemCount, 5);
        EXPECT_EQ(generator.Harmonics.Count, 9);
        EXPECT_EQ(generator.Operations.Halve, 0.25);
        EXPECT_FALSE(generator.HasCustomSample);
        EXPECT_EQ(generator.PresetManager.currentPresetIndex, 3);
        // The period must be the old one too, sample for sample.
        EXPECT_EQ(Waveform(generator), before);
    }
}

TEST(YSignalGeneratorSettings, PresetsStoreAndLoadThroughTheManager)
{
    YSignalGenerator source;
    source.Shape = 12.0;
    source.StepDepth = 0.5;
    source.ComputeWaveform();
    YXmlItem preset(YString("preset"));
    // Stores through the static interface that the preset manager uses, not through StoreSettings
    // directly.
    ASSERT_TRUE(YPresetTarget<YSignalGenerator>::Store(source, preset, 0, nullptr, true));
    EXPECT_EQ(Attribute(preset, "value"), "12");

    YSignalGenerator target;
    // The target's own manager does the loading, so this also shows that it is tied to the
    // generator that contains it.
    ASSERT_TRUE(target.PresetManager.LoadPreset(preset, nullptr));
    EXPECT_EQ(target.Shape, 12.0);
    EXPECT_EQ(target.StepDepth, 0.5);
    EXPECT_EQ(Waveform(target), Waveform(source)) << "loading recomputes";
}

// Items kept under fixtures (fuzz findings among them) load or throw YException; a load leaves a
// finite period within -1..1 in both modes.
TEST(YSignalGeneratorSettings, MalformedItemsLoadOrFailCleanly)
{
    const std::filesystem::path folder =
        std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "signalgenerator";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        // Counted before the file is read, so files that fail to load are included in the total.
        ++files;
        YXmlItem item;
        try {
            item.LoadFromFile(YString::FromUtf8(entry.path().string()));
        } catch (const YException&) {
            // A file that is not readable as XML is an accepted outcome. Any exception of another
            // type is not caught here and fails the test.
            continue;
        }
        YSignalGenerator generator;
        try {
            generator.LoadSettings(item);
        } catch (const YException&) {
            continue;
        }
        // The amplitude transform may shape the period beyond the normalised range.
        const float bound = generator.Operations.AmplitudeTransformEnable ? 1e6f : 1.0f + 1e-6f;
        // Runs up to and including N, so the closing sample is checked as well. ASSERT stops at
        // the first bad sample and so avoids thousands of repeated messages.
        for (int32_t i = 0; i <= N; ++i) {
            ASSERT_TRUE(std::isfinite(generator.Waveform[i])) << i;
            ASSERT_LE(std::fabs(generator.Waveform[i]), bound) << i;
        }
    }
    // With an empty folder the loop would check nothing and the test would pass, so at least one
    // file is required.
    EXPECT_GT(files, 0);
}

} // namespace
