// The signal generator's settings as XML: stored for the current mode, loaded into a copy that
// replaces the settings only when the whole item was read.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>

#include "audio/AudioTexts.h"
#include "audio/YEnvelopePoint.h"
#include "audio/YSignalGenerator.h"
#include "core/YEnumNames.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace Keys = AudioTexts::GeneratorKeys;

namespace {

static_assert(std::endian::native == std::endian::little, "float tables are stored little-endian");

constexpr double tinyAmount = 1e-20;

YString Key(const char* key)
{
    return YString(key);
}

YString IndexedKey(const char* key, int32_t index)
{
    return YString::Concat(YString(key), YString::FromInt64(index));
}

// Amounts near 0 are left out.
void StoreAmount(YXmlItem& item, const YString& key, double value)
{
    if (std::fabs(value) >= tinyAmount) {
        item.SetAttributeNumber(key, value);
    } else {
        item.RemoveAttribute(key);
    }
}

void StoreFlag(YXmlItem& item, const char* key, bool value)
{
    if (value) {
        item.SetIntAttribute(Key(key), 1);
    } else {
        item.RemoveAttribute(Key(key));
    }
}

// The item's integer, or the fallback when it has none.
int64_t ReadInteger(YXmlItem& item, const char* key, int64_t missing)
{
    return item.HasAttribute(Key(key)) ? item.GetCachedAttribute().ToInt64(10) : missing;
}

double ReadNumber(YXmlItem& item, const char* key, double missing)
{
    return YLoadEnvelopeNumber(item, key, missing);
}

// A float read from outside that is not finite counts as missing (0).
void ZeroNonFinite(float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            values[i] = 0.0f;
        }
    }
}

void StoreFloats(YXmlItem& parent, const char* key, const float* values, int32_t count)
{
    parent.GetOrAddSubItem(Key(key))->WriteContentFromBuffer(values, count * int32_t(sizeof(float)), true);
}

void ReadFloats(const YXmlItem& item, float* values, int32_t count)
{
    item.ReadContentToBuffer(values, count * int32_t(sizeof(float)), true);
    ZeroNonFinite(values, count);
}

void StoreEnvelope(YXmlItem& parent, const char* key, YEnvelope& envelope)
{
    YXmlItem* item = parent.GetOrAddSubItem(Key(key));
    item->ClearSubItems();
    envelope.Serialize(YXmlArchive{1, item});
}

// The generator's envelopes have fixed limits that their stored form leaves out; the envelope's own
// reader would take the missing ones as 0..1 and clip a -1..1 envelope to its upper half.
void ReadEnvelope(YXmlItem& parent, const char* key, YEnvelope& envelope)
{
    const YXmlItem* stored = parent.FindSubItem(Key(key));
    if (stored == nullptr) {
        return;
    }
    YXmlItem item;
    item = *stored;
    const std::pair<const char*, double> limits[] = {
        {"MinX", envelope.MinX}, {"MinY", envelope.MinY}, {"MaxX", envelope.MaxX}, {"MaxY", envelope.MaxY}};
    for (const auto& [name, value] : limits) {
        item.SetAttributeNumber(Key(name), value);
    }
    envelope.Serialize(YXmlArchive{0, &item});
}

} // namespace

bool YSignalGenerator::StoreSettings(YXmlItem& item)
{
    item.SetAttribute(Key(Keys::Mode), YSignalGeneratorModeName(Mode));
    if (Mode == int32_t(YSignalGeneratorMode::Harmonics)) {
        StoreHarmonicsSettings(item);
    } else {
        StoreNormalSettings(item);
    }
    PresetManager.SerializeCurrentPresetIndex(YXmlArchive{1, &item});
    return true;
}

void YSignalGenerator::StoreNormalSettings(YXmlItem& item)
{
    item.SetAttributeNumber(Key(Keys::Shape), Shape);
    item.SetAttributeNumber(Key(Keys::Smoothness), Smoothness);
    item.SetAttributeNumber(Key(Keys::EnvelopeDepth), EnvelopeDepth);
    StoreEnvelope(item, Keys::Envelope, Envelope);

    YXmlItem& step = *item.GetOrAddSubItem(Key(Keys::Step));
    step.ClearSubItems();
    const int32_t count = std::clamp(StepItemCount, 0, MaxSteps);
    step.SetIntAttribute(Key(Keys::StepItemCount), count);
    step.SetAttributeNumber(Key(Keys::StepDepth), StepDepth);
    if (StepBaseLowest) {
        step.RemoveAttribute(Key(Keys::StepBaseLowest));
    } else {
        step.SetIntAttribute(Key(Keys::StepBaseLowest), 0);
    }
    const YXmlArchive stepArchive{1, &step};
    stepArchive.SerializeFloatRange(StepValues, count, Key(Keys::StepItem), 0);
    stepArchive.SerializeFlags(StepTypes, count, Key(Keys::StepTypes), 0, 0);

    // An older sample left in a reused item would come back on the next load.
    item.DeleteSubItems(Key(Keys::CustomSample));
    if (HasCustomSample) {
        YXmlItem& custom = *item.GetOrAddSubItem(Key(Keys::CustomSample));
        custom.SetAttributeNumber(Key(Keys::Depth), CustomSampleDepth);
        custom.WriteContentFromBuffer(CustomSample, Length * int32_t(sizeof(float)), true);
    }

    YXmlItem& operations = *item.GetOrAddSubItem(Key(Keys::Operations));
    StoreAmount(operations, Key(Keys::Phase), Operations.Phase);
    StoreAmount(operations, Key(Keys::Skew), Operations.Skew);
    StoreAmount(operations, Key(Keys::FullSkew), Operations.FullSkew);
    StoreAmount(operations, Key(Keys::Halve), Operations.Halve);
    for (int32_t j = 0; j < 7; ++j) {
        StoreAmount(operations, IndexedKey(Keys::Harmonic, j + 2), Operations.Harmonic[j]);
        StoreAmount(operations, IndexedKey(Keys::HarmonicPhase, j + 2), Operations.HarmonicPhase[j]);
    }
    StoreFlag(operations, Keys::TransformEnable, Operations.TransformEnable);
    StoreFlag(operations, Keys::AmplitudeTransformEnable, Operations.AmplitudeTransformEnable);
    StoreEnvelope(operations, Keys::Transform, Operations.Transform);
    StoreEnvelope(operations, Keys::AmplitudeTransform, Operations.AmplitudeTransform);
}

void YSignalGenerator::StoreHarmonicsSettings(YXmlItem& item)
{
    YXmlItem& harmonics = *item.GetOrAddSubItem(Key(Keys::Harmonics));
    const int32_t count = std::clamp(Harmonics.Count, 1, MaxHarmonics);
    harmonics.SetIntAttribute(Key(Keys::Count), count);
    StoreFloats(harmonics, Keys::Magnitudes, Harmonics.Magnitudes, count);
    StoreFloats(harmonics, Keys::Phases, Harmonics.Phases, count);
    harmonics.SetAttributeNumber(Key(Keys::Harmonicity), Harmonics.Harmonicity);
    harmonics.SetAttributeNumber(Key(Keys::Slope), Harmonics.Slope);
    harmonics.SetAttributeNumber(Key(Keys::Fullness), Harmonics.Fullness);
    harmonics.SetAttributeNumber(Key(Keys::FundamentalMinimum), Harmonics.FundamentalMinimum);
    harmonics.SetInt64Attribute(Key(Keys::Seed), Harmonics.Seed);
    harmonics.SetAttributeNumber(Key(Keys::SampleRatio), Harmonics.SampleRatio);
    harmonics.SetAttributeNumber(Key(Keys::SamplePosition), Harmonics.SamplePosition);
    harmonics.SetAttribute(Key(Keys::SampleFilePath), Harmonics.SampleFilePath);
    const PostProcessRecord& post = Harmonics.PostProcess;
    const double amounts[5] = {post.Sharpen, post.Noise, post.Clean, post.Compress, post.Harmonize};
    for (int32_t i = 0; i < 5; ++i) {
        StoreAmount(harmonics, Key(Keys::PostProcess[i]), amounts[i]);
    }
}

void YSignalGenerator::LoadSettings(YXmlItem& item)
{
    auto copy = std::unique_ptr<YSignalGenerator>(new YSignalGenerator(NoDefaults{}));
    copy->CopySettingsFrom(*this);
    copy->ReadSettings(item);
    CopySettingsFrom(*copy);
    PresetManager.SerializeCurrentPresetIndex(YXmlArchive{0, &item});
    ComputeWaveform();
}

void YSignalGenerator::ReadSettings(YXmlItem& item)
{
    const bool harmonics =
        item.HasAttribute(Key(Keys::Mode)) &&
        YParseSignalGeneratorMode(item.GetCachedAttribute()) == int32_t(YSignalGeneratorMode::Harmonics);
    Mode = int32_t(harmonics ? YSignalGeneratorMode::Harmonics : YSignalGeneratorMode::Normal);
    if (harmonics) {
        ReadHarmonicsSettings(item);
    } else {
        ReadNormalSettings(item);
    }
}

void YSignalGenerator::ReadNormalSettings(YXmlItem& item)
{
    Shape = ReadNumber(item, Keys::Shape, Shape);
    Smoothness = std::clamp(ReadNumber(item, Keys::Smoothness, Smoothness), 0.0, 1.0);
    EnvelopeDepth = ReadNumber(item, Keys::EnvelopeDepth, 0.0);
    ReadEnvelope(item, Keys::Envelope, Envelope);

    if (item.HasSubItem(Key(Keys::Step))) {
        YXmlItem& step = *item.GetCachedSubItem();
        // The step arrays hold 32 entries.
        StepItemCount =
            int32_t(std::clamp<int64_t>(ReadInteger(step, Keys::StepItemCount, StepItemCount), 0, MaxSteps));
        StepDepth = ReadNumber(step, Keys::StepDepth, StepDepth);
        StepBaseLowest = ReadInteger(step, Keys::StepBaseLowest, 1) != 0;
        const YXmlArchive stepArchive{0, &step};
        stepArchive.SerializeFloatRange(StepValues, StepItemCount, Key(Keys::StepItem), 0);
        ZeroNonFinite(StepValues, StepItemCount);
        stepArchive.SerializeFlags(StepTypes, StepItemCount, Key(Keys::StepTypes), 0, 0);
        for (int32_t i = 0; i < StepItemCount; ++i) {
            if (StepTypes[i] >= YSignalGeneratorTables::StepCount) {
                StepTypes[i] = 0;
            }
        }
    }

    if (item.HasSubItem(Key(Keys::CustomSample))) {
        YXmlItem& custom = *item.GetCachedSubItem();
        HasCustomSample = true;
        CustomSampleDepth = ReadNumber(custom, Keys::Depth, CustomSampleDepth);
        ReadFloats(custom, CustomSample, Length);
    } else {
        HasCustomSample = false;
        CustomSampleDepth = 0.0;
    }

    YXmlItem& operations = *item.GetOrAddSubItem(Key(Keys::Operations));
    Operations.Phase = ReadNumber(operations, Keys::Phase, 0.0);
    Operations.Skew = ReadNumber(operations, Keys::Skew, 0.0);
    Operations.FullSkew = ReadNumber(operations, Keys::FullSkew, 0.0);
    Operations.Halve = ReadNumber(operations, Keys::Halve, 0.0);
    for (int32_t j = 0; j < 7; ++j) {
        const std::string number = std::to_string(j + 2);
        Operations.Harmonic[j] = ReadNumber(operations, (Keys::Harmonic + number).c_str(), 0.0);
        Operations.HarmonicPhase[j] = ReadNumber(operations, (Keys::HarmonicPhase + number).c_str(), 0.0);
    }
    Operations.TransformEnable = ReadInteger(operations, Keys::TransformEnable, 0) != 0;
    Operations.AmplitudeTransformEnable = ReadInteger(operations, Keys::AmplitudeTransformEnable, 0) != 0;
    ReadEnvelope(operations, Keys::Transform, Operations.Transform);
    ReadEnvelope(operations, Keys::AmplitudeTransform, Operations.AmplitudeTransform);
}

void YSignalGenerator::ReadHarmonicsSettings(YXmlItem& item)
{
    YXmlItem& harmonics = *item.GetOrAddSubItem(Key(Keys::Harmonics));
    HarmonicsRecord& record = Harmonics;
    // The harmonic arrays hold 256 entries.
    record.Count =
        int32_t(std::clamp<int64_t>(ReadInteger(harmonics, Keys::Count, record.Count), 1, MaxHarmonics));
    if (harmonics.HasSubItem(Key(Keys::Magnitudes))) {
        ReadFloats(*harmonics.GetCachedSubItem(), record.Magnitudes, record.Count);
        if (const YXmlItem* phases = harmonics.FindSubItem(Key(Keys::Phases)); phases != nullptr) {
            ReadFloats(*phases, record.Phases, record.Count);
        }
    } else {
        const YXmlArchive archive{0, &harmonics};
        archive.SerializeFloatRange(record.Magnitudes, record.Count, Key(Keys::OldMagnitude), 0);
        archive.SerializeFloatRange(record.Phases, record.Count, Key(Keys::OldPhase), 0);
        ZeroNonFinite(record.Magnitudes, record.Count);
        ZeroNonFinite(record.Phases, record.Count);
    }
    record.Harmonicity = ReadNumber(harmonics, Keys::Harmonicity, record.Harmonicity);
    record.Slope = ReadNumber(harmonics, Keys::Slope, record.Slope);
    record.Fullness = ReadNumber(harmonics, Keys::Fullness, record.Fullness);
    record.FundamentalMinimum = ReadNumber(harmonics, Keys::FundamentalMinimum, record.FundamentalMinimum);
    record.Seed = ReadInteger(harmonics, Keys::Seed, record.Seed);
    record.SampleRatio = ReadNumber(harmonics, Keys::SampleRatio, record.SampleRatio);
    record.SamplePosition = ReadNumber(harmonics, Keys::SamplePosition, record.SamplePosition);
    if (harmonics.HasAttribute(Key(Keys::SampleFilePath))) {
        record.SampleFilePath = harmonics.GetCachedAttribute();
    }
    PostProcessRecord& post = record.PostProcess;
    double* amounts[5] = {&post.Sharpen, &post.Noise, &post.Clean, &post.Compress, &post.Harmonize};
    for (int32_t i = 0; i < 5; ++i) {
        *amounts[i] = ReadNumber(harmonics, Keys::PostProcess[i], 0.0);
    }
}
