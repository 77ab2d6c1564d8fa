// Gradient panels: statics drawn over a vertical two-colour gradient with optional edge lines. The
// dark one, with white text, is the header strip of the installer's windows; a press on a panel
// posts its notification, like a link.
#pragma once

#include <array>
#include <cstdint>

#include "controls/YStatic.h"

class YPanelGradient : public YStatic
{
public:
    // Edges of the line arrays.
    static constexpr size_t EdgeLeft = 0;
    static constexpr size_t EdgeRight = 1;
    static constexpr size_t EdgeTop = 2;
    static constexpr size_t EdgeBottom = 3;

    YPanelGradient(YControl* parent, const YString& id, const YContent& content);

    // Edge lines, the gradient over what they leave, then the content.
    void Paint(YDrawer& drawer) override;
    // A left-button press calls OnPressed and is still reported as not handled.
    bool OnEvent(YSystemEvent& event) override;
    // The link cursor, unless the panel defers to its parent.
    YStdCursor GetCursorType(int32_t x, int32_t y, YCursor*& cursor) override;
    // Posts the panel's notification.
    virtual void OnPressed();

    // YStdColor ids; the own colours replace them when their alpha is not 0.
    int32_t topColorId = static_cast<int32_t>(YStdColor::Light);
    int32_t bottomColorId = static_cast<int32_t>(YStdColor::Dark);
    YColor ownTopColor{};
    YColor ownBottomColor{};
    // One-pixel lines along the edges by YStdColor id; -1 draws none.
    std::array<int32_t, 4> lineColorIds{-1, -1, -1, -1};
    // Brightness factors of the style colours.
    float topFactor = 1.0f;
    float bottomFactor = 1.0f;
    std::array<float, 4> lineFactors{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The style colour of the id for the draw state, red, green and blue times the factor.
    YColor FactoredColor(int32_t id, float factor);
};

// The dark header strip: dark grey to black whatever the style, with white text.
class YPanelGradientBlack : public YPanelGradient
{
public:
    // With margins, the content gets own margins of 8 and 8.
    YPanelGradientBlack(YControl* parent, const YString& id, const YContent& content, bool margins);
};
