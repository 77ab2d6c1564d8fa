// Helpers of the default style's tests: text colours as the style gives them for a draw state, and
// their contrast.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/YException.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"

namespace defaultstyletest {

constexpr uint8_t Enabled = 1;
constexpr uint8_t Focused = 2;
constexpr uint8_t Hovered = 4;
constexpr uint8_t Pressed = 8;

// A text colour in a draw state: its alpha scaled by the state factors, its value inverted on request.
inline YColor StateTextColor(const YTexturedStyle& style, uint8_t state, bool inverted, YColor base)
{
    float factor = (state & Enabled) != 0 ? 1.0f : style.disabledFactor;
    factor *= (state & Focused) != 0 ? style.focusedFactor : 1.0f;
    factor *= (state & Hovered) != 0 ? style.highlightedFactor : 1.0f;
    factor *= (state & Pressed) != 0 ? style.clickedFactor : 1.0f;
    YColor color = base;
    color.a = static_cast<uint8_t>(std::clamp(color.a * factor, 0.0f, 255.0f));
    if (inverted) {
        uint8_t h = 0;
        uint8_t s = 0;
        uint8_t v = 0;
        color.GetHSV(h, s, v);
        color.SetHSV(h, s, static_cast<uint8_t>(255 - v));
    }
    return color;
}

// The relative luminance of a colour (its alpha plays no part) and the contrast ratio of two, as
// the common accessibility measure of text contrast defines them.
inline double Luminance(YColor c)
{
    const auto channel = [](uint8_t value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double Contrast(YColor a, YColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A standard colour of an uninverted control: red, green and blue take a third of their value from
// the text colour.
inline YColor StandardColor(const YTexturedStyle& style, YStdColor id)
{
    YColor color = style.colors[static_cast<int32_t>(id)];
    if (id >= YStdColor::Red) {
        const YColor text = style.colors[0];
        uint8_t h = 0;
        uint8_t s = 0;
        uint8_t v = 0;
        color.GetHSV(h, s, v);
        color.SetHSV(h, s, static_cast<uint8_t>(2 * v / 3 + std::max({text.r, text.g, text.b}) / 3));
    }
    return color;
}

// The built-in default style, read from the built-in resource library as the program reads it; the
// library holds the style's images and must outlive it.
inline void LoadBuiltinStyle(YResourceLibrary& library, YTexturedStyle& style)
{
    YMemoryStream memory;
    memory.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
    library.LoadFromMemory(memory);
    style.LoadResourceFile(library.FindResource("ystyle").OpenContent());
    style.ParseDefinition(nullptr);
}

// The built-in default style with its library, parsed; the message of a failed parse is kept.
class BuiltinStyle
{
public:
    BuiltinStyle()
    {
        try {
            LoadBuiltinStyle(library, style);
        } catch (const YException& e) {
            parseFailure = e.GetMessage().ToStdUtf8();
        }
    }

    YResourceLibrary library;
    YTexturedStyle style;
    // Empty when the definition parsed.
    std::string parseFailure;
};

} // namespace defaultstyletest
