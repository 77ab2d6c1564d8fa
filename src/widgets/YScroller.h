// Scrolled containers: a scroller shows a container larger than itself and moves it under two scroll
// bars; a viewer is a scroller that shows one read-only rich or plain text, wrapped, and can size
// itself to a shape that suits the screen.
#pragma once

#include <cstdint>

#include "controls/YControl.h"

class YContainer;
class YScrollBar;
class YStaticMultiLine;

class YScroller : public YControl
{
public:
    // Bar flags.
    static constexpr uint8_t HorizontalBar = 0x01;
    static constexpr uint8_t VerticalBar = 0x02;

    YScroller(YControl* parent, const YString& id, uint8_t barFlags, int32_t type);

    // The common attributes, then "hscrollbar" and "vscrollbar" (non-zero: shown).
    void LoadFromXml(YXmlItem& item) override;
    // Along an axis without a bar the container's minimal extent; along one with a bar nothing, so
    // the scroller may be smaller than what it shows.
    void GetMinimalContentSize(int32_t& width, int32_t& height) override;
    void GetAdaptDirections(uint8_t& directions) override;
    // The bars' ranges follow the container's minimal size against the area the bars leave, and
    // the container is moved by their positions.
    void UpdateGeometry() override;
    // The container's minimal size again, then a new layout.
    void Actualise() override;
    // The wheel scrolls through the vertical bar.
    bool OnEvent(YSystemEvent& event) override;
    // Page Up, Page Down, Home or End pressed or let go: the keys that move a scrolled text in a
    // window whose arrows stay with the focus.
    static bool IsScrollKey(const YSystemEvent& event);

    YScrollBar* GetHorizontalScrollBar() const noexcept { return m_horizontalBar; }
    YScrollBar* GetVerticalScrollBar() const noexcept { return m_verticalBar; }
    // What is scrolled: children go in here.
    YContainer* GetContainer() const noexcept { return m_container; }

private:
    void OnBarChanged(YOnNotifyParams& params);
    // One axis of the container: its extent and offset for the area's extent and its minimal one.
    static void PlaceAlong(YScrollBar& bar, int32_t area, int32_t minimal, int32_t& extent, int32_t& offset);

    YScrollBar* m_verticalBar = nullptr;
    YScrollBar* m_horizontalBar = nullptr;
    YContainer* m_container = nullptr;
};

class YViewer : public YScroller
{
public:
    // With auto size the text takes a shape near the screen's, at most half the work area each way.
    YViewer(YControl* parent, const YString& id, const YContent& content, bool autoSize);

    YStaticMultiLine* GetStatic() const noexcept { return m_static; }

private:
    void FitToScreen();

    YStaticMultiLine* m_static = nullptr;
};
