// A zoomed window into a continuous range of real numbers: a scroll bar moves the visible part and up
// to three buttons zoom in, zoom out and go back to the whole range. Every change the user makes is
// posted as a notification; owners read the start and size, or let the zoomer write them into
// variables of their own.
#pragma once

#include <cstdint>

#include "controls/YControl.h"

class YButton;
class YScrollBar;

class YZoomer : public YControl
{
public:
    // Button bits.
    static constexpr int32_t ZoomInButton = 0x01;
    static constexpr int32_t ZoomOutButton = 0x02;
    static constexpr int32_t DefaultButton = 0x04;
    // The scroll bar's fixed integer range is 0 .. BarRange.
    static constexpr int32_t BarRange = 1073741823;

    // The whole range 0 .. 1 shown; no children until the element is loaded.
    YZoomer(YControl* parent, const YString& id);
    // The whole range minimum .. maximum shown, with its bar of the orientation (YScrollBar's) and
    // the buttons the bits select.
    YZoomer(YControl* parent, const YString& id, int32_t orientation, double minimum, double maximum,
            int32_t buttons, double minimalSize);

    // The common attributes, "vertical" (missing: vertical), "mmin", "mmax", "minpagesize",
    // "pagesize" and "position"; then the bar and all three buttons.
    void LoadFromXml(YXmlItem& item) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    // "mmin", "mmax", "pos" and "pagesize": the range and the visible part, with twelve digits.
    void SaveState(YXmlItem& item) override;
    // The four values (missing or not finite: the current ones) together, without a notification.
    void LoadState(YXmlItem& item) override;

    // Brings size and start back inside the range, then the bar, the buttons and the targets follow;
    // with notify the change is posted and the repaint target repainted.
    void UpdateScrollBar(bool notify);
    // About the centre.
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    // About a point of the range, which keeps its place on the screen.
    void ZoomInAt(double x, bool notify);
    void ZoomOutAt(double x, bool notify);
    void ZoomToDefault(bool notify);
    // The visible size as a part of the whole range, about the centre.
    void SetZoomRatio(double ratio, bool notify);
    // Nothing happens when the value is the current one. SetSize of the visible part stands beside
    // the control's own SetSize of its pixels.
    using YControl::SetSize;
    void SetStart(double start, bool notify);
    void SetSize(double size, bool notify);
    void SetAll(double fullMinimum, double fullMaximum, double start, double size, bool notify);

    double GetStart();
    double GetSize();
    double GetFullMinimum();
    double GetFullMaximum();
    double GetMinimalSize();
    // Variables that receive the start and the end of the visible part now and after every update
    // (null: none); they must outlive the zoomer.
    void SetTargets(double* start, double* end);
    // Repainted after every notified update (null: none).
    void SetRepaintTarget(YControl* control);

    YScrollBar* GetScrollBar() const noexcept { return m_scrollBar; }
    YButton* GetZoomInButton() const noexcept { return m_zoomInButton; }
    YButton* GetZoomOutButton() const noexcept { return m_zoomOutButton; }
    YButton* GetDefaultButton() const noexcept { return m_defaultButton; }

    // Handlers of the bar and the buttons.
    void OnScrollBar(YOnNotifyParams& params);
    void OnZoomInButton(YOnClickParams& params);
    void OnZoomOutButton(YOnClickParams& params);
    void OnZoomDefaultButton(YOnClickParams& params);

private:
    // The bar and the buttons of the bits, in the order default, zoom out, zoom in.
    void BuildChildren(int32_t orientation, int32_t buttons);
    YButton* AddButton(const char* id, YStdIcon icon, void (YZoomer::*handler)(YOnClickParams&), bool beside);

    YScrollBar* m_scrollBar = nullptr;
    YButton* m_zoomInButton = nullptr;
    YButton* m_zoomOutButton = nullptr;
    YButton* m_defaultButton = nullptr;
    double m_fullMinimum = 0.0;
    double m_fullMaximum = 1.0;
    double m_minimalSize = 0.1;
    double m_start = 0.0;
    double m_size = 1.0;
    double* m_startTarget = nullptr;
    double* m_endTarget = nullptr;
    YControl* m_repaintTarget = nullptr;
    double m_zoomFactor = 0.8;
    double m_stepFraction = 0.15;
};
