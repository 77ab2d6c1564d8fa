/*
 * Creates a top-level window through the base control and, on request, turns it into a captionless
 * window with a gradient header docked at its top.
 */
#include "controls/YWindow.h"

#include "controls/ControlsTexts.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YPanelGradient.h"
#include "core/YEnumNames.h"

YWindow::YWindow(YControl* owner, const YString& id, const YString& caption, int32_t windowKind)
    : YControl(nullptr, id)
{
    CreateTopLevelWindow(owner, caption, windowKind, YPoint{0, 0}, YWindowSize{1, 1}, 0);
}

YPanelGradientBlack* YWindow::AddGradientHeader(const YContent& content)
{
    // The tree lock is held for writing until the return, so the header, its layout, the caption
    // change and the border appear to other holders of the lock as one step.
    YERWLockGuard writing(GetTreeLock(), YERWLock::ModeWrite);
    auto* header = new YPanelGradientBlack(this, YString(ControlsTexts::GradientHeaderId), content, true);
    header->SetFont(static_cast<int32_t>(YStdFont::Large3));
    (new YLayoutTop(this))->AddControl(header);
    SetCaptionType(0);
    dragByCaption = false;
    windowBorders = true;
    new YLayoutOccupyBorder(this, 10, 10, 10, 10);
    return header;
}
