#include "controls/YWindow.h"

YWindow::YWindow(YControl* owner, const YString& id, const YString& caption, int32_t windowKind)
    : YControl(nullptr, id)
{
    CreateTopLevelWindow(owner, caption, windowKind, YPoint{0, 0}, YWindowSize{1, 1}, 0);
}
