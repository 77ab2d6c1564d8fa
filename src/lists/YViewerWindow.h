// The read-only viewer window: one content in a scrolled view that fits itself to the content, and
// an OK button. The help viewers are built on it.
#pragma once

#include <cstdint>

#include "controls/YContent.h"
#include "controls/YWindow.h"
#include "widgets/YButton.h"

class YViewer;

class YViewerWindow : public YWindow
{
public:
    // An empty title gives "Information".
    YViewerWindow(YControl* owner, const YString& id, const YContent& content, const YString& title,
                  int32_t windowKind);

    YViewer* GetViewer() const noexcept { return m_viewer; }
    const YButtonRow& GetButtonRow() const noexcept { return m_buttons; }

private:
    YViewer* m_viewer = nullptr;
    YButtonRow m_buttons;
};
