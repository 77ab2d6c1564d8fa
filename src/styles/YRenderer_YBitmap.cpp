/*
 * Paints each typed control into a bitmap held in the control's tags and copies the painted part
 * to the window. Invalidate only records dirty rectangles; Render does the painting later,
 * starting from the pixels of the nearest typed ancestor. It copies whatever the ancestor's bitmap
 * holds at that moment, so ancestors have to be rendered before the controls inside them.
 */
#include "styles/YRenderer_YBitmap.h"

#include <algorithm>
#include <memory>

#include "controls/YControl.h"
#include "raster/YDrawerToYBitmap.h"
#include "raster/YRectangleRaster.h"
#include "styles/YDrawerUsingStyle.h"
#include "windowing/YBitmap.h"
#include "windowing/YWindowSystem.h"
#include "windowing/YWindows.h"

namespace {

constexpr YColor OpaqueBlack = YColor::FromWord(0xFF000000);
// The tag kind under which the control's tags take over the bitmap.
constexpr int32_t OwnedKind = 2;

bool Untyped(const YControl* control)
{
    return control->controlType == static_cast<int32_t>(YControlType::Empty);
}

// The nearest typed ancestor, with (x, y) moved from the control's parent into its coordinates.
YControl* TypedAncestor(YControl* control, int32_t& x, int32_t& y)
{
    // Each untyped parent passed over adds its own offset: (3, 4) inside an untyped parent at (10,
    // 5) becomes (13, 9) in the typed one above it. On a null result x and y have been moved as
    // well and mean nothing to the caller.
    for (YControl* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (!Untyped(parent)) {
            return parent;
        }
        x += parent->ComputeParentX();
        y += parent->ComputeParentY();
    }
    return nullptr;
}

} // namespace

// Nothing to do: EnsureControlBitmap takes the control's size anew at each render.
void YRenderer_YBitmap::OnGeometryChanged(YControl*) {}

bool YRenderer_YBitmap::MarkDirty(YControl* control, const YRect& rectangle)
{
    return control->AddPendingRectangle(rectangle);
}

bool YRenderer_YBitmap::Invalidate(YControl* control, const YRect& rectangle)
{
    // A rectangle that adds nothing to the pending one stops here, and the ancestor is not marked
    // again.
    if (!MarkDirty(control, rectangle)) {
        return false;
    }
    if (!Untyped(control)) {
        return true;
    }
    int32_t x = control->ComputeParentX();
    int32_t y = control->ComputeParentY();
    if (YControl* ancestor = TypedAncestor(control, x, y)) {
        YRect moved{x + rectangle.left, y + rectangle.top, x + rectangle.right, y + rectangle.bottom};
        const YRect& shown = ancestor->visibleRect;
        // Edges are inclusive. A part from 80 to 129 in an ancestor that shows up to 99 is cut to
        // 80 to 99.
        moved = YRect{std::max(moved.left, shown.left), std::max(moved.top, shown.top),
                      std::min(moved.right, shown.right), std::min(moved.bottom, shown.bottom)};
        MarkDirty(ancestor, moved);
    }
    return true;
}

YBitmap* YRenderer_YBitmap::GetControlBitmap(const YControl* control) noexcept
{
    return static_cast<YBitmap*>(control->tags.Get(ControlBitmapTag));
}

YBitmap& YRenderer_YBitmap::EnsureControlBitmap(YControl* control)
{
    const int32_t width = control->GetEffectiveWidth();
    const int32_t height = control->GetEffectiveHeight();
    if (YBitmap* existing = GetControlBitmap(control)) {
        // Called at each use so that the bitmap follows the control's size; the object stays the
        // same, so its tag remains valid.
        existing->Create(width, height, true);
        return *existing;
    }
    auto bitmap = std::make_unique<YBitmap>();
    bitmap->Create(width, height, true);
    YRaster::FillRectangleDirect(*bitmap, YRect{0, 0, width - 1, height - 1}, OpaqueBlack);
    // The tags take the bitmap before release gives it up, so it has an owner even if Set throws.
    control->tags.Set(ControlBitmapTag, OwnedKind, bitmap.get());
    return *bitmap.release();
}

void YRenderer_YBitmap::Render(YControl* control, const YRect& rectangle)
{
    if (Untyped(control)) {
        return;
    }
    YBitmap& bitmap = EnsureControlBitmap(control);
    bitmap.SetClipRectangle(rectangle);
    if (control->GetParent() != nullptr) {
        // The corner of the part, moved up through the parents, becomes the source position in the
        // ancestor's bitmap.
        int32_t x = control->ComputeParentX() + rectangle.left;
        int32_t y = control->ComputeParentY() + rectangle.top;
        if (YControl* ancestor = TypedAncestor(control, x, y)) {
            if (const YBitmap* background = GetControlBitmap(ancestor)) {
                bitmap.CopyRectangleFrom(rectangle, *background, x, y);
            }
        }
    } else if (control->controlType != static_cast<int32_t>(YControlType::Window) && clearTopLevel) {
        YRaster::FillRectangleDirect(bitmap, rectangle, OpaqueBlack);
    }
    {
        // The block ends the drawer's life before the bitmap is copied to the window.
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(control, control->GetStyle());
        drawer.SetTarget(&bitmap);
        drawer.SetSystemShapes(systemShapes);
        bitmap.SetClipRectangle(rectangle);
        control->PaintBackground(drawer);
        // A collapsed control still gets its background and its focus mark.
        if (!control->collapsed) {
            control->Paint(drawer);
        }
        if (YStyle* style = control->GetStyle()) {
            style->DrawFocusMark(control, drawer);
        }
        bitmap.ResetClipRectangle();
    }
    YWindows* windows = YGetWindows();
    YDrawer* window =
        windows != nullptr ? windows->GetWindowSystem()->GetWindowDrawer(control->GetWindow()) : nullptr;
    if (window == nullptr) {
        return;
    }
    // The bitmap starts at the control's corner, the window's at its own: with originX 100, a part
    // starting at 5 lands at 105.
    const int32_t wx = control->originX;
    const int32_t wy = control->originY;
    window->BitBlt(
        YRect{wx + rectangle.left, wy + rectangle.top, wx + rectangle.right, wy + rectangle.bottom}, &bitmap,
        rectangle.left, rectangle.top, 255, YColorOp::Copy);
}

YDrawer* YRenderer_YBitmap::CreateDrawer(YControl* control)
{
    // The control's own style wins over that of the windows object; with neither, the drawer
    // answers from its base class. The caller gives the drawer back through ReleaseDrawer, which
    // deletes it.
    YStyle* style = control != nullptr ? control->GetStyle() : nullptr;
    if (style == nullptr) {
        if (YWindows* windows = YGetWindows()) {
            style = windows->GetStyle();
        }
    }
    return new YDrawerUsingStyle<YDrawerToYBitmap>(control, style);
}

void YRenderer_YBitmap::ReleaseDrawer(YDrawer* drawer)
{
    delete drawer;
}

void YRenderer_YBitmap::UpdateBitmap(YBitmap* bitmap)
{
    YDrawerToYBitmap::UpdateBitmap(bitmap);
}

void YRenderer_YBitmap::CreateBitmap(YBitmap* bitmap, int32_t width, int32_t height)
{
    YDrawerToYBitmap::CreateBitmap(bitmap, width, height);
}

void YRenderer_YBitmap::ReleaseControlBitmap(YControl* control)
{
    DropControlBitmap(control);
}

void YRenderer_YBitmap::DropControlBitmap(YControl* control)
{
    // The tags own the bitmap, so pointers from GetControlBitmap must not be used after this.
    control->tags.Remove(ControlBitmapTag);
}
