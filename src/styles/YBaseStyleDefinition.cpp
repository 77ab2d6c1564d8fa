// The definition reader's part that needs no resources: main colours, scaling, control sizes,
// metrics, standard colours with their state factors, and content rendering per control type.
#include <algorithm>
#include <cmath>

#include "styles/YBaseStyle.h"
#include "styles/YStyleNumbers.h"
#include "xml/YXmlItem.h"

namespace {

// Types 0 to 2 have no entries in the size elements; ReadSizeTables gives them 0 x 0 and looks up
// names from type 3 on.
constexpr size_t FirstSizedType = 3;
constexpr size_t CheckBoxType = static_cast<size_t>(YControlType::CheckBox);

enum class Scaling : uint8_t
{
    None,
    X,
    Y
};

// Which factor multiplies each metric after it is read.
constexpr std::array<Scaling, YBaseStyle::MetricCount> MetricScaling = {
    Scaling::None, Scaling::None, Scaling::X,    Scaling::None, Scaling::X,    Scaling::None, Scaling::Y,
    Scaling::None, Scaling::Y,    Scaling::None, Scaling::None, Scaling::None, Scaling::None, Scaling::None,
    Scaling::None, Scaling::None, Scaling::None, Scaling::None, Scaling::None, Scaling::X,    Scaling::Y,
    Scaling::X,    Scaling::Y,    Scaling::Y,    Scaling::X,    Scaling::X,    Scaling::None};

int32_t Truncate(double value)
{
    return YStyleTruncate(value);
}

// Integers are read as 64 bits and kept in 32, as the text gives them.
int32_t ReadInteger(const YXmlItem& item, const YString& name, const char* fallback)
{
    return static_cast<int32_t>(item.GetAttribute(name, YString(fallback)).ToInt64());
}

double ReadNumber(const YXmlItem& item, const YString& name, const char* fallback)
{
    return item.GetAttribute(name, YString(fallback)).ToDouble();
}

YString Suffixed(const YString& name, const char* suffix)
{
    return YString::Concat(name, YString(suffix));
}

YColor ReadColor(const YXmlItem& item, const YString& name, const char* fallback)
{
    return YColor::ParseHex(item.GetAttribute(name, YString(fallback)));
}

} // namespace

// ParseDefinition does not come through here: it calls the two halves itself, because images,
// fonts and cursors are read between them.
void YBaseStyle::ReadDefinitionTables(const YXmlItem& root)
{
    ReadSizeTables(root);
    ReadColorTables(root);
}

// Has to run before the images and fonts of the same definition, since LoadImage and
// ReadFontLengths multiply by the resizeX and resizeY set here.
void YBaseStyle::ReadSizeTables(const YXmlItem& root)
{
    for (size_t i = 0; i < mainColors.size(); ++i) {
        mainColors[i] = ReadColor(root, GetMainColorName(i), "FFFFFFFF");
    }
    // A root without this attribute throws when the main colours are already replaced but the
    // factors, sizes and metrics still hold their earlier values.
    iconColor = YColor::ParseHex(root.GetRequiredAttribute("iconcolor"));
    resizeX = ReadNumber(root, "ResizeX", "1.000000");
    resizeY = ReadNumber(root, "ResizeY", "1.000000");

    const YXmlItem& defaults = *root.GetRequiredSubItem("defaultcontrolsizes");
    const YXmlItem& minimals = *root.GetRequiredSubItem("minimalcontrolsizes");
    for (size_t type = 0; type < FirstSizedType; ++type) {
        defaultSizes[type] = ControlSize{};
        minimalSizes[type] = ControlSize{};
    }
    // The general sizes serve as fallbacks crosswise: dx and dy, from the default sizes, stand in
    // for a type's missing minimal size, while mx and my, from the minimal sizes, take part in its
    // missing default size.
    const int32_t dx = ReadInteger(defaults, "x", "12");
    const int32_t dy = ReadInteger(defaults, "y", "12");
    const int32_t mx = ReadInteger(minimals, "x", "12");
    const int32_t my = ReadInteger(minimals, "y", "12");
    for (size_t type = FirstSizedType; type < ControlTypeCount; ++type) {
        const YString name(YControlTypeNames[type]);
        // The minimal size is settled first because the default size below falls back on it.
        ControlSize& minimal = minimalSizes[type];
        minimal.x =
            static_cast<int32_t>(minimals.GetAttribute(Suffixed(name, "x"), YString::FromInt(dx)).ToInt64());
        minimal.y =
            static_cast<int32_t>(minimals.GetAttribute(Suffixed(name, "y"), YString::FromInt(dy)).ToInt64());
        ControlSize& size = defaultSizes[type];
        // A type without its own default takes the larger of its minimal and the general minimal,
        // and the result is then scaled. With a minimal x of 20, a general minimal of 12 and
        // resizeX 1.5, the default becomes 20 * 1.5 = 30. The minimal size itself stays unscaled
        // at 20.
        size.x =
            Truncate(static_cast<double>(static_cast<int32_t>(
                         defaults.GetAttribute(Suffixed(name, "x"), YString::FromInt(std::max(minimal.x, mx)))
                             .ToInt64())) *
                     resizeX);
        size.y =
            Truncate(static_cast<double>(static_cast<int32_t>(
                         defaults.GetAttribute(Suffixed(name, "y"), YString::FromInt(std::max(minimal.y, my)))
                             .ToInt64())) *
                     resizeY);
    }

    // Every metric is read afresh before the loop further down scales it, so parsing the same
    // definition again does not multiply the factors up.
    for (size_t i = 0; i < MetricCount; ++i) {
        metrics[i] = ReadInteger(root, YString(YStyleMetricNames[i]), "0");
    }
    // Taken before the metrics are scaled, so this is the icon size as the definition gives it.
    const int32_t checkBoxIcon = metrics[static_cast<size_t>(YStyleMetric::CheckBoxIconSize)];
    // A check box is at least as wide as its icon in both tables, and a negative height becomes 0.
    for (auto* table : {&defaultSizes, &minimalSizes}) {
        ControlSize& size = (*table)[CheckBoxType];
        size.x = std::max(size.x, checkBoxIcon);
        size.y = std::max(size.y, 0);
    }
    for (size_t i = 0; i < MetricCount; ++i) {
        if (MetricScaling[i] != Scaling::None) {
            // A metric of 8 marked Scaling::X becomes 16 with resizeX 2, whatever resizeY is;
            // those marked None keep the value read.
            metrics[i] = Truncate(metrics[i] * (MetricScaling[i] == Scaling::X ? resizeX : resizeY));
        }
    }
}

void YBaseStyle::ReadColorTables(const YXmlItem& root)
{
    // A missing "colors" reads as an empty one, so its colours then fail as missing attributes.
    const YXmlItem empty;
    const YXmlItem* colorItem = root.FindSubItem("colors");
    const YXmlItem& colorSource = colorItem != nullptr ? *colorItem : empty;
    for (size_t i = 0; i < ColorCount; ++i) {
        colors[i] = YColor::ParseHex(colorSource.GetRequiredAttribute(YString(YStdColorNames[i])));
    }
    // A factor the definition leaves out is 1, which changes no opacity in GetStateFactor.
    disabledFactor = static_cast<float>(ReadNumber(colorSource, "disabledalpha", "1.000000"));
    focusedFactor = static_cast<float>(ReadNumber(colorSource, "focusedalpha", "1.000000"));
    highlightedFactor = static_cast<float>(ReadNumber(colorSource, "highlightedalpha", "1.000000"));
    clickedFactor = static_cast<float>(ReadNumber(colorSource, "clickedalpha", "1.000000"));

    const YXmlItem* renderingItem = root.FindSubItem("contentrendering");
    for (size_t type = 0; type < ControlTypeCount; ++type) {
        // A missing "contentrendering", or a type without a child in it, reads from the empty
        // item, so every table entry is written and none keeps a value from an earlier definition.
        const YXmlItem* child =
            renderingItem != nullptr ? renderingItem->FindSubItem(YControlTypeNames[type]) : nullptr;
        const YXmlItem& source = child != nullptr ? *child : empty;
        contentRendering[type].invert = static_cast<int8_t>(ReadInteger(source, "invert", "-1"));
        // The fallback here is 100, not the 255 the structure starts with. The cast keeps the low
        // eight bits, so a text of 256 would give 0.
        contentRendering[type].textShadowAlpha =
            static_cast<uint8_t>(ReadInteger(source, "textshadowalpha", "100"));
    }
}

const YXmlItem& YBaseStyle::FindFontElement(const YXmlItem& fonts, YStdFont font, float& scale)
{
    scale = 1.0f;
    if (font == YStdFont::Large4) {
        if (const YXmlItem* large4 = fonts.FindSubItem(YStdFontNames[static_cast<size_t>(font)])) {
            return *large4;
        }
        // With no "large4", the lookup below turns to "large3", which is then required: if that is
        // missing too, the call throws.
        scale = 3.0f;
        font = YStdFont::Large3;
    }
    return *fonts.GetRequiredSubItem(YStdFontNames[static_cast<size_t>(font)]);
}

void YBaseStyle::ReadFontLengths(const YXmlItem& item, float scale, float defaultHeight, float defaultWidth,
                                 float& height, float& width) const
{
    // An attribute that is absent or empty gives the fallback, while a text of "0" counts as a
    // real length of zero.
    const auto length = [&](const char* name, float fallback) {
        const YString text = item.GetAttribute(YString(name), YString());
        return text.IsEmpty() ? fallback : static_cast<float>(text.ToDouble());
    };
    // The scale and the style's factor apply to whichever length was chosen: a "height" of 10 with
    // scale 3 and resizeY 1.5 gives 45.
    height = static_cast<float>(length("height", defaultHeight) * scale * resizeY);
    width = static_cast<float>(length("width", defaultWidth) * scale * resizeX);
}
