// The one operator step that calls out: the Color operation's hue replacement (two HSV conversions
// and one back per pixel).
#include "raster/YColorBlender.h"

uint32_t YBlend::HueReplaced(uint32_t pixel, uint32_t color) noexcept
{
    uint8_t hue, unusedS, unusedV;
    YColor::FromWord(color).GetHSV(hue, unusedS, unusedV);
    uint8_t unusedH, saturation, value;
    const YColor destination = YColor::FromWord(pixel);
    destination.GetHSV(unusedH, saturation, value);
    YColor result = destination;
    result.SetHSV(hue, saturation, value);
    return result.ToWord();
}
