// The style interface: everything a control asks of its style — colours, fonts, standard images,
// cursors, metrics, frames, captions, default and minimal sizes, scaling — and the drawing of control
// backgrounds and control pieces. The styles implement it; the operations stand in slot order.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YEnumNames.h"
#include "core/YString.h"
#include "windowing/YColor.h"
#include "windowing/YEventTarget.h"
#include "windowing/YGeometry.h"
#include "windowing/YRenderer.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YCursor;
class YDrawer;
class YFont;
class YStream;
class YWindows;
class YXmlItem;
struct YSystemEvent;

// What a style says of itself.
struct YStyleDescription
{
    int32_t kind = 0;
    uint8_t flag = 0;
    YString className;
    YString description;
    YString attribution;
};

class YStyle : public YEventTarget
{
public:
    YStyle();
    // Releases the renderer, then the event-target part disconnects the style's handlers.
    ~YStyle() override;

    virtual void GetDescription(YStyleDescription& description) = 0;
    virtual void LoadResourceFile(YStream& stream) = 0;
    virtual void SaveDefinition(YStream& stream) = 0;
    // The override when set, else "YStyles" in the shared data folder.
    virtual YString GetStylesDirectory();
    virtual void LoadSettings(YXmlItem& settings);
    virtual void SaveSettings(YXmlItem& settings);
    // Binds the style to the windows object; a style with a definition also builds its tables.
    virtual void ParseDefinition(YWindows* windows);
    // Runs the style's configuration window; 0 here.
    virtual uint8_t ShowConfiguration(YControl* owner);

    // The state argument is the control's draw-state byte (1 enabled, 2 focused, 4 hovered,
    // 8 pressed).
    virtual YBitmap* GetStdIcon(YStdIcon index, YControl* control, uint8_t state) = 0;
    virtual YBitmap* GetStdBitmap(YStdBitmap index, YControl* control, uint8_t state) = 0;
    virtual YFont* GetFont(YStdFont index, YControl* control, uint8_t state) = 0;
    virtual YCursor* GetCursor(YStdCursor index, YControl* control, uint8_t state) = 0;
    // The standard colour with the state's alpha, into out; answers out.
    virtual YColor& GetColor(YColor& out, YStdColor index, YControl* control, uint8_t state) = 0;
    virtual int32_t GetMetric(int32_t index) = 0;
    // 255 here.
    virtual uint8_t GetTextShadowAlpha(YControl* control);
    // Moves the rectangle's top below the control's caption.
    virtual void ApplyCaptionToRectangle(YControl* control, YRect& rectangle) = 0;
    // The length with twice the frame added or taken away (heights when vertical).
    virtual int32_t AddFrame(YControl* control, bool vertical, int32_t length) = 0;
    virtual int32_t SubtractFrame(YControl* control, bool vertical, int32_t length) = 0;
    // The client rectangle and the inner area in the control's own coordinates.
    virtual void GetRectangles(YControl* control, YRect& client, YRect& inner) = 0;
    // Own coordinates.
    virtual bool IsPointInside(YControl* control, int32_t x, int32_t y) = 0;
    virtual bool IsInCaption(YControl* control, int32_t x, int32_t y) = 0;
    virtual void GetMinimalContentSize(YControl* control, int32_t& width, int32_t& height) = 0;
    virtual void GetDefaultControlSize(YControl* control, int32_t& width, int32_t& height) = 0;
    // The height the control takes while collapsed, with the caption record that draws it.
    virtual void GetCaptionExtent(YControl* control, YObject*& record, int32_t& height) = 0;
    virtual YControl* GetCaptionButtonControl(YControl* control, YObject* captionButton) = 0;
    // Unchanged here.
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    // The outer size of a client size: frame and caption added.
    virtual void ContentToControlSize(YControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                      int32_t& outerHeight, bool inner) = 0;
    virtual void AttachControl(YControl* control) = 0;
    virtual bool PreviewEvent(YControl* control, YSystemEvent& event) = 0;
    // The style's renderer; null while it has none.
    virtual YRenderer* GetRenderer(YControl* control);
    virtual void DrawControl(YControl* control, YDrawer& drawer) = 0;
    // Drawn over the control's own painting, so that a focused control shows where the keys go;
    // nothing here.
    virtual void DrawFocusMark(YControl* control, YDrawer& drawer);
    virtual void DetachControl(YControl* control) = 0;
    // Leaves the mask empty here.
    virtual void GetWindowShape(YControl* window, YAlphaMask& mask);
    virtual void AdjustContentRectangle(YControl* control, YRect& rectangle) = 0;
    virtual double GetTrackerValueAt(YControl* control, int32_t x) = 0;
    virtual void GetTrackerValueButtonRectangle(YRect& rectangle, YControl* control) = 0;
    virtual bool ScrollBarMouseEvent(YControl* control, YSystemEvent& event) = 0;
    virtual YStdCursor GetScrollBarCursor(YControl* control, int32_t x, int32_t y) = 0;
    virtual void DrawItemCheckBox(YControl* control, YDrawer& drawer, int32_t state,
                                  const YRect& rectangle) = 0;
    virtual void DrawItemBackground(YControl* control, YDrawer& drawer, const YRect& rectangle,
                                    int32_t itemFlags, bool drawSelector) = 0;
    virtual void DrawTreeNodeButton(YControl* control, YDrawer& drawer, const YRect& rectangle,
                                    bool open) = 0;
    virtual void DrawTreeLine(YControl* control, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2) = 0;
    virtual void DrawTabSetItem(YDrawer& drawer, const YRect& rectangle, bool selected) = 0;
    virtual void DrawMenuBarItem(YDrawer& drawer, const YRect& rectangle, bool selected, bool enabled) = 0;
    virtual void DrawSplitter(YDrawer& drawer, const YRect& rectangle, int32_t orientation,
                              bool dragging) = 0;

    YWindows* GetWindows() const noexcept { return m_windows; }
    void SetStylesDirectoryOverride(const YString& folder) { m_stylesDirectory = folder; }

protected:
    std::unique_ptr<YRenderer> m_renderer;
    YWindows* m_windows = nullptr;
    YString m_stylesDirectory;
};
