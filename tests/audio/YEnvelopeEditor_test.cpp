// The envelope editor window and the embedded envelope editor control on the offscreen display:
// Cancel and OK, the percent labels of the envelope's range, a control without an envelope, edits
// and pastes reported as the notify event, presets laying the editor out again, and the caption
// buttons' order and gaps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YGraphEditor.h"
#include "io/FileSystemTestSupport.h"
#include "io/YClipboard.h"
#include "io/YMemoryStream.h"
#include "presets/YClipboardManager.h"
#include "presets/YPresetButtons.h"
#include "styles/YCaptionButton.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

namespace {

using envelopetest::End;
using envelopetest::Locked;
using envelopetest::SetPoints;

// The envelope's XML form as one line: points, limits and flags.
std::string Form(YEnvelope& envelope)
{
    YXmlItem root("Envelope");
    // Changes the envelope passed in, not a copy: the limits are written only with this set, and
    // without them a lost limit would not show in the comparison.
    envelope.StoreLimits = true;
    envelope.Serialize(YXmlArchive{1, &root});
    YMemoryStream stream;
    root.SaveToStream(stream, true, "utf-8");
    std::string text(static_cast<size_t>(stream.GetSize()), '\0');
    // Saving leaves the stream at its end, so it has to go back to the start before the bytes can
    // be read into the string, which already has the stream's size.
    stream.Seek(0, YStream::FromStart);
    stream.Read(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

// Turns the labels into pairs of position and text, so two lists can be compared with == by what
// they show and not by the addresses of their label objects.
std::vector<std::pair<double, std::string>> Labels(const YAxisRendererList& labels)
{
    std::vector<std::pair<double, std::string>> result;
    for (const YAxisLabel& label : labels.GetLabels()) {
        result.emplace_back(label.position, label.content->text.ToStdUtf8());
    }
    return result;
}

// Counts the notify events it receives and ignores their parameters; connected to one sender each,
// two counters tell which sender reported.
class NotifyCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

class EnvelopeEditors : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    EnvelopeEditors()
    {
        // Four points, with the one at index 2 locked. Edit moves the one at index 1, clears the
        // flags of index 2 and inserts a fifth at index 3, so the indices there depend on this
        // list.
        SetPoints(envelope, {{0.0, 0.2, End}, {0.4, 0.7}, {0.6, 0.1, Locked}, {1.0, 0.5, End}});
        envelope.MinY = -1.0;
        // Set so that Edit, which clears it, makes a real change that Cancel has to undo.
        envelope.SnapToGridX = true;
    }

    // Runs the window modally while the steps act on it; its modal result.
    int32_t Run(YControl& window, std::vector<std::function<void()>> actions)
    {
        std::vector<YStepEngine::Step> list;
        // Has a condition and no action: it holds back the other steps until the window is
        // visible.
        list.push_back({"open", [&window] { return window.IsWindowVisible(); }, nullptr});
        for (size_t i = 0; i < actions.size(); ++i) {
            std::function<void()> action = actions[i];
            // The action is captured by value, since the step runs later, when this pass of the
            // loop is over. Waking the system afterwards lets the modal loop go on with what the
            // action caused.
            list.push_back(YStepEngine::Step{"act", nullptr, [this, action] {
                                                 action();
                                                 system->WakeUp();
                                             }});
        }
        // The steps have to be in place before ShowModal, which returns only when the window
        // closes. The last action must therefore close it, as the clicks on OK and Cancel do.
        Steps(std::move(list));
        window.ComputeMinimalSizes();
        const int32_t result = window.ShowModal(nullptr);
        Settle();
        return result;
    }
    // Several edits: a point moved, a limit and a flag changed, a point added, as the graph reports.
    void Edit(YEnvelopeEditor& editor)
    {
        envelope.points[1]->Y = 0.95;
        envelope.MaxY = 4.0;
        envelope.SnapToGridX = false;
        envelope.points[2]->Flags = 0;
        auto* point = new YEnvelopePoint();
        point->X = 0.8;
        point->Y = 0.3;
        // Index 3 puts x = 0.8 between 0.6 and 1.0 and keeps the points in ascending x. The list
        // takes over the new point.
        envelope.points.Insert(3, point);
        // The fields above are written directly, which reports nothing, so the graph is told to
        // announce the change as it would after an edit by hand.
        editor.GetGraph().NotifyChanged();
    }

    SystemSandbox sandbox;
    YEnvelope envelope;
};

TEST_F(EnvelopeEditors, CancelRestoresTheEnvelopeWithItsLimitsAndFlagsAndReportsNothing)
{
    // Taken before the editor is built. Form also sets StoreLimits, so that flag is the same in
    // both texts.
    const std::string before = Form(envelope);
    YEnvelopeEditor editor(YString("signalenvelopeeditor"), YString("Envelope"), envelope);
    NotifyCounter notified;
    editor.OnNotify.Connect(&notified, &NotifyCounter::OnNotify);
    // -1 shows that the second action never ran; the check for at least 1 below would then fail.
    int32_t notifiedBeforeCancel = -1;
    const int32_t result = Run(editor, {[&] { Edit(editor); },
                                        [&] {
                                            // Delivers the reports still waiting from the edit.
                                            // Otherwise one of them could arrive after the count
                                            // was taken and look like a report of the restore.
                                            YGlobalEventProcessor().ExecutePendingEvents();
                                            notifiedBeforeCancel = notified.count;
                                            editor.GetButtonRow().second->Click(0, 0);
                                        }});
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Form(envelope), before);
    EXPECT_GE(notifiedBeforeCancel, 1) << "the edit was reported";
    // Run has settled the events by now, so a report sent by the restore would already be in the
    // count.
    EXPECT_EQ(notified.count, notifiedBeforeCancel) << "the restore is not reported";
}

TEST_F(EnvelopeEditors, OkKeepsTheEdits)
{
    YEnvelopeEditor editor(YString("signalenvelopeeditor"), YString("Envelope"), envelope);
    // The first button of the row is OK and gives the result 1; the second is Cancel and gives 2.
    const int32_t result = Run(editor, {[&] { Edit(editor); }, [&] { editor.GetButtonRow().first->Click(0, 0); }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(envelope.points.GetCount(), 5);
    EXPECT_EQ(envelope.points[1]->Y, 0.95);
    EXPECT_EQ(envelope.MaxY, 4.0);
    EXPECT_FALSE(envelope.SnapToGridX);
}

TEST_F(EnvelopeEditors, ThePercentLabelsRoundTheLimitsHalfUp)
{
    struct Case
    {
        double minX, maxX, minY, maxY;
        double xFrom, xTo, yFrom, yTo;
    };
    // Half up means towards the larger number, also below zero: 12.5 becomes 13, 12.4 becomes 12,
    // -12.5 becomes -12 and 33.5 becomes 34.
    const Case cases[] = {
        {0.125, 1.0, 0.0, 1.0, 13, 100, 0, 100},
        {0.124, 1.0, 0.0, 1.0, 12, 100, 0, 100},
        {0.0, 2.0, -1.0, 1.0, 0, 200, -100, 100},
        {0.0, 1.0, -0.125, 0.335, 0, 100, -12, 34},
    };
    for (const Case& c : cases) {
        envelope.MinX = c.minX;
        envelope.MaxX = c.maxX;
        envelope.MinY = c.minY;
        envelope.MaxY = c.maxY;
        // Window and control are built anew for each case, after the limits are set. The control
        // is declared after its parent window and so is destroyed before it.
        YEnvelopeEditor editor(YString("e"), YString("Envelope"), envelope);
        YEnvelopeEditorControl control(&editor, YString("c"), &envelope, 0);
        const YAxisRendererPercents x(c.xFrom, c.xTo, 20);
        const YAxisRendererPercents y(c.yFrom, c.yTo, 20);
        EXPECT_EQ(Labels(editor.GetXLabels()), Labels(x)) << c.minX;
        EXPECT_EQ(Labels(editor.GetYLabels()), Labels(y)) << c.minY;
        EXPECT_EQ(Labels(control.GetXLabels()), Labels(x)) << c.minX;
        EXPECT_EQ(Labels(control.GetYLabels()), Labels(y)) << c.minY;
        // The graph editor holds pointers to the label lists that belong to the window or control,
        // so the addresses are compared here and not the contents.
        EXPECT_EQ(editor.GetGraphEditor()->bottomRenderer, &editor.GetXLabels());
        EXPECT_EQ(control.GetGraphEditor()->leftRenderer, &control.GetYLabels());
    }
}

TEST_F(EnvelopeEditors, AControlWithoutAnEnvelopeIsDisabledAndShowsAnEmptyOneOfItsOwn)
{
    defaultwindowtest::Window window(400, 300);
    // Without an envelope the control makes one of its own. The last argument comes back below as
    // the graph editor's minimal client width.
    auto* empty = new YEnvelopeEditorControl(&window, YString("Transform"), nullptr, 300);
    auto* editing = new YEnvelopeEditorControl(&window, YString("AmplitudeTransform"), &envelope, 0);
    EXPECT_FALSE(empty->enabled);
    EXPECT_TRUE(editing->enabled);
    YEnvelope* own = empty->GetGraph().GetEnvelope();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &envelope);
    EXPECT_TRUE(empty->GetGraph().HasFlags(YEnvelopeGraph::OwnsEnvelope));
    EXPECT_EQ(own->points.GetCount(), 0);
    EXPECT_EQ(empty->GetGraphEditor()->bottomRenderer, nullptr) << "the editor's default labelling";
    EXPECT_EQ(empty->GetGraphEditor()->leftRenderer, nullptr);
    EXPECT_EQ(Labels(empty->GetXLabels()), Labels(YAxisRendererPercents(0, 100, 20)));
    EXPECT_EQ(empty->GetGraphEditor()->minimalClientWidth, 300);
    EXPECT_EQ(empty->GetGraphEditor()->GetId().ToStdUtf8(), "Graph");
    EXPECT_EQ(empty->GetGraphEditor()->controlType, static_cast<int32_t>(YControlType::NoBackground));
    EXPECT_EQ(editing->GetGraph().GetEnvelope(), &envelope);
    // The flag decides who deletes the envelope. This one is a member of the fixture, so the graph
    // must not own it, unlike the empty one above.
    EXPECT_FALSE(editing->GetGraph().HasFlags(YEnvelopeGraph::OwnsEnvelope));
    EXPECT_EQ(editing->GetPresets().ownerControl, editing);
    EXPECT_EQ(editing->GetPresets().presetButton->GetName().ToStdUtf8(), "presetbutton");
}

TEST_F(EnvelopeEditors, EditsAndPastesAreReportedAsTheNotifyEvent)
{
    // The in-process clipboard is shared by the tests of one run, so it is emptied before use and
    // again at the end.
    YClipboard::GetInProcessBackend().Reset();
    YEnvelope copied;
    SetPoints(copied, {{0.0, 0.0, End}, {0.5, 1.0}, {1.0, 0.0, End}});
    YClipboardManagerT<YEnvelope> source;
    // Puts an envelope on the clipboard through a manager of its own, as another editor would. Its
    // three points can be told from the fixture's four.
    source.Attach(&copied, YString("Envelope"), YString("Envelope"), "yenvelope", YString(), YString(), false);
    source.Copy();

    YEnvelopeEditor editor(YString("e"), YString("Envelope"), envelope);
    defaultwindowtest::Window window(300, 300);
    // Window and control edit the same envelope, so the two counters show that a change is
    // reported only by the one whose graph or clipboard made it.
    auto* control = new YEnvelopeEditorControl(&window, YString("c"), &envelope, 0);
    NotifyCounter windowNotified;
    NotifyCounter controlNotified;
    editor.OnNotify.Connect(&windowNotified, &NotifyCounter::OnNotify);
    control->OnNotify.Connect(&controlNotified, &NotifyCounter::OnNotify);

    control->GetGraph().NotifyChanged();
    Settle();
    EXPECT_EQ(controlNotified.count, 1) << "the control's graph";
    EXPECT_EQ(windowNotified.count, 0);

    // Stands in for the click on the paste button, so the handler can be called directly without
    // opening the window.
    YOnItemParams<YCaptionButton*> click{nullptr, editor.GetClipboard().pasteButton, 0};
    editor.GetClipboard().OnPaste(click);
    Settle();
    EXPECT_EQ(windowNotified.count, 1) << "the paste";
    EXPECT_EQ(envelope.points.GetCount(), 3);
    EXPECT_EQ(envelope.points[1]->Y, 1.0);

    // A clipboard without an envelope leaves it whole and reports nothing.
    YClipboard::GetInProcessBackend().Reset();
    editor.GetClipboard().OnPaste(click);
    Settle();
    EXPECT_EQ(windowNotified.count, 1);
    EXPECT_EQ(envelope.points.GetCount(), 3);
    YClipboard::GetInProcessBackend().Reset();
}

TEST_F(EnvelopeEditors, APresetAppliedThroughTheCaptionButtonsLaysTheEditorOutAgain)
{
    // The file has to exist before the preset is asked for. Its single preset has two points, so
    // the count going from four to two shows that it was applied.
    fstest::WriteText(fstest::S(YPresetFile::GetFilePath(YString("yenvelope"))),
                      "<r><preset><Point X=\"0\" Y=\"0.5\" Flags=\"13\"/><Point X=\"1\" Y=\"0.5\" "
                      "Flags=\"13\"/></preset></r>");
    YEnvelopeEditor editor(YString("e"), YString("Envelope"), envelope);
    Open(editor);
    YGraphEditor& graph = *editor.GetGraphEditor();
    const int32_t width = graph.width;
    ASSERT_GT(width, 100);
    // Overwrites the field without a layout. Only a new layout brings the old width back, which
    // makes 7 the mark for whether one took place.
    graph.width = 7;
    YCaptionButton* next = nullptr;
    for (const auto& object : editor.GetCaptionButtons()) {
        auto* button = dynamic_cast<YCaptionButton*>(object.get());
        if (button->GetName().ToStdUtf8() == "presetnext") {
            next = button;
        }
    }
    ASSERT_NE(next, nullptr);
    next->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, next, 0});
    Settle();
    EXPECT_EQ(envelope.points.GetCount(), 2) << "the preset was applied";
    EXPECT_EQ(graph.width, width) << "the window was laid out again";

    // A manager without an owner control lays nothing out.
    YEnvelopeGraphPresetManager bare;
    bare.Attach(&editor.GetGraph(), nullptr);
    graph.width = 7;
    // Loads the same preset again, now without an owner to lay out: the call succeeds, but the
    // width of 7 stays.
    ASSERT_TRUE(bare.LoadAdjacentPreset(nullptr, 1));
    Settle();
    EXPECT_EQ(graph.width, 7);
}

// The caption bar's contract on the editors' buttons: 8 pixels to the right of a group end when a
// button stands there, none after the rightmost.
TEST_F(EnvelopeEditors, TheCaptionButtonsLineUpWithGapsAfterEachGroup)
{
    struct Case
    {
        const char* name;
        uint8_t captionFlags;
        // Extra room between neighbours beyond the usual spacing, left to right, the last one
        // before the window's own button.
        std::vector<int32_t> gaps;
    };
    // The five buttons form two groups, presets with previous and next, then copy and paste, so
    // the third gap is 8. With the window's own button a sixth follows, and the gap before it is 8
    // as well.
    const Case cases[] = {
        {"with Close", 1, {0, 0, 8, 0, 8}},
        {"alone", 0, {0, 0, 8, 0}},
    };
    for (const Case& c : cases) {
        YEnvelopeEditor editor(YString("e"), YString("Envelope"), envelope);
        // Set before the window opens, because it decides whether the caption bar has a button of
        // its own.
        editor.SetCaptionFlags(c.captionFlags);
        Open(editor);
        std::vector<YControl*> buttons;
        for (const auto& object : editor.GetCaptionButtons()) {
            buttons.push_back(style->GetCaptionButtonControl(&editor, object.get()));
            ASSERT_NE(buttons.back(), nullptr) << c.name;
        }
        ASSERT_EQ(buttons.size(), 5u) << "Presets, previous, next, copy, paste";
        EXPECT_GT(buttons[0]->width, buttons[1]->width) << "the Presets label takes room beside its icon";
        YControl* panel = buttons.front()->GetParent();
        // Looks for the window's own button, which is not among the editor's caption buttons: a
        // visible child of the same panel, not yet listed and to the right of the last one.
        for (YControl* child : panel->GetChildren()) {

            if (child->visible && std::find(buttons.begin(), buttons.end(), child) == buttons.end() &&
                child->x > buttons.back()->x) {
                buttons.push_back(child);
            }
        }
        // The usual spacing is measured between the first two buttons and not written as a number,
        // so the first gap is 0 by definition and the others are what exceeds it.
        const int32_t spacing = buttons[1]->x - (buttons[0]->x + buttons[0]->width);
        std::vector<int32_t> gaps;
        for (size_t i = 1; i < buttons.size(); ++i) {
            gaps.push_back(buttons[i]->x - (buttons[i - 1]->x + buttons[i - 1]->width) - spacing);
        }
        EXPECT_EQ(gaps, c.gaps) << c.name;
        if (c.captionFlags == 0) {
            EXPECT_EQ(buttons.back()->x + buttons.back()->width, panel->width) << c.name << ": no gap at the end";
        }
    }
}

} // namespace
