// The textured style: the base style's tables plus the images of every control kind, read from the
// style file's definition per draw state. The style file is the built-in one until the settings
// choose one from the textured styles folder.
#pragma once

#include <array>
#include <cstdint>

#include "styles/YBaseStyle.h"
#include "styles/YStyleControlSets.h"
#include "windowing/YBitmap.h"

class YTexturedStyle : public YBaseStyle
{
public:
    struct Frame
    {
        int32_t borderX = 0;
        int32_t borderY = 0;
        int32_t contentOffsetX = 0;
        int32_t contentOffsetY = 0;
    };

    // The caption row of captioned controls (styles/YTexturedStyleCaption.h).
    class ControlCaptionInstance;
    class SpecialCaptionButtonTag;

    YTexturedStyle();
    ~YTexturedStyle() override;

    void GetDescription(YStyleDescription& description) override;
    // The override, else "YTexturedStyles" in the user's data folder when it exists, else the one in
    // the shared data folder.
    YString GetStylesDirectory() override;
    // Opens the style file the "Style" setting names (with the folder's fallbacks), then the base
    // style's settings; the caller parses the definition afterwards.
    void LoadSettings(YXmlItem& settings) override;
    // The base style's settings and the current style name.
    void SaveSettings(YXmlItem& settings) override;
    // The base style's tables, the renderer, then the control blocks in order, each raising its
    // control type's sizes to its natural size, and last the frame table.
    void ParseDefinition(YWindows* windows) override;

    // The caption's height, plus its top border unless the window borders are flagged.
    int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool windowBorders) override;
    void GetFrameSize(int32_t controlType, bool inner, int32_t& x, int32_t& y) override;
    // The caption set of a captioned control type; none for the others.
    const YStyleCaptionSet* GetCaptionSet(int32_t controlType) const noexcept;

    // A tracker asking for its value button: both are that button's rectangle (empty when it shows
    // none); a rotator: both are the whole control; else the base style's. Then both move by the
    // type's content offset.
    void GetRectangles(YControl* control, YRect& client, YRect& inner) override;
    // The base style's, and a tracker asking for its value button as wide as the button with its
    // widest text beside the least track.
    void GetMinimalContentSize(YControl* control, int32_t& width, int32_t& height) override;
    // The background of the control's type in the control's draw state, in its own coordinates.
    void DrawControl(YControl* control, YDrawer& drawer) override;
    // A focused control whose type has no focused look of its own gets the plain controls' focus
    // ring, or a frame in the highlight colour when they have none.
    void DrawFocusMark(YControl* control, YDrawer& drawer) override;
    // A pressed button or caption button moves its content by its set's content move.
    void AdjustContentRectangle(YControl* control, YRect& rectangle) override;
    // The tracker's normalised value at x, not clamped; 0 on a tracker with no room for its track.
    double GetTrackerValueAt(YControl* control, int32_t x) override;
    // The value button at the tracker's right end, taking its room out of the track; empty when it
    // shows none.
    void GetTrackerValueButtonRectangle(YRect& rectangle, YControl* control) override;
    // Both hand the arrow length of the bar's set to the scroll bar's own mouse geometry.
    bool ScrollBarMouseEvent(YControl* control, YSystemEvent& event) override;
    YStdCursor GetScrollBarCursor(YControl* control, int32_t x, int32_t y) override;
    void DrawItemCheckBox(YControl* control, YDrawer& drawer, int32_t state, const YRect& rectangle) override;
    void DrawItemBackground(YControl* control, YDrawer& drawer, const YRect& rectangle, int32_t itemFlags,
                            bool drawSelector) override;
    void DrawTreeNodeButton(YControl* control, YDrawer& drawer, const YRect& rectangle, bool open) override;
    void DrawTreeLine(YControl* control, YDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                      int32_t y2) override;
    void DrawTabSetItem(YDrawer& drawer, const YRect& rectangle, bool selected) override;
    void DrawMenuBarItem(YDrawer& drawer, const YRect& rectangle, bool selected, bool enabled) override;
    void DrawSplitter(YDrawer& drawer, const YRect& rectangle, int32_t orientation, bool dragging) override;

    // The caption's height and frame; the caption row's button control of a caption button; the
    // caption row made or updated at each geometry update, and removed when the control leaves.
    void GetCaptionExtent(YControl* control, YObject*& record, int32_t& height) override;
    YControl* GetCaptionButtonControl(YControl* control, YObject* captionButton) override;
    void AttachControl(YControl* control) override;
    void DetachControl(YControl* control) override;
    // The caption's text in the caption band, centred when the caption asks and the text fits.
    void DrawCaptionText(YControl* control, YDrawer& drawer, const YStyleCaption& caption, uint8_t drawState);

    // The textured configuration window over the owner; whether the style was changed through it.
    uint8_t ShowConfiguration(YControl* owner) override;

    const YString& GetCurrentStyleName() const noexcept { return m_currentName; }
    // Only for putting back the name of a style file that is loaded again.
    void SetCurrentStyleName(const YString& name) { m_currentName = name; }
    const YString& GetDefaultStyleName() const noexcept { return m_defaultName; }

    // The records, filled by the definition reader.
    YStyleCaptionSet window;
    YStyleCaptionSet panel;
    YStyleCaptionSet control;
    YStyleCaptionSet edit;
    YStyleCaptionSet menu;
    YStyleButtonSet button;
    YStyleButtonSet captionButton;
    YStyleCheckBoxSet checkBox;
    YStyleCheckBoxSet radioButton;
    YStyleValueBarSet tracker;
    YStyleValueBarSet progressBar;
    YStyleDialSet rotator;
    YStyleDialSet knob;
    YStyleScrollBarSet hScrollBar;
    YStyleScrollBarSet vScrollBar;
    YStyleItemBarSet tabSet;
    YStyleItemBarSet menuBar;
    std::array<YBitmap, 3> itemCheckBoxIcons; // on, off, grayed
    uint8_t itemCheckBoxAlpha = 255;
    YStylePartSet listSelector;
    YStylePartSet listSelectedItem;
    YStylePartSet menuSelector;
    YStylePartSet menuSelectedItem;
    YColor treeLineColor{};
    YColor treeFillColor{};
    int32_t treeParentCrossOffset = 3;
    YStylePartSet splitterVertical;
    YStylePartSet splitterHorizontal;
    std::array<Frame, ControlTypeCount> frames{};

private:
    void ReadControlBlocks(const YXmlItem& root);
    void ReadDial(const YXmlItem& root, YStyleDialSet& dial, const char* name, const char* context);
    void FillFrameTable();

    // The usable width of a tracker: less its value button when it shows one.
    int32_t GetTrackerWidth(YControl* control) const;
    void DrawCaptionSet(YControl* control, YDrawer& drawer, const YStyleCaptionSet& set, uint8_t drawState);
    void DrawResizeGrip(YControl* control, YDrawer& drawer, uint8_t drawState);
    void DrawCheckBox(YControl* control, YDrawer& drawer, const YRect& rectangle, uint8_t drawState);
    void DrawDial(YControl* control, YDrawer& drawer, const YStyleDialSet& dial, uint8_t drawState);
    void DrawScrollBar(YControl* control, YDrawer& drawer, const YStyleScrollBarSet& bar, uint8_t drawState);
    const YStyleScrollBarSet& GetScrollBarSet(const YControl* control) const noexcept;
    // The part set the type's background is drawn with; null for types the controls draw alone.
    const YStylePartSet* GetBackgroundSet(YControl* control) const;

    YString m_currentName;
    YString m_defaultName;
};
