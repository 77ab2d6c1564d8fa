// Alternatives of which one is shown at a time, all measured as the largest, so the host keeps its
// size whichever is shown.
#pragma once

#include "controls/YLayout.h"

class YLayoutSwitch : public YLayout
{
public:
    using YLayout::YLayout;

    // Shows the control and hides the others (all of them for null or a control not listed),
    // without the layout and repaint each visibility change would ask for; with relayout the host
    // is laid out once afterwards.
    void Select(YControl* control, bool relayout);
    // Places the first visible control and answers what lies beside or below it.
    YRect Place(YControl* host, const YRect& rectangle) override;
    void ComputeSize(YControl* host, YSizeAccumulators& sizes, const SizeComputer& computer) override;
    uint8_t GetAdaptFlags() override;
};
