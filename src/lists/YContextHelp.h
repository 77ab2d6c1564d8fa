// The help viewer of the context help: a viewer window "help" at least 400 pixels wide that keeps no
// window state, with or without the button that opens the help as a page in the web browser. The
// context help itself is YWindows::ShowContextHelp, reached through YControl::ShowContextHelp.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "core/YString.h"

class YControl;

// What the context help of a control shows: the control it describes (the control itself, or its
// first ancestor that does not take its parent's help) and the rich text, the help markup's tag sets
// first; the text is empty when there is no help to show.
struct YContextHelpText
{
    YControl* target = nullptr;
    YString text;
};
// Mode 0 from F1, 1 from the help button.
YContextHelpText YBuildContextHelp(int32_t mode, YControl* control);

// An empty title gives "Information".
void YShowHelpViewer(const YContent& content, YControl* owner, const YString& title);
// True when the user chose "View in web browser".
bool YShowHelpViewerWithBrowserButton(const YContent& content, YControl* owner, const YString& title);
