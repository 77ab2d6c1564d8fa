// A direction edited on a circle: a unit vector of two doubles, shown as a radius that the user
// turns by pressing and dragging.
#pragma once

#include <cstdint>

#include "controls/YControl.h"
#include "xml/YValueRef.h"

struct YVector2D
{
    double x = 0.0;
    double y = 0.0;

    // Scaled to length 1; the zero vector stays as it is.
    YVector2D& Normalize() noexcept;
    bool operator==(const YVector2D& other) const noexcept = default;
};

class YVector2DEditor : public YControl
{
public:
    // Bit of derivedFlags: y grows upwards.
    static constexpr uint8_t YUp = 0x01;

    // Without a value the editor starts at (1, 0).
    YVector2DEditor(YControl* parent, const YString& id, const YValueRef<YVector2D>& reference);

    // Binds an outside vector, takes a carried one (a change below 1e-20 in both coordinates is
    // none), or (empty) returns to the own vector; the vector in use is then normalised.
    void SetValue(const YValueRef<YVector2D>& reference);
    YVector2D GetValue();
    bool IsValueSet();
    void SetYUp(bool up);
    bool IsYUp() const noexcept { return (derivedFlags & YUp) != 0; }
    // The direction from the centre to the window point; posts the notification.
    void SetFromPoint(int32_t x, int32_t y);

    void LoadFromXml(YXmlItem& item) override;
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void Paint(YDrawer& drawer) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    bool OnEvent(YSystemEvent& event) override;
    void SaveState(YXmlItem& item) override;
    void LoadState(YXmlItem& item) override;

private:
    YVector2D m_ownValue{1.0, 0.0};
    YVector2D* m_value = &m_ownValue;
    bool m_valueSet = false;
};
