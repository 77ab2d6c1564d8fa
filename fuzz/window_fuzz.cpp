// Fuzz target: a window built from arbitrary bytes as XML by the control loader under the built-in
// default style on the offscreen display, then laid out, shown and painted. A definition that
// cannot be built must end in a clear error; whatever was built before it is still laid out and
// painted. The system folders (and so window-state files) lie in a sandbox of the process.
#include <cstddef>
#include <cstdint>

#include "controls/YWindow.h"
#include "core/YException.h"
#include "support/DefaultStyleWindows.h"
#include "support/SystemSandbox.h"
#include "windowing/YBitmap.h"

#include "XmlFuzz.h"

namespace {

constexpr int64_t LargestPaintedWindow = int64_t{1} << 26;

// Made once: the style and the windows object are the same for every input.
struct Process
{
    // Made before the windows object: window-state files stay in the sandbox.
    SystemSandbox sandbox;
    defaultwindowtest::OffscreenWindows windows{"WindowFuzz"};
};

defaultwindowtest::OffscreenWindows& GetWindows()
{
    // Never destroyed: the process ends with libFuzzer's exit.
    static Process* process = new Process();
    return process->windows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXmlItem document;
    if (!LoadFuzzXml(data, size, document))
        return 0;
    defaultwindowtest::OffscreenWindows& windows = GetWindows();
    {
        YWindow window(nullptr, YString(), "Fuzz", 1);
        try {
            window.LoadFromXml(document);
        } catch (const YException&) {
            // A clear error is a valid answer; what was built stays and is shown below.
        }
        try {
            window.SetWindowRectangle(YRect{0, 0, 319, 239});
            window.Show(nullptr);
            // A window as large as its definition asks may need gigabytes of backing bitmap;
            // beyond about 8000 x 8000 pixels the run's memory budget ends the search, not a fault.
            if (int64_t{window.width} * window.height <= LargestPaintedWindow) {
                windows.Settle();
                YBitmap image;
                windows.system->CaptureWindowImage(&window, image);
            }
        } catch (const YException&) {
        }
    }
    windows.Settle();
    return 0;
}
