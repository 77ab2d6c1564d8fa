// The renderer of the styles: every control with a type of its own keeps a bitmap of its own
// rendering (its background and its own drawing, never its children). Invalidating a part of an
// untyped control marks it in the nearest typed ancestor; rendering repaints the dirty part on the
// ancestor's pixels and copies it into the window's backing bitmap.
#pragma once

#include <cstdint>

#include "windowing/YRenderer.h"

class YRenderer_YBitmap : public YRenderer
{
public:
    // The tag under which a control's bitmap sits, owned.
    static constexpr uint32_t ControlBitmapTag = 0x5043424D;

    void Configure(const void* value) override { m_configuration = value; }
    void OnGeometryChanged(YControl* control) override;
    // Also marks the part in the nearest typed ancestor, clipped to what it shows, when the control
    // has no type of its own.
    bool Invalidate(YControl* control, const YRect& rectangle) override;
    void Render(YControl* control, const YRect& rectangle) override;
    // A style drawer without a target.
    YDrawer* CreateDrawer(YControl* control) override;
    void ReleaseDrawer(YDrawer* drawer) override;
    void UpdateBitmap(YBitmap* bitmap) override;
    void CreateBitmap(YBitmap* bitmap, int32_t width, int32_t height) override;
    void ReleaseControlBitmap(YControl* control) override;
    void DropControlBitmap(YControl* control) override;

    // Grows the control's dirty rectangle; false when the rectangle lay inside it already.
    static bool MarkDirty(YControl* control, const YRect& rectangle);
    // The control's bitmap at its current size, made opaque black the first time.
    static YBitmap& EnsureControlBitmap(YControl* control);
    static YBitmap* GetControlBitmap(const YControl* control) noexcept;

    const void* GetConfiguration() const noexcept { return m_configuration; }
    // Copied into every painting drawer: false leaves all shapes to the software rasteriser.
    bool systemShapes = false;
    // A parentless control that is not a window gets an opaque black background.
    bool clearTopLevel = true;

private:
    const void* m_configuration = nullptr;
};
