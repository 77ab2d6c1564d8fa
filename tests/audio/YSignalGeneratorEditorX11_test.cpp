// The signal generator editor on the X11 window system of the test program's own Xvfb server, driven
// from outside with xdotool: a right click on the viewer opens the shape menu, a click on a shape
// sets it, recomputes the waveform and tells the host; and the road of one edit, from the custom
// shape's Edit button through a point dragged in the modal envelope editor to the repainted viewer
// on the screen and a preset stored through the caption buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/GeneratorEditorTestSupport.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditor.h"
#include "io/FileSystemTestSupport.h"
#include "io/YMessageService.h"
#include "io/YResourceLibrary.h"
#include "lists/MenuTestSupport.h"
#include "lists/YMenu.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetButtons.h"
#include "presets/YPresetWindow.h"
#include "styles/DefaultStyleTestSupport.h"
#include "styles/YTexturedStyle.h"
#include "styles/YTexturedStyleCaption.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "windowing/YStepEngine.h"

// Xlib after our headers: its macros would reach them.
#include "windowing/X11TestSupport.h"

namespace {

class HostCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

// Clicks where another program's user would.
class GeneratorX11Test : public x11test::X11Test
{
protected:
    void ClickAt(const YPoint& point, const char* button = "1")
    {
        Tool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", button});
    }
};

class GeneratorEditorX11 : public GeneratorX11Test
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
    ClickAt(
        YPoint{window->x + viewer.originX + viewer.width / 2, window->y + viewer.originY + viewer.height / 2},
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

// ---- The road of one edit -------------------------------------------------------------------

namespace T = AudioTexts::GeneratorEditor;
using fstest::S;

// The editor over a host's generator under the default style, whose caption carries the preset
// buttons; a step engine drives the test thread's loops, the modal envelope editor's run included.
class RoadOfOneEditX11 : public GeneratorX11Test, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto ownStyle = std::make_unique<YTexturedStyle>();
        defaultstyletest::LoadBuiltinStyle(library, *ownStyle);
        Start(true, std::move(ownStyle));
        steps = std::make_unique<YStepEngine>(system->GetCore());
        system->GetCore().SetIdleHook(steps.get());
    }
    void TearDown() override
    {
        if (steps != nullptr) {
            for (const std::string& failure : steps->GetFailures()) {
                ADD_FAILURE() << failure;
            }
        }
        // The generator's preset window goes with it, before the windows object.
        window.reset();
        generator.reset();
        X11Test::TearDown();
    }

    void Open()
    {
        generatoreditortest::PrepareCustomShape(*generator, lock);
        window = std::make_unique<defaultwindowtest::Window>(560, 340, "generator");
        editor = new YSignalGeneratorEditor(window.get(), YString("editor"), &holder, 0, 0);
        // A host that gives the editor a caption shows its preset buttons there.
        editor->SetCaption(YString("Signal"), static_cast<int32_t>(YCaptionType::Normal));
        window->SetClientControl(editor);
        editor->OnNotify.Connect(&host, &generatoreditortest::HostListener::OnNotify);
        window->ComputeMinimalSizes();
        ParkPointer();
        ShowAndWait(*window);
    }

    // The middle of the control on the screen.
    static YPoint Centre(const YControl& control, const YControl& window)
    {
        return YPoint{window.x + control.originX + control.width / 2,
                      window.y + control.originY + control.height / 2};
    }
    // What the X server shows of the viewer in the picture, above the envelope editor's place: the
    // editor opens in the middle of the screen, over the window's lower right.
    std::vector<uint32_t> Viewer(const YBitmap& picture)
    {
        return generatoreditortest::ViewerPixels(picture, *editor->GetViewer(), editorTop - window->y);
    }
    std::vector<uint32_t> ViewerOnScreen() { return Viewer(ReadScreen(*window)); }
    // Clicks are taken again once the input deadline of a window just hidden has passed.
    bool TakesInput()
    {
        return PumpUntil(window.get(), [] { return YGetWindows()->IsInputTimeoutOver(); });
    }
    // The button control that the style made for the editor's caption button of this name.
    YButton* CaptionButton(const char* name)
    {
        YCaptionButton* button = generatoreditortest::FindCaptionButton(*editor, name);
        auto* tag = button == nullptr
                        ? nullptr
                        : dynamic_cast<YTexturedStyle::SpecialCaptionButtonTag*>(
                              button->tags.Get(YTexturedStyle::ControlCaptionInstance::SpecialTag));
        return tag != nullptr ? tag->button : nullptr;
    }

    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    // Outlives the windows object, which deletes the style.
    YResourceLibrary library;
    std::unique_ptr<YSignalGenerator> generator = std::make_unique<YSignalGenerator>();
    YSignalGeneratorHolder holder{generator.get()};
    generatoreditortest::CountingLock lock;
    generatoreditortest::HostListener host{lock};
    std::unique_ptr<YStepEngine> steps;
    std::unique_ptr<defaultwindowtest::Window> window;
    YSignalGeneratorEditor* editor = nullptr;
    int32_t editorTop = 0;
};

TEST_P(RoadOfOneEditX11, ADraggedEnvelopePointReachesTheWaveformTheScreenAndTheHost)
{
    const bool ok = GetParam();
    Open();
    const std::vector<float> before = generatoreditortest::Waveform(*generator);
    const YBitmap pictureBefore = ReadScreen(*window);
    std::vector<uint32_t> viewerBefore;

    // While the envelope editor's modal run holds the test thread, its idle steps drag the middle
    // point down with xdotool, wait for the recomputed waveform on the screen and close the editor.
    YEnvelopeEditor* shown = nullptr;
    std::vector<float> edited;
    std::vector<uint32_t> viewerEdited;
    const auto screen = [&](double x, double y) {
        YEnvelopeGraph& graph = shown->GetGraph();
        YGraphEditor* plot = shown->GetGraphEditor();
        return YPoint{shown->x + plot->originX + YRoundPixel(graph.ValueToPixelX(x)),
                      shown->y + plot->originY + YRoundPixel(graph.ValueToPixelY(y))};
    };
    // PumpUntil's tick wakes the modal run too, so the conditions are looked at again meanwhile.
    constexpr uint32_t Limit = 30000;
    steps->AddSteps(
        std::this_thread::get_id(), "test",
        {{"the envelope editor shown",
          [&] {
              shown = generatoreditortest::ShownEnvelopeEditor();
              return shown != nullptr && WasPresentedMapped(shown) &&
                     shown->GetGraphEditor()->plot.GetWidth() > 10 && YGetWindows()->IsInputTimeoutOver();
          },
          [&] {
              editorTop = shown->y;
              viewerBefore = Viewer(pictureBefore);
              ASSERT_GT(viewerBefore.size(), 1000u) << "the viewer lies above the envelope editor";
              // Down and to the left: the period's peak moves, whatever the viewer's scale.
              const YPoint from = screen(0.5, 0.9);
              const YPoint to = screen(0.25, 0.3);
              std::vector<std::string> drag{"mousemove", std::to_string(from.x), std::to_string(from.y),
                                            "mousedown", "1"};
              for (int32_t i = 1; i <= 6; ++i) {
                  drag.insert(drag.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / 6),
                                           std::to_string(from.y + (to.y - from.y) * i / 6)});
              }
              drag.insert(drag.end(), {"mouseup", "1"});
              Tool(drag);
          },
          Limit},
         {"the waveform recomputed and the viewer repainted",
          [&] {
              if (generatoreditortest::Waveform(*generator) == before) {
                  return false;
              }
              viewerEdited = ViewerOnScreen();
              return viewerEdited != viewerBefore;
          },
          [&] {
              edited = generatoreditortest::Waveform(*generator);
              const YButtonRow row = shown->GetButtonRow();
              ClickAt(Centre(ok ? *row.first : *row.second, *shown));
          },
          Limit}});
    ClickAt(Centre(*walktest::FindById(*editor, YString(T::EditId)), *window));
    ASSERT_TRUE(PumpUntil(window.get(), [&] {
        return steps->IsDone() && generatoreditortest::ShownEnvelopeEditor() == nullptr;
    })) << "the envelope editor's run never ended";

    ASSERT_FALSE(edited.empty());
    EXPECT_NE(edited, before) << "the drag recomputed the waveform while the editor was open";
    EXPECT_GE(host.count, 1) << "the editor's notify event reached the host";
    EXPECT_EQ(host.freeLock, host.count) << "after the generator's lock was released";
    if (!ok) {
        EXPECT_DOUBLE_EQ(generator->Envelope.points[1]->X, 0.5) << "Cancel restores the envelope";
        EXPECT_DOUBLE_EQ(generator->Envelope.points[1]->Y, 0.9) << "Cancel restores the envelope";
        EXPECT_EQ(generatoreditortest::Waveform(*generator), before) << "and the waveform follows it back";
        EXPECT_TRUE(PumpUntil(window.get(), [&] { return ViewerOnScreen() == viewerBefore; }))
            << "the viewer shows the period as it was";
        return;
    }
    EXPECT_LT(generator->Envelope.points[1]->X, 0.4);
    EXPECT_LT(generator->Envelope.points[1]->Y, 0.8);
    EXPECT_EQ(generatoreditortest::Waveform(*generator), edited) << "OK keeps the edited waveform";
    EXPECT_TRUE(PumpUntil(window.get(), [&] { return ViewerOnScreen() == viewerEdited; }))
        << "the viewer shows the new period";

    // Presets, then Add in the preset window: the name is asked through the message service.
    ASSERT_TRUE(TakesInput());
    YButton* presets = CaptionButton(PresetTexts::PresetButtonId);
    ASSERT_NE(presets, nullptr);
    ClickAt(Centre(*presets, *window));
    auto& manager = generator->PresetManager;
    ASSERT_TRUE(PumpUntil(window.get(), [&] {
        return manager.presetWindow != nullptr && WasPresentedMapped(manager.presetWindow);
    })) << "the preset window never showed";
    YControl* add = generatoreditortest::PresetAddButton(manager);
    ASSERT_NE(add, nullptr);
    responder.QueueText(YString("Edited"));
    ClickAt(Centre(*add, *manager.presetWindow));
    const std::string path = S(manager.GetPresetFilePath());
    std::string file;
    ASSERT_TRUE(PumpUntil(window.get(), [&] {
        file = std::filesystem::exists(path) ? fstest::ReadText(path) : std::string();
        return file.find("<preset") != std::string::npos;
    })) << "no preset stored";
    EXPECT_EQ(S(manager.GetPresetFileName()), "YSignalGeneratorpresets.xml");
    EXPECT_EQ(path.rfind(sandbox.Path(), 0), 0u) << "inside the sandbox: " << path;
    const size_t preset = file.find("<preset");
    const size_t text = file.find_first_not_of(" \t\r\n", file.find('>', preset) + 1);
    EXPECT_EQ(file.substr(text, 4), "78DA") << "a compressed preset: " << file;
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, RoadOfOneEditX11, ::testing::Values(false, true));

} // namespace
