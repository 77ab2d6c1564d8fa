// A bar and a centred percentage showing how far a long operation has come. Its range and position
// may be set from worker threads: each change takes the window's tree lock for writing.
#pragma once

#include <cstdint>

#include "controls/YControl.h"
#include "styles/YStyledControlQueries.h"

class YProgressBar : public YControl, public YProgressBarQueries
{
public:
    YProgressBar(YControl* parent, const YString& id, double minimum, double maximum);

    // Both setters repaint the whole bar when the shown percentage changes, else only the columns
    // between the old and the new end of the bar, and nothing when neither moves: workers report
    // far more often than a bar of a few hundred columns can show.
    void SetRange(double minimum, double maximum, double position);
    void SetPosition(double value);
    // SetPosition, answering the new relative position (one lock where a caller needs both).
    double MoveTo(double value);
    // The new position.
    double Advance(double delta);
    // The value's place in the range, unclamped; 1 when the range is empty.
    double GetRelativePosition(double value);
    double GetRelativeCurrentPosition() override;
    double GetMinimum();
    double GetMaximum();
    void GetRange(double& minimum, double& maximum);
    double GetPosition();
    // The percentage shown for a relative position, rounded half up.
    static int32_t ToPercent(double relative) noexcept;

    void GetAdaptDirections(uint8_t& directions) override;
    // Its kind, description and usage lines for help pages.
    void Describe(YXmlItem& item) override;
    bool ProvidesOwnHelp() override;
    void Paint(YDrawer& drawer) override;
    void LoadFromXml(YXmlItem& item) override;

private:
    double RelativeUnlocked(double value) const noexcept;
    // Under the lock: what a move from one relative position to another repaints (the whole bar
    // or the columns the end crossed); false when nothing drawn changes.
    bool FindChange(double before, double after, YRect& changed) const noexcept;
    // Repaints what FindChange found, once the write lock is gone.
    void InvalidateChange(const YRect& changed);

    double m_minimum;
    double m_maximum;
    double m_position;
};
