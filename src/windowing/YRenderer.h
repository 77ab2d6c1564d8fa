// The renderer interface of the control tree: how a style draws controls, keeps their renderings and
// brings them to the window. The bitmap renderer implements it; tests record what it is asked.
#pragma once

#include <cstdint>

#include "core/YLock.h"
#include "core/YObject.h"
#include "windowing/YGeometry.h"

class YBitmap;
class YControl;
class YDrawer;

class YRenderer : public YObject
{
public:
    ~YRenderer() override = default;

    // Keeps a value of the style definition.
    virtual void Configure(const void* value) = 0;
    // The control's placement changed.
    virtual void OnGeometryChanged(YControl* control) = 0;
    // Marks the rectangle (control coordinates) dirty; false when it was dirty already. Called under
    // the renderer lock.
    virtual bool Invalidate(YControl* control, const YRect& rectangle) = 0;
    // Repaints that part of the control into its window.
    virtual void Render(YControl* control, const YRect& rectangle) = 0;
    virtual YDrawer* CreateDrawer(YControl* control) = 0;
    virtual void ReleaseDrawer(YDrawer* drawer) = 0;
    virtual void UpdateBitmap(YBitmap* bitmap) = 0;
    virtual void CreateBitmap(YBitmap* bitmap, int32_t width, int32_t height) = 0;
    // Two entries with one body: what the renderer keeps for the control goes; the control's
    // destructor calls the second.
    virtual void ReleaseControlBitmap(YControl* control) = 0;
    virtual void DropControlBitmap(YControl* control) = 0;
};

// The global renderer lock: dirty rectangles are marked and collected under it. Innermost after the
// paint lock and the control-tree lock.
YLock& YRendererLock() noexcept;
