// The engine's display fields over statics and progress bars.
#include "installer_ui/YControlInstallViews.h"

#include "controls/YStatic.h"
#include "installer_ui/WindowTexts.h"
#include "widgets/YProgressBar.h"

void YStaticInstallText::SetText(const YString& text)
{
    // A long path ends with an ellipsis where the line ends.
    control->SetContent(windowtexts::ShortenedLine(text));
}

void YProgressBarInstallView::SetProgress(double minimum, double maximum, double value)
{
    control->SetRange(minimum, maximum, value);
}

void YItemShareInstallView::SetProgress(double minimum, double maximum, double value)
{
    // An item without bytes to write is whole at once.
    const double share = maximum > minimum ? (value - minimum) / (maximum - minimum) : 1.0;
    control->SetPosition(itemsDone + share);
}
