// The kitchen-sink window of tests/fixtures/windows/kitchensink.xml as the offscreen and the X11
// tests build it, and the state no comparison of its pictures may depend on.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "controls/YWindow.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "xml/YXmlItem.h"

namespace kitchensink {

inline std::string ReadFixture()
{
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/windows/kitchensink.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The size the fixture gives the window: its minimal size under the default style.
constexpr int32_t Width = 1280;
constexpr int32_t Height = 943;

// The window system gives a top-level window its first rectangle; its state file may move it.
inline std::unique_ptr<YWindow> Build(YXmlItem& document)
{
    auto window = std::make_unique<YWindow>(nullptr, YString(), "Kitchen sink", 1);
    window->LoadFromXml(document);
    window->SetWindowRectangle(YRect{0, 0, Width - 1, Height - 1});
    return window;
}

template <typename T> T* Get(YControl& window, const char* id)
{
    return dynamic_cast<T*>(walktest::FindById(window, YString(id)));
}

// Focus, hover, caret and selection are no window state: the focus goes to the first button and
// every edit loses its selection, with the caret at the start. The pointer is parked by the caller.
inline void Neutralize(YControl& window)
{
    Get<YButton>(window, "okbutton")->SetFocus();
    for (const char* id : {"name", "notes"}) {
        Get<YEdit>(window, id)->SetSelection(0, 0);
    }
}

} // namespace kitchensink
