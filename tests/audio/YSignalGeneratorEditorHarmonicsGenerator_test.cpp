// The harmonics generator window on the offscreen display: its parameter rows by value-control
// kind, the Random seed button, the position mark, the reload of a saved sample file and what
// reaches a stand-in for the editor that owns it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/GeneratorWindowTest.h"
#include "audio/GraphTestSupport.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditorHarmonicsGenerator.h"
#include "core/YRandom.h"
#include "core/YSettings.h"
#include "io/StreamTestSupport.h"
#include "io/YMessageService.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YDrawerUsingStyle.h"
#include "styles/YTexturedStyle.h"
#include "lists/YFileDialog.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/DrawingTestSupport.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YValueControls.h"
#include "xml/YStorable.h"

namespace {

using audiotest::Samples;
using audiotest::Wav;
using streamtest::WriteFile;

// Converts UTF-8 test strings, paths among them, to YString.
YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// Stands in for the signal generator editor: counts its notifications and the parameter changes
// the window forwards to it.
class StandInOwner : public YEventTarget, public YSignalGeneratorHarmonicsOwner
{
public:
    StandInOwner() : editor(nullptr, Y("StandInEditor"))
    {
        editor.OnNotify.Connect(this, &StandInOwner::OnEditorNotify);
        parameters.Connect(this, &StandInOwner::OnParameter);
    }

    YControl& GetEditorControl() override { return editor; }
    YEvent<YOnNotifyParams>& GetParameterEvent() override { return parameters; }

    void OnEditorNotify(YOnNotifyParams&) { ++notifications; }
    void OnParameter(YOnNotifyParams&) { ++parameterChanges; }

    // The window raises its notifications on this control, so it has to live as long as any window
    // made with this owner.
    YControl editor;
    YEvent<YOnNotifyParams> parameters;
    int32_t notifications = 0;
    int32_t parameterChanges = 0;
};

// Counts regenerations through the generator's status: every one writes the log.
class HarmonicsWindow : public audiotest::GeneratorWindowTest<YSignalGeneratorEditorHarmonicsGenerator>
{
protected:
    ~HarmonicsWindow() override
    {
        // The window refers to the owner, which is destroyed before the base class's members, so
        // the window is released first.
        window.reset();
        // The reload cap is static and would carry over into later tests, so the normal limit is
        // put back even after a test that never changed it.
        YSignalGeneratorEditorHarmonicsGenerator::SetReloadCapForTesting(YSettings::MaxReloadedAudioFileBytes);
    }

    // Opens a window over the fixture's generator. A sample path set beforehand is picked up on
    // opening. Kind 0 makes trackers and 1 makes knobs; the test with 7 shows that an unknown kind
    // leaves the parameter rows out.
    YSignalGeneratorEditorHarmonicsGenerator& Make(int32_t kind = 0)
    {
        // The old window is gone before the new one is built, so two windows never share the
        // generator and the owner.
        window.reset();
        window = std::make_unique<YSignalGeneratorEditorHarmonicsGenerator>(&generator, &owner, kind);
        Open(*window);
        // Drops what opening raised, so that tests count only their own actions.
        owner.notifications = 0;
        owner.parameterChanges = 0;
        return *window;
    }
    std::string WriteTone(const std::string& name, int frames)
    {
        std::vector<int64_t> tone;
        for (int i = 0; i < frames; ++i) {
            // A square wave of 50 frames up and 50 down. At 44100 frames a second the period of
            // 100 frames is 441 Hz, and 4000 frames hold 40 whole periods.
            tone.push_back((i % 100 < 50 ? 1 : -1) * 12000);
        }
        WriteFile(Path(name), Wav(1, 1, 44100, 16, Samples(tone, 2)));
        return Path(name);
    }

    StandInOwner owner;
};

TEST_F(HarmonicsWindow, RandomSeedStoresTheNextValueOfTheSharedSequenceAndRegenerates)
{
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    const uint64_t start = 0x0123456789abcdefull;
    // The sequence is shared by the whole program. Setting it to a known state makes the next
    // values predictable, and doing so after Make keeps any draws during opening out of the
    // result.
    YRandomState64.Set(start);

    harmonics.GetNewSeedButton()->Click(0, 0);
    Drain();
    // Advance computes the step without touching the shared state. The new state and the value
    // drawn are the same number, so the seed and the state are both compared with it.
    const uint64_t first = YRandom64::Advance(start);
    EXPECT_EQ(static_cast<uint64_t>(generator.Harmonics.Seed), first);
    EXPECT_EQ(YRandomState64.Get(), first);
    EXPECT_EQ(owner.notifications, 1) << "the owner repaints and notifies once";

    harmonics.GetNewSeedButton()->Click(0, 0);
    Drain();
    EXPECT_EQ(static_cast<uint64_t>(generator.Harmonics.Seed), YRandom64::Advance(first));
    // Makes sure that the two seeds differ; otherwise the check above would also pass if the
    // second click had done nothing.
    EXPECT_NE(YRandom64::Advance(first), first);
    EXPECT_EQ(owner.notifications, 2);
    EXPECT_EQ(harmonics.GetLog()->GetText().ToStdUtf8(), generator.Harmonics.Status.ToStdUtf8());
    EXPECT_EQ(owner.parameterChanges, 0) << "the seed is no parameter row";
}

TEST_F(HarmonicsWindow, RegenerateShowsTheStatusBindsThePeriodAndTellsTheOwner)
{
    // A marker that the regeneration has to overwrite. Without it, the comparison of log and
    // status could pass on text left from before.
    generator.Harmonics.Status = Y("stale");
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    harmonics.Regenerate();
    Drain();
    EXPECT_NE(generator.Harmonics.Status.ToStdUtf8(), "stale");
    EXPECT_EQ(harmonics.GetLog()->GetText().ToStdUtf8(), generator.Harmonics.Status.ToStdUtf8());
    // The image refers to the generator's own buffer by address, so a later regeneration changes
    // what it shows.
    EXPECT_EQ(harmonics.GetPeriodImage().audio, &generator.Harmonics.Period);
    EXPECT_EQ(owner.notifications, 1);
}

// The period cut from a loaded square wave, redrawn by a regeneration and painted in the graph
// test style.
TEST_F(HarmonicsWindow, RegenerateRedrawsTheAnalysedPeriod)
{
    // One second of the 441 Hz square wave. The path and the position are set before the window is
    // made, since opening reloads the file and the regeneration then cuts its period at a quarter
    // of it.
    generator.Harmonics.SampleFilePath = Y(WriteTone("square.wav", 44100));
    generator.Harmonics.SamplePosition = 0.25;
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    harmonics.Regenerate();
    Drain();
    // Stops before the drawing if the analysis found no period, and prints the status, which tells
    // more than a picture that differs.
    ASSERT_GT(generator.Harmonics.Period.Length, 0) << generator.Harmonics.Status.ToStdUtf8();
    ASSERT_EQ(harmonics.GetPeriodImage().audio, &generator.Harmonics.Period);

    YTexturedStyle graphStyle;
    graphtest::LoadGraphStyle(graphStyle, "1");
    YGraphEditor& graph = *harmonics.GetPeriodEditor();
    // A fixed plot of 200 by 100 pixels, both ends included, leaves a margin of 4 in the 208 by
    // 108 bitmap. The golden image thus does not depend on the plot size that the window's layout
    // gave the editor.
    graph.plot = YRect{4, 4, 203, 103};
    graph.viewMinX = graph.viewMinY = 0.0;
    graph.viewMaxX = graph.viewMaxY = 1.0;
    // Render has to follow the changes to the plot and the view, as the picture prepared for the
    // window's layout would not fit them.
    harmonics.GetPeriodImage().Render(graph);
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 208, 108, 0xFFFFFFFF);
    YDrawerUsingStyle<YDrawerToYBitmap> styled(&graph, &graphStyle);
    styled.SetTarget(&bitmap);
    {
        // Painting happens under the read lock of the window's tree. The inner block releases it
        // before the comparison with the golden image.
        YERWLockGuard reading(harmonics.GetTreeLock(), YERWLock::ModeRead);
        harmonics.GetPeriodImage().Paint(graph, styled);
    }
    drawingtest::ExpectGolden(bitmap, "graphs/harmonics-period.png");
}

// Each parameter row writes its field, regenerates and reaches the owner's parameter event.
TEST_F(HarmonicsWindow, AParameterChangeRegeneratesAndReachesTheOwner)
{
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    struct Case
    {
        const char* id;
        double* field;
        double minimum; // the range ends at 1
    };
    // A reference, so the field pointers in the table lead to the generator that the window edits.
    YSignalGenerator::HarmonicsRecord& h = generator.Harmonics;
    const Case cases[] = {
        {"Harmonicity", &h.Harmonicity, -1.0},
        {"Slope", &h.Slope, -1.0},
        {"Fullness", &h.Fullness, 0.0},
        {"FundamentalMinimum", &h.FundamentalMinimum, 0.0},
        {"Sharpen", &h.PostProcess.Sharpen, -1.0},
        {"Noise", &h.PostProcess.Noise, 0.0},
        {"Clean", &h.PostProcess.Clean, 0.0},
        {"Compress", &h.PostProcess.Compress, 0.0},
        {"Harmonize", &h.PostProcess.Harmonize, 0.0},
        {"SampleRatio", &h.SampleRatio, 0.0},
    };
    int32_t expected = 0;
    for (const Case& c : cases) {
        auto* tracker = Find<YTracker>(c.id);
        ASSERT_NE(tracker, nullptr) << c.id;
        // The value is set on its own and the notification posted by hand, so each row raises a
        // single change.
        tracker->GetValue()->SetNormalized(0.75);
        tracker->PostNotify();
        Drain();
        // Neither counter is reset between rows, so both must equal the number of rows done. A row
        // that regenerated twice would fail at once.
        ++expected;
        // Three quarters of the range: -1 to 1 gives 0.5, and 0 to 1 gives 0.75.
        EXPECT_DOUBLE_EQ(*c.field, c.minimum + 0.75 * (1.0 - c.minimum)) << c.id;
        EXPECT_EQ(owner.parameterChanges, expected) << c.id;
        EXPECT_EQ(owner.notifications, expected) << c.id << ": one regeneration";
    }
    (void)harmonics;
}

TEST_F(HarmonicsWindow, KindOneMakesKnobsCaptionedWithTheLabels)
{
    Make(1);
    // Identifier and caption are listed separately because they can differ, as in
    // "FundamentalMinimum" and "Fundamental minimum". Looking each one up as a YKnob also checks
    // that no tracker was made in its place.
    const std::pair<const char*, const char*> knobs[] = {
        {"Harmonicity", "Harmonicity"}, {"Slope", "Slope"},     {"Fullness", "Fullness"},
        {"FundamentalMinimum", "Fundamental minimum"},           {"Sharpen", "Sharpen"},
        {"Harmonize", "Harmonize"},     {"SampleRatio", "Sample ratio"},
    };
    for (const auto& [id, caption] : knobs) {
        auto* knob = Find<YKnob>(id);
        ASSERT_NE(knob, nullptr) << id;
        EXPECT_EQ(knob->GetLabel()->text.ToStdUtf8(), caption) << id;
    }
}

TEST_F(HarmonicsWindow, AnUnknownKindMakesNoParameterRows)
{
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make(7);
    EXPECT_EQ(walktest::FindById(harmonics, Y("Harmonicity")), nullptr);
    EXPECT_NE(harmonics.GetNewSeedButton(), nullptr) << "the buttons stay";
}

TEST_F(HarmonicsWindow, DraggingThePositionMarkMovesTheAnalysedPositionAndRegeneratesPerChange)
{
    generator.Harmonics.SampleFilePath = Y(WriteTone("tone.wav", 4000));
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    YGraphEditor& editor = *harmonics.GetSampleEditor();
    // Read after the window has opened, when the layout has given the editor its plot.
    const YRect plot = editor.plot;
    // The plot must be wide enough for the mark, the midpoint and the target to fall on different
    // pixels, and its width is the divisor in the last position check.
    ASSERT_GT(plot.right - plot.left, 10);
    const YPoint corner = editor.GetScreenPosition();
    // The plot is in the editor's own coordinates, while the display takes screen coordinates.
    const auto screen = [&](int32_t x, int32_t y) { return YPoint{corner.x + x, corner.y + y}; };
    const int32_t y = (plot.top + plot.bottom) / 2;
    // Finds the pixel under the mark from the position as a fraction of the plot. With a plot from
    // 10 to 210 and a position of 0.5 the mark is at 110, the target at 130 and the stop between
    // them at 120.
    const int32_t markX = YRoundPixel(plot.left + generator.Harmonics.SamplePosition * (plot.right - plot.left));
    const int32_t targetX = plot.left + (plot.right - plot.left) * 3 / 5;
    display.MovePointer(screen(markX, y));
    Drain();
    display.PressButton(YOffscreenDisplay::Button::Left, screen(markX, y));
    Drain();
    // Starts at 0 after the press, so a regeneration caused by the press alone would make the
    // first comparison fail.
    int32_t changes = 0;
    for (const int32_t x : {(markX + targetX) / 2, targetX}) {
        display.MovePointer(screen(x, y));
        Drain();
        ++changes;
        EXPECT_EQ(owner.notifications, changes) << "one regeneration per change";
    }
    display.ReleaseButton(YOffscreenDisplay::Button::Left, screen(targetX, y));
    Drain();
    // The pixel is turned back into a fraction: (130 - 10) / 200 = 0.6 in the same example. The
    // result must follow the pointer and not an offset from where the drag began.
    EXPECT_NEAR(generator.Harmonics.SamplePosition,
                (targetX - plot.left) / static_cast<double>(plot.right - plot.left), 1e-9);
    EXPECT_EQ(owner.parameterChanges, 0) << "the mark does not go to the owner's parameter event";
}

TEST_F(HarmonicsWindow, ASavedSampleFileIsReloadedAndShown)
{
    const std::string path = WriteTone("tone.wav", 4000);
    // Nothing but the path is set. Opening the window has to load the 4000 frames by itself and
    // without a message.
    generator.Harmonics.SampleFilePath = Y(path);
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    EXPECT_EQ(generator.Harmonics.Sample.Length, 4000);
    EXPECT_EQ(harmonics.GetSampleImage().audio, &generator.Harmonics.Sample);
    EXPECT_TRUE(responder.GetRequests().empty());
}

// A saved path that does not name a small regular file is skipped as quietly as a missing one.
TEST_F(HarmonicsWindow, ASavedPathThatIsNoSmallRegularFileOpensWithoutASample)
{
    // Opening a pipe for reading normally blocks until someone writes to it, so a window that
    // tried to read this one would hang the test. It has to be recognised by its file type
    // beforehand.
    const std::string fifo = Path("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = WriteTone("big.wav", 4000);
    const std::string folder = Path("folder.wav");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // 4000 frames of 16 bits are 8000 bytes, well above a cap of 1000, so a small file can stand
    // for one that is too big. The fixture's destructor puts the limit back.
    YSignalGeneratorEditorHarmonicsGenerator::SetReloadCapForTesting(1000);
    const std::string cases[] = {Path("missing.wav"), fifo, big, folder};
    for (const std::string& path : cases) {
        // Cleared for every path, so a length of 0 afterwards means that nothing was loaded for
        // this one.
        generator.Harmonics.Sample = YAudioSampleBuffer();
        generator.Harmonics.SampleFilePath = Y(path);
        YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
        EXPECT_EQ(generator.Harmonics.Sample.Length, 0) << path;
        // With no sample the image must have no audio at all, instead of pointing at the empty
        // buffer.
        EXPECT_EQ(harmonics.GetSampleImage().audio, nullptr) << path;
        EXPECT_EQ(generator.Harmonics.SampleFilePath.ToStdUtf8(), path) << path << ": the setting stays";
    }
    EXPECT_TRUE(responder.GetRequests().empty()) << "no message";
}

TEST_F(HarmonicsWindow, LoadFileAnalysesTheChosenFileAndKeepsItsPath)
{
    YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
    // Written only after the window has opened, and not set as the saved path, so the click is the
    // one thing that can bring the sample in. The upper-case extension must be accepted too.
    const std::string path = WriteTone("voice.WAV", 3000);
    YFileDialogScript script;
    script.AnswerPath(Y(path));
    harmonics.GetLoadFileButton()->Click(0, 0);
    Drain();
    ASSERT_EQ(script.GetRequests().size(), 1u);
    const YFileDialogRequest request = script.GetRequests()[0];
    EXPECT_EQ(request.identifier.ToStdUtf8(), "AudioFileAnalysis");
    EXPECT_EQ(request.caption.ToStdUtf8(), "Analyse audio file");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name.ToStdUtf8(), "Audio files");
    EXPECT_EQ(generator.Harmonics.Sample.Length, 3000);
    EXPECT_EQ(generator.Harmonics.SampleFilePath.ToStdUtf8(), path);
    EXPECT_EQ(harmonics.GetSampleImage().audio, &generator.Harmonics.Sample);
    // Loading a file regenerates once, and the owner hears of it through its editor control.
    EXPECT_EQ(owner.notifications, 1);
}

TEST_F(HarmonicsWindow, ACancelOrAFailedLoadKeepsTheSampleAndItsPath)
{
    const std::string kept = WriteTone("kept.wav", 2000);
    WriteFile(Path("tune.ogg"), streamtest::Bytes(3000, 0x41));
    struct Case
    {
        const char* name;
        std::string path; // empty: cancelled
        std::string message;
    };
    const Case cases[] = {
        {"cancelled", "", ""},
        {"unsupported file", Path("tune.ogg"), "Unknown audio format " + Path("tune.ogg") + "."},
    };
    for (const Case& c : cases) {
        // The sample is emptied and the path set again, so that Make reloads the 2000 frames. Each
        // case then starts with a loaded file that the failed load could lose.
        generator.Harmonics.Sample = YAudioSampleBuffer();
        generator.Harmonics.SampleFilePath = Y(kept);
        YSignalGeneratorEditorHarmonicsGenerator& harmonics = Make();
        // Requests pile up across the cases, so the number before the click is the base for this
        // one.
        const size_t before = responder.GetRequests().size();
        YFileDialogScript script;
        if (c.path.empty()) {
            script.AnswerCancel();
        } else {
            script.AnswerPath(Y(c.path));
        }
        harmonics.GetLoadFileButton()->Click(0, 0);
        Drain();
        // The file that is refused must not clear the sample or replace its path, and since
        // nothing changed there is no regeneration either.
        EXPECT_EQ(generator.Harmonics.Sample.Length, 2000) << c.name;
        EXPECT_EQ(generator.Harmonics.SampleFilePath.ToStdUtf8(), kept) << c.name;
        EXPECT_EQ(owner.notifications, 0) << c.name << ": no regeneration";
        const std::vector<YMessageRequest> all = responder.GetRequests();
        // A cancel shows no message, so there is nothing further to check for it.
        if (c.message.empty()) {
            EXPECT_EQ(all.size(), before) << c.name;
            continue;
        }
        // Exactly one new message, of the error kind, whose text contains the expected sentence
        // with the full path.
        ASSERT_EQ(all.size(), before + 1) << c.name;
        EXPECT_EQ(all.back().kind, YMessageKind::Error) << c.name;
        EXPECT_NE(all.back().text.ToStdUtf8().find(c.message), std::string::npos) << c.name;
    }
}

} // namespace
