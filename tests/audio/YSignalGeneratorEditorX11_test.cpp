// The signal generator editor on the X11 window system of the test program's own Xvfb server, driven
// from outside with xdotool: a right click on the viewer opens the shape menu, a click on a shape
// sets it, recomputes the waveform and tells the host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditor.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "support/DefaultStyleWindowTest.h"
#include "windowing/X11TestSupport.h"

namespace {

class HostCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

class GeneratorEditorX11 : public x11test::X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped()) {
            return;
        }
        Start();
    }
    void TearDown() override
    {
        window.reset();
        X11Test::TearDown();
    }
    void ClickAt(const YPoint& point, const char* button)
    {
        Tool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", button});
    }

    std::unique_ptr<YSignalGenerator> generator = std::make_unique<YSignalGenerator>();
    std::unique_ptr<defaultwindowtest::Window> window;
};

TEST_F(GeneratorEditorX11, AShapeChosenFromTheViewersMenuReachesTheWaveformAndTheHost)
{
    window = std::make_unique<defaultwindowtest::Window>(520, 300, "generator");
    YSignalGeneratorHolder holder(generator.get());
    auto* editor = new YSignalGeneratorEditor(window.get(), YString("editor"), &holder, 0, 0);
    window->SetClientControl(editor);
    HostCounter host;
    editor->OnNotify.Connect(&host, &HostCounter::OnNotify);
    window->ComputeMinimalSizes();
    ShowAndWait(*window);

    YSignalGeneratorViewer& viewer = *editor->GetViewer();
    ClickAt(YPoint{window->x + viewer.originX + viewer.width / 2, window->y + viewer.originY + viewer.height / 2},
            "3");
    ASSERT_TRUE(PumpUntil(window.get(), [&] {
        return editor->GetShapeMenu() != nullptr && WasPresentedMapped(editor->GetShapeMenu());
    })) << "the shape menu never showed";

    ClickAt(menutest::ItemPoint(*editor->GetShapeMenu(), 9), "1");
    ASSERT_TRUE(PumpUntil(window.get(), [&] { return generator->Shape == 9.0 && host.count > 0; }))
        << "shape " << generator->Shape << ", host told " << host.count << " times";
    auto reference = std::make_unique<YSignalGenerator>();
    reference->Shape = 9.0;
    reference->ComputeWaveform();
    EXPECT_EQ(std::vector<float>(generator->Waveform, generator->Waveform + 256),
              std::vector<float>(reference->Waveform, reference->Waveform + 256));
    EXPECT_DOUBLE_EQ(editor->GetShapeValue().GetValue(), 9.0);
}

} // namespace
