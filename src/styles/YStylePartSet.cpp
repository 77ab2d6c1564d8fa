#include "styles/YStylePartSet.h"

#include <string>

#include "xml/YXmlItem.h"

namespace {

// Each reader keeps the value it is given when the element does not set the attribute.
void ReadInteger(const YXmlItem& element, const char* name, int32_t& value)
{
    value = static_cast<int32_t>(element.GetAttribute(YString(name), YString::FromInt(value)).ToInt64());
}

void ReadByte(const YXmlItem& element, const char* name, uint8_t& value)
{
    int32_t wide = value;
    ReadInteger(element, name, wide);
    value = static_cast<uint8_t>(wide);
}

double ReadNumber(const YXmlItem& element, const char* name, const char* fallback)
{
    return element.GetAttribute(YString(name), YString(fallback)).ToDouble();
}

void ReadColor(const YXmlItem& element, const char* name, YColor& value)
{
    value = YColor::ParseHex(element.GetAttribute(YString(name), value.ToHexText()));
}

void ReadFill(const YXmlItem& element, const char* name, YBitmapFill& value)
{
    value = static_cast<YBitmapFill>(YParseBitmapFill(
        element.GetAttribute(YString(name), YString(YBitmapFillNames[static_cast<size_t>(value)]))));
}

void ReadInheritedImage(const YXmlItem& element, YStyleImage& image)
{
    image.id = element.GetAttribute("id", image.id);
    ReadInteger(element, "minw", image.minWidth);
    ReadInteger(element, "minh", image.minHeight);
    ReadInteger(element, "hcorner", image.hCorner);
    ReadInteger(element, "vcorner", image.vCorner);
    ReadFill(element, "fill", image.fill);
    ReadFill(element, "hfill", image.hFill);
    ReadFill(element, "vfill", image.vFill);
    for (size_t i = 0; i < image.changeColorToMain.size(); ++i) {
        const std::string name = "changecolortomain" + std::to_string(i);
        ReadByte(element, name.c_str(), image.changeColorToMain[i]);
    }
    ReadByte(element, "colorizewithsaturation", image.colorizeWithSaturation);
}

void ReadInheritedPart(const YXmlItem& element, YStylePart& part)
{
    ReadInteger(element, "width", part.width);
    ReadInteger(element, "height", part.height);
    ReadByte(element, "minimalsizebycorners", part.minimalSizeByCorners);
    ReadInteger(element, "cornersize", part.cornerSize);
    part.op = static_cast<YColorOp>(
        YParseColorOp(element.GetAttribute("op", YString(YColorOpNames[static_cast<size_t>(part.op)]))));
    ReadByte(element, "alpha", part.alpha);
    ReadColor(element, "color", part.color);
    ReadColor(element, "rectanglecolor", part.rectangleColor);
    ReadInteger(element, "rectangleborderx", part.rectangleBorderX);
    ReadInteger(element, "rectanglebordery", part.rectangleBorderY);
    ReadInteger(element, "gradient", part.gradient);
    ReadInheritedImage(element, part.imageDefaults);
}

} // namespace

void YStyleImage::Read(const YXmlItem& element)
{
    ReadInheritedImage(element, *this);
    id = element.GetRequiredAttribute("id");
    changeContrast = ReadNumber(element, "changecontrast", "1");
    changeBrightness = ReadNumber(element, "changebrightness", "0");
    changeSaturation = ReadNumber(element, "changesaturation", "0");
    multiplySaturation = ReadNumber(element, "multiplysaturation", "1");
    if (minWidth <= 2 * hCorner) {
        minWidth = 2 * hCorner + 1;
    }
    if (minHeight <= 2 * vCorner) {
        minHeight = 2 * vCorner + 1;
    }
}

void YStylePart::Read(const YXmlItem& element)
{
    ReadInheritedPart(element, *this);
    images.clear();
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        const YXmlItem* child = element.GetSubItem(i);
        if (YString::CompareNoCase(child->GetName(), YString("image")) == 0) {
            YStyleImage image = imageDefaults;
            image.Read(*child);
            images.push_back(std::move(image));
        }
    }
}

const char* const YStylePartSet::StateNames[StateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                           "clicked", "clickedhl", "disabled"};

void YStylePartSet::Read(const YXmlItem& element)
{
    static const char* const alphaNames[StateCount] = {"normalalpha",    "focusedalpha", "hlalpha",
                                                       "focusedhlalpha", "clickedalpha", "clickedhlalpha",
                                                       "disabledalpha"};
    for (size_t i = 0; i < StateCount; ++i) {
        alphas[i] = 255;
        ReadByte(element, alphaNames[i], alphas[i]);
    }
    borderX = borderY = contentOffsetX = contentOffsetY = 0;
    ReadInteger(element, "borderx", borderX);
    ReadInteger(element, "bordery", borderY);
    ReadInteger(element, "contentoffsetx", contentOffsetX);
    ReadInteger(element, "contentoffsety", contentOffsetY);
    YStylePart defaults;
    ReadInheritedPart(element, defaults);
    element.GetRequiredSubItem(StateNames[0]);
    for (size_t i = 0; i < StateCount; ++i) {
        states[i].reset();
        if (const YXmlItem* state = element.FindSubItem(StateNames[i])) {
            YStylePart part = defaults;
            part.Read(*state);
            states[i] = std::move(part);
        }
    }
}
