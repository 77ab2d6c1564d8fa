// The signal generator editor on the offscreen display: the mode column and panels, the value
// controls writing into the generator, their texts in fields beside the tracks (a click on one
// opens the entry), the shape text, Randomize with and without Ctrl, the
// secondary windows, the shape menu, saved state, presets through the caption buttons, the loader's
// "signalgeneratoreditor", the wide arrangement and pictures of both modes in the graph test style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/GeneratorEditorTestSupport.h"
#include "audio/GraphTestSupport.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditor.h"
#include "audio/YSignalGeneratorShapes.h"
#include "audio/YStepSequencerEditor.h"
#include "controls/YLayoutGrid.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "io/FileSystemTestSupport.h"
#include "io/StreamTestSupport.h"
#include "io/YMessageService.h"
#include "lists/MenuTestSupport.h"
#include "lists/YEditTextDialog.h"
#include "lists/YMenu.h"
#include "presets/PresetTexts.h"
#include "presets/YPresetButtons.h"
#include "styles/YCaptionButton.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/TrackerFieldTestSupport.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YEdit.h"
#include "widgets/YValueControls.h"
#include "widgets/YXmlLoader.h"
#include "windowing/YFont.h"
#include "windowing/YKeyCodes.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueUnits.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = AudioTexts::GeneratorEditor;
using fstest::ReadText;
using fstest::S;
using fstest::Y;
using generatoreditortest::FindCaptionButton;

// Counts the notices of one event and keeps no other trace of them. The count is never set back,
// so a test that may have had notices already takes the count first and compares against it
// afterwards.
class NotifyCounter : public YEventTarget
{
public:
    void OnNotify(YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

// Keeps the item number of each event in the order of arrival, so a test can check both which item
// was named and that it was named once.
class ItemRecorder : public YEventTarget
{
public:
    void OnItem(YOnItemParams<int32_t>& params) { items.push_back(params.item); }
    std::vector<int32_t> items;
};

// The window's generator-related windows of an id.
int32_t CountWindows(const char* id)
{
    // Counts by id the windows now visible; a window that is still in the list but hidden adds
    // nothing. A result of 1 after opening something twice therefore means that the second window
    // took the place of the first.
    int32_t count = 0;
    for (YControl* window : YGetWindows()->GetWindowList()) {
        count += S(window->GetId()) == id && window->IsWindowVisible() ? 1 : 0;
    }
    return count;
}

// An editor over a host's generator, filling a window of the offscreen display, inside a sandbox
// whose responder answers prompts.
template <class Base> class EditorFixture : public Base
{
protected:
    // The generator exists from construction on, before any editor does, so that a test can set
    // shapes, harmonics or presets first and then let Make build an editor over them.
    EditorFixture() : generator(std::make_unique<YSignalGenerator>()) {}
    // The window goes here, ahead of the members. The counter that Make connects to the editor is
    // declared after the window and would otherwise be destroyed before it, while the editor still
    // had a connection to it.
    ~EditorFixture() override { window.reset(); }

    // Builds a shown and settled editor over the fixture's generator. As the arrangement test
    // shows, kind 2 gives value buttons instead of trackers, and wide is 1 for the wide
    // arrangement, -1 for the narrow one and 0 to let the kind choose: 0 with kind 2 comes out
    // wide, 0 with kind 0 narrow. It may be called again; the generator and its settings carry
    // over, while references to the former editor become invalid.
    YSignalGeneratorEditor& Make(int32_t kind = 0, int32_t wide = 0, int32_t width = 640,
                                 int32_t height = 360, bool defaultSizesFirst = false)
    {
        // On a repeated call this assignment destroys the former window, and with it the former
        // editor. It has to come before the holder is replaced, because that editor was built on
        // the old holder.
        window = std::make_unique<defaultwindowtest::Window>(width, height, "generator");
        holder = std::make_unique<YSignalGeneratorHolder>(generator.get());
        editor = new YSignalGeneratorEditor(window.get(), YString("editor"), holder.get(), kind, wide);
        window->SetClientControl(editor);
        editor->OnNotify.Connect(&notified, &NotifyCounter::OnNotify);
        if (defaultSizesFirst) {
            // As a loaded window is shown: its controls take their default sizes, then the minimal
            // sizes are computed.
            window->autoDetectMinimalSize = true;
        } else {
            window->ComputeMinimalSizes();
        }
        window->Show(nullptr);
        // A window just shown ignores input for this time. Moving the test clock past it lets a
        // test click at once without really waiting.
        this->display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        return *editor;
    }
    // Brings posted work to its end: each round lets the display handle its messages and then runs
    // the posted events. One round is not enough, since handling an event can post another or ask
    // for a repaint; three cover the chains used here. A longer chain would need more rounds
    // before its result can be checked.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            this->display.RunUntilIdle();
            YGlobalEventProcessor().ExecutePendingEvents();
        }
    }
    // Searches below the editor, so controls of the advanced, harmonics or step window have to be
    // looked up from those windows. A missing id and a control of another type both give null and
    // a recorded failure, but the test goes on; a caller that wants to stop there adds its own
    // ASSERT.
    template <class C = YControl> C* Find(const std::string& id)
    {
        auto* control = dynamic_cast<C*>(walktest::FindById(*editor, Y(id)));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // Each tracker's text stands in its own field right of the track, whole or cut in the middle
    // inside it, and a click on the text opens the value's entry and leaves the value where it was.
    void ExpectEachTextInItsFieldOpeningTheEntry(const std::string& where)
    {
        for (int32_t slot = 0; slot < 4; ++slot) {
            // The four slots must hold trackers, so this helper suits editors whose kind is not 2.
            // An ASSERT here leaves the helper alone and not the test that called it.
            auto* tracker = dynamic_cast<YTracker*>(editor->GetValueControl(slot));
            ASSERT_NE(tracker, nullptr) << where;
            const std::string name = S(tracker->GetId()) + ", " + where;
            // The support function answers with a description of what is wrong, and an empty
            // string means that the text lies within its field.
            EXPECT_EQ(trackerfieldtest::TextOutsideItsField(*tracker), "") << name;

            const YRect box = tracker->GetContentRectangle();
            // Taken before the click, because a click that landed on the track instead of the text
            // would move the value. Comparing the normalized value makes the check the same for
            // each slot, whatever its range.
            const double before = tracker->GetValue()->GetNormalized();
            // Past the time in which a window opened or closed a moment ago ignores input.
            this->display.AdvanceClock(YWindows::InputTimeout);
            const YPoint origin = tracker->GetScreenPosition();
            // The middle of the text field in screen coordinates: with the tracker at x 100 and a
            // field from 60 to 99, the click lands at 100 + 159 / 2 = 179.
            const YPoint text{origin.x + (box.left + box.right) / 2, origin.y + (box.top + box.bottom) / 2};
            this->display.PressButton(YOffscreenDisplay::Button::Left, text);
            this->display.ReleaseButton(YOffscreenDisplay::Button::Left, text);
            Settle();
            YEditTextDialog* dialog = tracker->GetEntryDialog();
            ASSERT_NE(dialog, nullptr) << name << ": the click opens no entry";
            EXPECT_TRUE(dialog->IsWindowVisible()) << name;
            EXPECT_DOUBLE_EQ(tracker->GetValue()->GetNormalized(), before)
                << name << ": the click moved the value";
            // Escape leaves the entry without taking over a value, so the next slot starts from an
            // unchanged generator. The dialog is hidden rather than deleted, which is why the
            // pointer can still be asked for its visibility below.
            this->display.PressKey(YKeyCodes::Escape, 27);
            this->display.ReleaseKey(YKeyCodes::Escape);
            Settle();
            EXPECT_FALSE(dialog->IsWindowVisible()) << name;
        }
    }

    // The order of these members matters on destruction, which runs from the last to the first:
    // the holder goes before the generator it points to, and the scope that installs the responder
    // goes before the responder. The sandbox is the last to go, after whatever might still use its
    // files.
    SystemSandbox sandbox;
    YScriptedResponder responder;
    YMessageResponderScope scope{responder};
    std::unique_ptr<YSignalGenerator> generator;
    std::unique_ptr<YSignalGeneratorHolder> holder;
    std::unique_ptr<defaultwindowtest::Window> window;
    YSignalGeneratorEditor* editor = nullptr;
    NotifyCounter notified;
};

using GeneratorEditor = EditorFixture<defaultwindowtest::DefaultStyleWindowTest>;

// Mode 0 shows the normal panel and mode 1 the harmonics panel. The check covers the whole state
// after each click, so a button that switched the panel but left the other button pressed, or left
// Convert enabled in mode 1, would be caught.
TEST_F(GeneratorEditor, TheModeButtonsSwitchPanelsPressThemselvesAndGateTheConvertButton)
{
    YSignalGeneratorEditor& e = Make();
    struct State
    {
        int32_t mode;
        bool normalVisible, harmonicsVisible, shapePressed, harmonicsPressed, convertEnabled;
    };
    const auto expect = [&](const State& s, const char* when) {
        EXPECT_EQ(generator->Mode, s.mode) << when;
        EXPECT_EQ(e.GetNormalPanel()->visible, s.normalVisible) << when;
        EXPECT_EQ(e.GetHarmonicsPanel()->visible, s.harmonicsVisible) << when;
        EXPECT_EQ(e.GetShapeButton()->IsChecked(), s.shapePressed) << when;
        EXPECT_EQ(e.GetHarmonicsButton()->IsChecked(), s.harmonicsPressed) << when;
        EXPECT_EQ(e.GetConvertButton()->IsEnabled(), s.convertEnabled) << when;
    };
    expect({0, true, false, true, false, true}, "at the start");
    e.GetHarmonicsButton()->Click(0, 0);
    Settle();
    expect({1, false, true, false, true, false}, "after the Harmonics button");
    EXPECT_GE(notified.count, 1);
    e.GetShapeButton()->Click(0, 0);
    Settle();
    expect({0, true, false, true, false, true}, "after the Shape button");
    // The three buttons of the column share one id.
    for (YButton* button : {e.GetShapeButton(), e.GetConvertButton(), e.GetHarmonicsButton()}) {
        EXPECT_EQ(S(button->GetId()), "ModeNormal");
    }
}

TEST_F(GeneratorEditor, TheConvertButtonTurnsTheCurrentWaveformIntoHarmonics)
{
    generator->Shape = 9.0;
    generator->ComputeWaveform();
    // The expected harmonics come from a copy taken before the editor exists, so nothing the
    // editor does can reach them. The copy runs the same two steps that the Convert button stands
    // for: compute the waveform, then analyse it into harmonics.
    auto expected = std::make_unique<YSignalGenerator>(*generator);
    expected->ComputeWaveform();
    expected->SetHarmonicsFromWaveform(expected->Waveform);

    YSignalGeneratorEditor& e = Make();
    e.GetConvertButton()->Click(0, 0);
    Settle();
    EXPECT_EQ(generator->Mode, 1);
    EXPECT_TRUE(e.GetHarmonicsPanel()->visible);
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(generator->Harmonics.Magnitudes[k], expected->Harmonics.Magnitudes[k]) << k;
        EXPECT_FLOAT_EQ(generator->Harmonics.Phases[k], expected->Harmonics.Phases[k]) << k;
    }
    EXPECT_GE(notified.count, 1);
}

TEST_F(GeneratorEditor, TheHarmonicAxisLabelsEveryHarmonicUpToTheCount)
{
    YSignalGeneratorEditor& e = Make();
    // The large count comes first, so that the second round has to drop labels and not just add
    // them: 33 labels for a count of 32, then 6 for a count of 5.
    for (int32_t count : {32, 5}) {
        generator->Harmonics.Count = count;
        YOnNotifyParams params;
        // The count was written straight into the generator, which tells nobody. The handler is
        // therefore called by hand, as a change of the count control would lead to it.
        e.OnHarmonicCountChanged(params);
        const auto& labels = e.GetHarmonicAxis().GetLabels();
        ASSERT_EQ(static_cast<int32_t>(labels.size()), count + 1);
        for (int32_t i = 0; i <= count; ++i) {
            // Positions run from 0 to 1 over the axis, both ends labelled. With a count of 5 the
            // labels 0 to 5 stand at 0, 0.2, 0.4, 0.6, 0.8 and 1.
            EXPECT_DOUBLE_EQ(labels[static_cast<size_t>(i)].position, static_cast<double>(i) / count) << i;
            EXPECT_EQ(labels[static_cast<size_t>(i)].content->text.ToStdUtf8(), std::to_string(i)) << i;
        }
        // Both graphs draw the same axis object, so one relabelling serves the magnitudes and the
        // phases alike.
        EXPECT_EQ(e.GetMagnitudeEditor()->bottomRenderer, &e.GetHarmonicAxis());
        EXPECT_EQ(e.GetPhaseEditor()->bottomRenderer, &e.GetHarmonicAxis());
    }
}

TEST_F(GeneratorEditor, TheShapeValueShowsANameOrABlendOfNeighbours)
{
    YSignalGeneratorEditor& e = Make();
    // The fraction is the share of the upper neighbour: 5.3 lies between shape 5 and shape 6,
    // giving 70% of the first and 30% of the second. A share that rounds to nothing is left out,
    // so 5.996, with 99.6% of shape 6, shows that name alone. The last text is a mere beginning,
    // as it names no shape.
    const struct
    {
        double shape;
        const char* text;
    } cases[] = {{5.3, "70% Sine, 30% Harmonics"}, {5.0, "Sine"}, {5.996, "Harmonics"}, {0.25, "75% "}};
    for (const auto& c : cases) {
        e.GetShapeValue().SetValue(c.shape);
        const std::string text = S(e.GetShapeValue().GetText());
        // Compares as many characters as the expected text has, so that the case of 0.25 can stop
        // after its percentage. For the others a longer text with the right beginning would pass
        // too.
        EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text) << c.shape;
    }
    EXPECT_EQ(S(YSignalGeneratorBaseShapeName(5)), "Sine");
    // The control shows the same text.
    e.GetShapeValue().SetValue(5.3);
    // The value object was changed without a notice, so the control is asked to take up its
    // current state before its text is read.
    e.GetValueControl(0)->Actualise();
    EXPECT_EQ(S(e.GetValueControl(0)->GetValue()->GetText()), "70% Sine, 30% Harmonics");
}

// The entry of the shape value opened as a person opens it, a text typed over the selected one (empty:
// none), then Return.
TEST_F(GeneratorEditor, TheShapeIsEnteredByItsNamesAndOkWithoutAnEditKeepsIt)
{
    // An empty typed text means that Return is pressed on the proposed text, which must then be
    // read back to the same shape. The blend is read as a weighted mean of the two named shapes:
    // 0.7 * 5 + 0.3 * 6 = 5.3.
    const struct
    {
        const char* name;
        double shape;
        const char* typed;
        double entered;
    } cases[] = {
        {"a name kept", 2.0, "", 2.0},
        {"a blend kept", 5.3, "", 5.3},
        {"a name in any case", 2.0, "sine", 5.0},
        {"a blend", 0.0, "70% Sine, 30% Harmonics", 5.3},
        {"a number", 0.0, "7.5", 7.5},
    };
    // Gives the key on which a character sits. Small letters share the code of their capital, so
    // 's' gives 'S'; '%' sits on the key of the digit 5; digits, capitals and the space are their
    // own codes. The character itself travels beside the key as the second argument of PressKey,
    // so the text does not depend on a Shift key.
    const auto keyOf = [](char c) -> int32_t {
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 'A';
        }
        return c == '.' ? 0xBE : c == ',' ? 0xBC : c == '%' ? '5' : c;
    };
    YSignalGeneratorEditor& e = Make();
    auto* control = Find<YControlValue>("Shape");
    ASSERT_NE(control, nullptr);
    for (const auto& c : cases) {
        generator->Shape = c.shape;
        // The shape was written into the generator behind the editor's back. Without this call the
        // control would still hold the shape of the former round and propose its text in the
        // entry.
        e.Actualise();
        control->EnterValue(false);
        // The entry is a window that has just opened, so typing has to wait until its input
        // timeout is over; keys sent earlier would be lost.
        display.AdvanceClock(YWindows::InputTimeout);
        Settle();
        YEditTextDialog* dialog = control->GetEntryDialog();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->GetEditor()->GetText(), YValueSignalGeneratorShape::ShapeText(c.shape)) << c.name;
        for (const char* typed = c.typed; *typed != '\0'; ++typed) {
            display.PressKey(keyOf(*typed), static_cast<char16_t>(*typed));
            display.ReleaseKey(keyOf(*typed));
        }
        Settle();
        // Read before Return, so that a lost key shows up here as a wrong text and not later as a
        // wrong shape. Typed text must replace the proposed one completely, which works because
        // the entry opens with its text selected.
        EXPECT_EQ(S(dialog->GetEditor()->GetText()), *c.typed != '\0' ? c.typed : S(YValueSignalGeneratorShape::ShapeText(c.shape)))
            << c.name << ": every character typed";
        display.PressKey(YKeyCodes::Return, u'\r');
        display.ReleaseKey(YKeyCodes::Return);
        Settle();
        EXPECT_FALSE(dialog->IsWindowVisible()) << c.name;
        // The tolerance is for the arithmetic of the blend, where weights such as 0.7 and 0.3 have
        // no exact binary form.
        EXPECT_NEAR(generator->Shape, c.entered, 1e-9) << c.name;
    }
}

TEST_F(GeneratorEditor, TheValueControlsWriteIntoTheGeneratorAndRecompute)
{
    YSignalGeneratorEditor& e = Make();
    const std::vector<float> before(generator->Waveform, generator->Waveform + 64);
    auto* shape = Find<YControlValue>("Shape");
    auto* smoothness = Find<YControlValue>("Smoothness");
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(smoothness, nullptr);
    // Two values are changed, but the notice below is posted by one control. The editor must write
    // both into the generator when it hears of either, and the host must hear of it once.
    static_cast<YValueStepDouble*>(shape->GetValue())->SetValue(2.0);
    static_cast<YValuePercents*>(smoothness->GetValue())->SetValue(0.4);
    shape->PostNotify();
    ItemRecorder ignored;
    NotifyCounter forwarded;
    // Connected after PostNotify and still in time: a posted notice is delivered when Settle runs
    // the pending events, not at the moment of posting.
    e.notifyEvents[YSignalGeneratorEditor::NotifyValues].Connect(&forwarded, &NotifyCounter::OnNotify);
    Settle();
    EXPECT_DOUBLE_EQ(generator->Shape, 2.0);
    EXPECT_DOUBLE_EQ(generator->Smoothness, 0.4);
    EXPECT_NE(std::vector<float>(generator->Waveform, generator->Waveform + 64), before) << "recomputed";
    EXPECT_GE(notified.count, 1);
    EXPECT_EQ(forwarded.count, 1) << "notify event [0]";
}

// The randomiser's draws replayed on a copy: with Ctrl the slight change of 0.1, otherwise new values.
TEST_F(GeneratorEditor, RandomizeChangesSlightlyWithCtrlAndCompletelyWithout)
{
    YSignalGeneratorEditor& e = Make();
    e.GetHarmonicsButton()->Click(0, 0);
    Settle();
    generator->Harmonics.Seed = 4321;
    auto* random = Find<YButton>("Random");
    ASSERT_NE(random, nullptr);
    NotifyCounter parameters;
    e.notifyEvents[YSignalGeneratorEditor::NotifyHarmonicsParameters].Connect(&parameters,
                                                                              &NotifyCounter::OnNotify);
    for (const bool ctrl : {true, false}) {
        // The copy is taken anew in each round, because the slight change starts from the present
        // settings and the first round has already altered them.
        auto expected = std::make_unique<YSignalGenerator>(*generator);
        // Both random states are set to the same start before the copy is randomised and again
        // before the click. The two runs then draw the same numbers in the same order, and a
        // change in the number or order of draws on the editor's side would show up as different
        // settings.
        YRandomState.Set(99u);
        YRandomState64.Set(7u);
        expected->RandomizeHarmonics(ctrl ? 0.1 : 1.0);
        YRandomState.Set(99u);
        YRandomState64.Set(7u);
        if (ctrl) {
            // Ctrl stays down until Settle has finished, since the click's work may be done by a
            // posted event, and the key must still be held when the handler looks at it.
            display.PressKey(VK_CONTROL);
        }
        random->Click(0, 0);
        Settle();
        if (ctrl) {
            display.ReleaseKey(VK_CONTROL);
        }
        const auto& h = generator->Harmonics;
        const auto& x = expected->Harmonics;
        EXPECT_DOUBLE_EQ(h.Harmonicity, x.Harmonicity) << ctrl;
        EXPECT_DOUBLE_EQ(h.Slope, x.Slope) << ctrl;
        EXPECT_DOUBLE_EQ(h.PostProcess.Harmonize, x.PostProcess.Harmonize) << ctrl;
        EXPECT_EQ(h.Seed, x.Seed) << ctrl;
        // Reads as a pair of claims: with Ctrl the seed is still 4321, without it the seed is
        // another. The second round can compare with the same number because the first one left
        // the seed alone.
        EXPECT_EQ(h.Seed == 4321, ctrl) << "only new settings draw a new seed";
    }
    EXPECT_EQ(parameters.count, 2) << "notify event [4]";
    EXPECT_GE(notified.count, 2);
}

TEST_F(GeneratorEditor, OpeningASecondaryWindowAgainReplacesTheFirst)
{
    YSignalGeneratorEditor& e = Make();
    auto* advanced = Find<YButton>("Advanced");
    ASSERT_NE(advanced, nullptr);
    advanced->Click(0, 0);
    Settle();
    // Not to be used after the second click, which may have destroyed this window. The two
    // pointers are not compared either: a new window can be given the address of a deleted one, so
    // the count of visible windows is what shows the replacement.
    YSignalGeneratorEditorAdvanced* first = e.GetAdvancedWindow();
    ASSERT_NE(first, nullptr);
    advanced->Click(0, 0);
    Settle();
    EXPECT_NE(e.GetAdvancedWindow(), nullptr);
    EXPECT_EQ(CountWindows(AudioTexts::AdvancedWindow::WindowId), 1);
    EXPECT_EQ(e.GetAdvancedWindow()->GetGenerator(), generator.get());

    // The Generator button belongs to the harmonics side of the editor, so the mode is switched
    // before it is clicked. The button is looked up afresh for each click.
    e.GetHarmonicsButton()->Click(0, 0);
    Settle();
    for (int i = 0; i < 2; ++i) {
        Find<YButton>("Generator")->Click(0, 0);
        Settle();
    }
    EXPECT_EQ(CountWindows(AudioTexts::HarmonicsWindow::WindowId), 1);
    ASSERT_NE(e.GetHarmonicsWindow(), nullptr);
    EXPECT_EQ(e.GetHarmonicsWindow()->GetGenerator(), generator.get());
}

// A harmonic copy changes the waveform at once: the picture follows the tracker (and the item
// event names the harmonic).
TEST_F(GeneratorEditor, AHarmonicCopyTrackerRecomputesAndRaisesTheItemEvent)
{
    YSignalGeneratorEditor& e = Make();
    Find<YButton>("Advanced")->Click(0, 0);
    Settle();
    ItemRecorder amounts;
    ItemRecorder phases;
    e.itemEvents[YSignalGeneratorEditor::ItemHarmonicCopy].Connect(&amounts, &ItemRecorder::OnItem);
    e.itemEvents[YSignalGeneratorEditor::ItemHarmonicCopyPhase].Connect(&phases, &ItemRecorder::OnItem);
    // The tracker is found in the advanced window and not below the editor. Its id is not the
    // index of the value it controls: id "4" stands for entry 2 of the harmonic copies, and the
    // item event carries the index.
    auto* tracker = dynamic_cast<YTracker*>(walktest::FindById(*e.GetAdvancedWindow(), Y("4")));
    ASSERT_NE(tracker, nullptr);
    const std::vector<float> before(generator->Waveform, generator->Waveform + YSignalGenerator::Length);
    // Taken after the window has opened, so that notices from opening it do not count as the
    // effect of the tracker.
    const int32_t notifiedBefore = notified.count;
    static_cast<YValuePercents*>(tracker->GetValue())->SetValue(0.8);
    tracker->PostNotify();
    Settle();
    EXPECT_DOUBLE_EQ(generator->Operations.Harmonic[2], 0.8);
    EXPECT_NE(std::vector<float>(generator->Waveform, generator->Waveform + YSignalGenerator::Length),
              before);
    EXPECT_EQ(amounts.items, std::vector<int32_t>{2});
    // Amounts and phases of the copies have separate item events; a change of an amount must not
    // be reported on the phase event as well.
    EXPECT_TRUE(phases.items.empty());
    EXPECT_GT(notified.count, notifiedBefore);
}

TEST_F(GeneratorEditor, TheShapeMenuListsSixteenShapesThenPresetsAndRandomize)
{
    YSignalGeneratorEditor& e = Make();
    YOnClickParams click;
    e.ShowShapeMenu(click);
    Settle();
    YMenu* menu = e.GetShapeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(S(menu->GetId()), "SignalTypeMenu");
    EXPECT_EQ(menu->GetColumnCount(), 2);
    // Sixteen shapes, two separators and two commands. In two columns item i stands in row i / 2
    // and column i % 2, so shapes 14 and 15 share the eighth row, the separators fill the ninth
    // and the commands the tenth. A single separator would push the commands out of step with the
    // columns.
    ASSERT_EQ(menu->GetItemCount(), 20);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(menu->GetItem(i)->value, i);
        EXPECT_TRUE(menu->GetItem(i)->IsEnabled());
        const YBitmap* preview = e.GetShapePreview(i);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->GetWidth(), 54);
        EXPECT_EQ(preview->GetHeight(), 25);
    }
    EXPECT_FALSE(menu->GetItem(16)->IsEnabled());
    EXPECT_FALSE(menu->GetItem(17)->IsEnabled());
    // The commands have values far above the shapes' 0 to 15, so that one handler can tell from
    // the value alone whether a shape or a command was chosen.
    EXPECT_EQ(menu->GetItem(18)->value, 100);
    EXPECT_EQ(menu->GetItem(19)->value, 101);
    // Eight rows of two shapes, the separators' row, then Presets beside Randomize.
    const YRect shape14 = menu->GetItemRectangle(14);
    const YRect shape15 = menu->GetItemRectangle(15);
    const YRect presets = menu->GetItemRectangle(18);
    const YRect randomize = menu->GetItemRectangle(19);
    EXPECT_EQ(shape14.top, shape15.top);
    EXPECT_LT(shape14.left, shape15.left);
    EXPECT_EQ(presets.top, randomize.top);
    EXPECT_GT(presets.top, shape14.top);
    EXPECT_EQ(menu->GetItemRectangle(0).top, menu->GetItemRectangle(1).top);

    // Opened again: a new menu, the same previews, drawn once.
    const YBitmap* first = e.GetShapePreview(3);
    e.ShowShapeMenu(click);
    Settle();
    EXPECT_NE(e.GetShapeMenu(), nullptr);
    EXPECT_EQ(e.GetShapePreview(3), first);
    // The previews belong to the editor and outlast the menu that shows them. The same address and
    // a draw count of 1 after two openings show that they were kept and not drawn again.
    EXPECT_EQ(e.GetPreviewDrawCount(), 1);
    EXPECT_EQ(CountWindows("SignalTypeMenu"), 1);
}

TEST_F(GeneratorEditor, AShapeChosenFromTheMenuIsSetComputedAndNotified)
{
    YSignalGeneratorEditor& e = Make();
    YOnClickParams click;
    e.ShowShapeMenu(click);
    Settle();
    const int32_t before = notified.count;
    menutest::ClickItem(display, *e.GetShapeMenu(), 9);
    Settle();
    EXPECT_DOUBLE_EQ(generator->Shape, 9.0);
    EXPECT_DOUBLE_EQ(e.GetShapeValue().GetValue(), 9.0);
    // A generator set to the same shape by hand and computed directly. Equal samples show that the
    // menu did not just store the number but had the waveform recomputed from it.
    auto reference = std::make_unique<YSignalGenerator>();
    reference->Shape = 9.0;
    reference->ComputeWaveform();
    EXPECT_EQ(std::vector<float>(generator->Waveform, generator->Waveform + 128),
              std::vector<float>(reference->Waveform, reference->Waveform + 128));
    EXPECT_GT(notified.count, before);
    // Nothing chosen changes nothing.
    e.ApplyShapeMenuValue(-1);
    e.ApplyShapeMenuValue(150);
    EXPECT_DOUBLE_EQ(generator->Shape, 9.0);
}

// Stores two presets of different shapes through the generator's manager (names answered).
void StoreTwoPresets(YSignalGenerator& generator, YScriptedResponder& responder)
{
    for (double shape : {2.0, 12.0}) {
        generator.Shape = shape;
        responder.QueueText(YString::FromUtf8(shape == 2.0 ? "Two" : "Twelve"));
        generator.PresetManager.StoreNewPreset();
    }
    // Shape 5 belongs to neither preset, so applying one of them afterwards shows as a change of
    // the shape.
    generator.Shape = 5.0;
}

TEST_F(GeneratorEditor, TheMenusPresetEntriesOpenThePresetWindowAndRandomize)
{
    YSignalGeneratorEditor& e = Make();
    StoreTwoPresets(*generator, responder);
    e.ApplyShapeMenuValue(YSignalGeneratorEditor::PresetsEntry);
    Settle();
    ASSERT_NE(generator->PresetManager.presetWindow, nullptr);
    EXPECT_TRUE(generator->PresetManager.presetWindow->IsWindowVisible());

    // Taken after the preset window has opened, so that the comparison at the end concerns the
    // Randomize entry alone.
    const int32_t before = notified.count;
    e.ApplyShapeMenuValue(YSignalGeneratorEditor::RandomizeEntry);
    Settle();
    EXPECT_TRUE(generator->Shape == 2.0 || generator->Shape == 12.0 || generator->Shape != 5.0)
        << generator->Shape;
    EXPECT_GT(notified.count, before) << "the applied preset relays the editor out and notifies";
}

TEST_F(GeneratorEditor, SaveStateWritesTheSettingsUnderValueAndLoadStateRestoresThem)
{
    YSignalGeneratorEditor& e = Make();
    generator->Shape = 7.25;
    generator->Smoothness = 0.3;
    YXmlItem state("editor");
    e.SaveState(state);
    // The settings sit in an element of their own below the state, named "value", and its
    // attribute of the same name holds the shape. This leaves the state's own level free for what
    // the control itself may save.
    YXmlItem* value = state.FindSubItem(Y("value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(S(value->GetAttribute(Y("value"), YString())), "7.25");

    // Both settings are moved away from the saved ones first; otherwise a LoadState that did
    // nothing would pass.
    generator->Shape = 1.0;
    generator->Smoothness = 0.0;
    e.LoadState(state);
    EXPECT_DOUBLE_EQ(generator->Shape, 7.25);
    EXPECT_DOUBLE_EQ(generator->Smoothness, 0.3);
    auto reference = std::make_unique<YSignalGenerator>();
    reference->LoadSettings(*value);
    EXPECT_EQ(std::vector<float>(generator->Waveform, generator->Waveform + 128),
              std::vector<float>(reference->Waveform, reference->Waveform + 128));
}

// The first element of the name anywhere below the item.
YXmlItem* FindElement(YXmlItem& item, const char* name)
{
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        YXmlItem* sub = item.GetSubItem(i);
        if (sub->name == Y(name)) {
            return sub;
        }
        if (YXmlItem* found = FindElement(*sub, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(GeneratorEditor, AWindowStateWithAnAbsurdHarmonicCountOpensWithTheCountItsTrackerAllows)
{
    module.name = "GeneratorStateTests";
    struct Case
    {
        const char* stored;
        int32_t count;
    };
    // One label per harmonic: an unheld count would take minutes and gigabytes to label.
    const Case cases[] = {{"1000000", 256}, {"2147483647", 256}, {"-5", 1}};
    for (const Case& c : cases) {
        // The first editor of a round serves to produce a well-formed state and the name of its
        // file. Changing one stored value in a real state keeps the test independent of the rest
        // of the format.
        Make();
        const YString path = window->GetWindowStateFileName();
        ASSERT_FALSE(path.IsEmpty());
        YXmlItem state{Y("ControlState")};
        window->SaveState(state);
        YXmlItem* tracker = FindElement(state, T::CountId);
        ASSERT_NE(tracker, nullptr) << "the count tracker saves its value";
        // With exactly one attribute, the one at index 0 must be the saved value, whatever its
        // name.
        ASSERT_EQ(tracker->GetAttributeCount(), 1);
        tracker->SetAttribute(tracker->GetAttributeAt(0).name, Y(c.stored));
        // The window is closed before the altered state is written, so that nothing it may save on
        // closing can replace the file.
        window.reset();
        state.SaveToFile(path, false, Y("utf-8"));

        // The former round left the count at its limit. Starting from 32 again makes sure that the
        // count seen below comes from the file.
        generator->Harmonics.Count = 32;
        YSignalGeneratorEditor& e = Make();
        // Checked in three places, since each could go its own way: the generator's setting, the
        // labels made from it and the text shown by the tracker.
        EXPECT_EQ(generator->Harmonics.Count, c.count) << c.stored;
        EXPECT_EQ(static_cast<int32_t>(e.GetHarmonicAxis().GetLabels().size()), c.count + 1) << c.stored;
        EXPECT_EQ(S(e.GetCountTracker()->GetContent().GetText()), std::to_string(c.count)) << c.stored;
        window.reset();
    }
}

TEST_F(GeneratorEditor, APresetStepThroughTheCaptionButtonsRefreshesTheValuesAndNotifies)
{
    YSignalGeneratorEditor& e = Make();
    StoreTwoPresets(*generator, responder);
    // The manager keeps a pointer to the editor that shows its buttons; this is what a preset step
    // uses to reach the editor whose values it has to refresh.
    EXPECT_EQ(generator->PresetManager.buttonOwner, &e);
    YCaptionButton* next = FindCaptionButton(e, PresetTexts::NextPresetId);
    ASSERT_NE(next, nullptr);
    const int32_t before = notified.count;
    // Fires the button's event directly, as a click on the caption would, without depending on
    // where the style places the button.
    next->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, next, 0});
    Settle();
    EXPECT_DOUBLE_EQ(generator->Shape, 12.0);
    EXPECT_DOUBLE_EQ(e.GetShapeValue().GetValue(), 12.0) << "the values follow the applied preset";
    EXPECT_GT(notified.count, before);
}

// A blended shape's name shows whole in the main shape box where the box has room for it, and
// keeps its start and end around an ellipsis inside a narrower box, never cut at the box's edges.
TEST_F(GeneratorEditor, ABlendedShapeNameIsShownWholeOrCutInTheMiddleInsideItsBox)
{
    struct Case
    {
        int32_t width;
        double shape;
        bool whole;
    };
    // The widths are those asked of the window. The same shape 8.1 is whole at 640 and cut at 300,
    // while the short name of shape 12 fits at 300 too, so it is the text that decides and not the
    // width alone.
    for (const Case& c :
         {Case{520, 3.4, true}, Case{640, 8.1, true}, Case{300, 8.1, false}, Case{300, 12.0, true}}) {
        const std::string name = S(YValueSignalGeneratorShape::ShapeText(c.shape));
        // Laid out on a short name; the blend comes afterwards, as a user's drag brings it.
        generator->Shape = 12.0;
        YSignalGeneratorEditor& e = Make(0, 0, c.width, 300);
        generator->Shape = c.shape;
        e.Actualise();
        Settle();
        auto* shape = dynamic_cast<YControlContent*>(e.GetValueControl(0));
        ASSERT_NE(shape, nullptr);
        YFont* font = shape->ResolveFont();
        ASSERT_NE(font, nullptr);
        const YRect box = shape->GetContentRectangle();
        // The right edge belongs to the rectangle, hence the added one: from 10 to 109 there are
        // 100 pixels of room.
        const int32_t room = box.right - box.left + 1;
        const std::string shown = S(e.GetValueControl(0)->GetDisplayedText());
        EXPECT_LE(font->GetTextWidth(Y(shown)), room) << name << " at " << c.width;
        if (c.whole) {
            EXPECT_LE(font->GetTextWidth(Y(name)), room) << name << " at " << c.width;
            EXPECT_EQ(shown, name) << c.width;
        } else {
            const std::string ellipsis = "\u2026";
            const size_t cut = shown.find(ellipsis);
            ASSERT_NE(cut, std::string::npos) << shown;
            EXPECT_GT(cut, 0u) << shown;
            EXPECT_EQ(name.substr(0, cut), shown.substr(0, cut));
            const std::string tail = shown.substr(cut + ellipsis.size());
            // An empty tail would equal the end of any name, so the comparison below means
            // something only after this check.
            EXPECT_FALSE(tail.empty()) << shown;
            EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
        }
        window.reset();
    }
}

// At the editor's minimal width, wider, in the wide arrangement and with a long blended shape name.
TEST_F(GeneratorEditor, AValuesTextStandsBesideItsTrackAndAClickOnItOpensTheEntry)
{
    struct Case
    {
        const char* name;
        int32_t wide;
        int32_t width;
        double shape;
    };
    // A width of 200 asks for less than the editor needs, so the window ends up at its minimal
    // width, where a text is most likely to run into its track. The wide arrangement is tried at
    // its own minimum.
    for (const Case& c : {Case{"minimal width", 0, 200, 12.0}, Case{"minimal width, a blend", 0, 200, 3.4},
                          Case{"wider", 0, 640, 3.4}, Case{"wide arrangement", 1, 200, 8.1}}) {
        generator->Shape = c.shape;
        YSignalGeneratorEditor& e = Make(0, c.wide, c.width, 300);
        e.Actualise();
        Settle();
        ExpectEachTextInItsFieldOpeningTheEntry(c.name);
        window.reset();
    }
}

// The mode column is as wide as the editor's minimal width counts it, so nothing beside it is
// squeezed below its minimal width where the window gives its controls their default sizes first.
TEST_F(GeneratorEditor, NothingBesideTheModeColumnIsSqueezedBelowItsMinimalWidth)
{
    // The last argument takes the other way of sizing: the controls get their default sizes before
    // the minimal ones are computed. That order is what could leave the mode column at a width the
    // minimal width did not count.
    YSignalGeneratorEditor& e = Make(0, 0, 200, 300, true);
    EXPECT_EQ(window->width, window->minimalWidth);
    // Walks the shown controls with a stack of its own. The children of a hidden control are never
    // pushed, so the panel of the other mode, which need not have been laid out, is not measured.
    std::vector<YControl*> pending{&e};
    while (!pending.empty()) {
        YControl* control = pending.back();
        pending.pop_back();
        if (!control->IsShown()) {
            continue;
        }
        EXPECT_GE(control->width, control->minimalWidth) << S(control->GetId());
        pending.insert(pending.end(), control->GetChildren().begin(), control->GetChildren().end());
    }
}

TEST_F(GeneratorEditor, TheWideArrangementPutsTwoRowsOfFiveCellsWithValueButtons)
{
    struct Case
    {
        int32_t kind;
        int32_t wide;
        bool expectWide;
    };
    // A wide of 0 leaves the choice to the kind, and kind 2 chooses the wide arrangement; -1
    // overrules it. With 1 even the trackers of kind 0 are arranged wide.
    for (const Case& c : {Case{2, 0, true}, Case{2, -1, false}, Case{0, 1, true}, Case{1, -1, false}}) {
        YSignalGeneratorEditor& e = Make(c.kind, c.wide, 900, 360);
        EXPECT_EQ(e.IsWide(), c.expectWide) << c.kind << " " << c.wide;
        auto* trackers = Find<YControl>("Trackers");
        ASSERT_NE(trackers, nullptr);
        auto* grid = dynamic_cast<YLayoutGrid*>(trackers->GetLayouts().back());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetColumnCount(), c.expectWide ? 5 : 3);
        EXPECT_EQ(grid->GetRowCount(), c.expectWide ? 2 : 4);
        if (c.expectWide) {
            // Cells are given by column, then row. The value controls stand in columns 1 and 3,
            // and the slots do not follow the reading order: the upper row holds slots 0 and 1,
            // the lower row slot 3 and then slot 2. Code that addresses a control by slot must not
            // take the slot for a place in the grid.
            EXPECT_EQ(grid->GetCell(1, 0), e.GetValueControl(0));
            EXPECT_EQ(grid->GetCell(3, 0), e.GetValueControl(1));
            EXPECT_EQ(S(grid->GetCell(4, 0)->GetId()), "edit");
            EXPECT_EQ(grid->GetCell(1, 1), e.GetValueControl(3));
            EXPECT_EQ(grid->GetCell(3, 1), e.GetValueControl(2));
        } else {
            // In the narrow arrangement the shape takes two of the three columns. The two rows
            // below it need the third column for their edit buttons.
            EXPECT_EQ(YLayoutGrid::GetHorizontalSpan(*e.GetValueControl(0)), 2);
            EXPECT_EQ(S(grid->GetCell(2, 1)->GetId()), "edit");
            EXPECT_EQ(S(grid->GetCell(2, 2)->GetId()), "edit");
        }
        const bool buttons = c.kind == 2;
        EXPECT_EQ(dynamic_cast<YValueButton*>(e.GetValueControl(0)) != nullptr, buttons) << c.kind;
        EXPECT_EQ(dynamic_cast<YTracker*>(e.GetValueControl(0)) != nullptr, !buttons) << c.kind;
        window.reset();
    }
}

TEST_F(GeneratorEditor, AHostsGeneratorOutlivesTheEditorAndKeepsNoButtonOfIt)
{
    Make();
    EXPECT_EQ(editor->GetGenerator(), generator.get());
    EXPECT_EQ(editor->GetViewer()->GetGenerator(), generator.get());
    // The viewer works through a pointer into the generator's own data. This is why a generator
    // has to outlive the editors that are shown over it.
    EXPECT_EQ(editor->GetViewer()->phase, &generator->Operations.Phase);
    window.reset();
    // The manager belongs to the generator and lives on without the editor. Pointers left to the
    // editor or its button would be followed at the next preset step, so the editor has to clear
    // them as it goes.
    EXPECT_EQ(generator->PresetManager.buttonOwner, nullptr);
    EXPECT_EQ(generator->PresetManager.presetButton, nullptr);
    generator->Shape = 3.0;
    generator->ComputeWaveform();
}

TEST_F(GeneratorEditor, TheDescriptionNamesTheEditorAndTheRandomHelpKeepsItsMarkup)
{
    YSignalGeneratorEditor& e = Make();
    YXmlItem item("control");
    e.Describe(item);
    EXPECT_EQ(S(item.GetAttribute(Y("controlname"), YString())), "Signal-generator editor");
    const std::string description = S(item.GetAttribute(Y("control"), YString()));
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the text.
    EXPECT_EQ(description.rfind("Signal-generator is an incredible way to select a custom shape.", 0), 0u);
    EXPECT_EQ(description.size(), 718u);
    EXPECT_TRUE(e.ProvidesOwnHelp());
    EXPECT_NE(S(Find<YButton>("Random")->GetHelp()).find("<control>Ctrl</ctrl>"), std::string::npos);
}

// ---- The road of one edit -------------------------------------------------------------------

class RoadOfOneEdit : public GeneratorEditor, public ::testing::WithParamInterface<bool>
{
protected:
    // Opens the envelope editor as the custom shape's Edit button does, drags the middle point down
    // and closes with OK (true) or Cancel; the waveform seen while the window was open.
    std::vector<float> EditAndClose(bool ok)
    {
        // Comes before Make, so that the editor is built over the custom shape and the generator
        // already works with the counting lock.
        generatoreditortest::PrepareCustomShape(*generator, lock);
        Make();
        editor->OnNotify.Connect(&host, &generatoreditortest::HostListener::OnNotify);
        // The picture before the edit, taken once the editor has settled; the Cancel case must
        // come back to exactly these pixels.
        viewerBefore = ViewerPixels();
        editor->notifyEvents[YSignalGeneratorEditor::NotifyEnvelope].Connect(&envelopeNotices,
                                                                             &NotifyCounter::OnNotify);
        std::vector<float> seen;
        YEnvelopeEditor* shown = nullptr;
        const auto waveform = [this] { return generatoreditortest::Waveform(*generator); };
        const std::vector<float> before = waveform();
        const auto screen = [&](double x, double y) {
            YEnvelopeGraph& graph = shown->GetGraph();
            YGraphEditor* plot = shown->GetGraphEditor();
            return YPoint{shown->x + plot->originX + YRoundPixel(graph.ValueToPixelX(x)),
                          shown->y + plot->originY + YRoundPixel(graph.ValueToPixelY(y))};
        };
        // The steps are queued before the click that needs them, since the envelope editor's modal
        // run does not return until the window closes. Each has a name, a condition that is asked
        // until it holds and an action that then runs once. The first condition also stores the
        // window in shown, which the actions and the screen helper rely on.
        Steps({{"open",
                [&] {
                    shown = generatoreditortest::ShownEnvelopeEditor();
                    return shown != nullptr && shown->IsWindowVisible() &&
                           shown->GetGraphEditor()->plot.GetWidth() > 10;
                },
                [&] {
                    display.AdvanceClock(YWindows::InputTimeout);
                    const YPoint from = screen(0.5, 0.9);
                    const YPoint to = screen(0.5, 0.3);
                    display.MovePointer(from);
                    display.PressButton(YOffscreenDisplay::Button::Left, from);
                    // Six moves, as a hand would make them, and not one jump. Multiplying before
                    // dividing keeps the rounding from adding up: for a way of 60 pixels the steps
                    // are 10, 20 and so on, and the sixth lands exactly on the target.
                    for (int32_t i = 1; i <= 6; ++i) {
                        display.MovePointer(YPoint{from.x, from.y + (to.y - from.y) * i / 6});
                    }
                    display.ReleaseButton(YOffscreenDisplay::Button::Left, to);
                }},
               {"recomputed", [&] { return waveform() != before; },
                [&] {
                    // Kept before the window closes. This is the edited waveform that OK must
                    // preserve and Cancel must undo; if the steps never get this far it stays
                    // empty, which the test checks first.
                    seen = waveform();
                    const YButtonRow row = shown->GetButtonRow();
                    ClickAt(*(ok ? row.first : row.second));
                }}});
        // The custom shape's Edit button, clicked: its posted click opens the envelope editor, whose
        // modal run takes the steps.
        ClickAt(*Find<YButton>(T::EditId));
        // The modal run happens inside this call, so on return the envelope editor has been
        // opened, used and closed.
        Settle();
        EXPECT_TRUE(steps.IsDone()) << "the envelope editor's steps ran";
        return seen;
    }

    // The counting lock is a member of this class and is destroyed before the generator, which
    // belongs to the base. The window goes first, then the generator gets its own lock back, so
    // that it never points to a lock that no longer exists.
    ~RoadOfOneEdit() override
    {
        window.reset();
        generator->LockPointer = &generator->Lock;
    }
    // An injected click in the middle of the control.
    void ClickAt(const YControl& control)
    {
        // The window is taken from the control, so the same function clicks in the main window,
        // the envelope editor and the preset window. A control's origin counts from its window,
        // and the window's position brings it onto the screen.
        const YControl& shownIn = *control.GetWindow();
        const YPoint at{shownIn.x + control.originX + control.width / 2,
                        shownIn.y + control.originY + control.height / 2};
        display.MovePointer(at);
        display.PressButton(YOffscreenDisplay::Button::Left, at);
        display.ReleaseButton(YOffscreenDisplay::Button::Left, at);
    }
    // The viewer's pixels in the window's picture.
    std::vector<uint32_t> ViewerPixels()
    {
        return generatoreditortest::ViewerPixels(Capture(*window), *editor->GetViewer());
    }

    // Has to stand before the host listener, which is constructed with a reference to it and looks
    // at the lock when a notice arrives.
    generatoreditortest::CountingLock lock;
    generatoreditortest::HostListener host{lock};
    std::vector<uint32_t> viewerBefore;
    NotifyCounter envelopeNotices;
};

TEST_P(RoadOfOneEdit, ADraggedEnvelopePointReachesTheWaveformTheViewerAndTheHost)
{
    const bool ok = GetParam();
    const std::vector<float> seen = EditAndClose(ok);
    ASSERT_FALSE(seen.empty()) << "the drag recomputed the waveform while the window was open";
    const std::vector<float> after(generator->Waveform, generator->Waveform + YSignalGenerator::Length);
    EXPECT_GE(host.count, 1) << "the editor's notify event reached the host";
    // Each notice must find the lock free. A host that reads the generator from its handler would
    // otherwise wait for a lock that the notifying side still holds.
    EXPECT_EQ(host.freeLock, host.count) << "after the generator's lock was released";
    EXPECT_GE(envelopeNotices.count, 1) << "notify event [3]";
    if (ok) {
        EXPECT_EQ(after, seen) << "OK keeps the edited waveform";
        // The drag aimed at 0.3 from 0.9, but the value reached depends on whole pixels, so a
        // clear drop is asked for and not the exact number.
        EXPECT_LT(generator->Envelope.points[1]->Y, 0.8);
        // The viewer shows the new period.
        EXPECT_FALSE(viewerBefore.empty());
        EXPECT_NE(ViewerPixels(), viewerBefore);
        // Presets on the editor's caption, then Add in the preset window; the name is asked for.
        YCaptionButton* presets = FindCaptionButton(*editor, PresetTexts::PresetButtonId);
        ASSERT_NE(presets, nullptr);
        presets->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, presets, 0});
        Settle();
        ASSERT_NE(generator->PresetManager.presetWindow, nullptr);
        YControl* add = generatoreditortest::PresetAddButton(generator->PresetManager);
        ASSERT_NE(add, nullptr);
        // The answer is queued before the click, because Add asks for the name at once and the
        // responder has to have it by then.
        responder.QueueText(Y("Edited"));
        display.AdvanceClock(YWindows::InputTimeout);
        ClickAt(*add);
        Settle();
        const std::string file = ReadText(S(generator->PresetManager.GetPresetFilePath()));
        EXPECT_NE(file.find("<preset"), std::string::npos) << file;
        EXPECT_NE(file.find("78DA"), std::string::npos) << "a compressed preset";
        EXPECT_EQ(S(generator->PresetManager.GetPresetFileName()), "YSignalGeneratorpresets.xml");
    } else {
        EXPECT_DOUBLE_EQ(generator->Envelope.points[1]->Y, 0.9) << "Cancel restores the envelope";
        // Recomputing a copy from the restored settings shows that the waveform belongs to them.
        // It also catches an envelope that was put back without a new computation, since the
        // samples would then still be those of the edit.
        auto reference = std::make_unique<YSignalGenerator>(*generator);
        reference->ComputeWaveform();
        EXPECT_EQ(after,
                  std::vector<float>(reference->Waveform, reference->Waveform + YSignalGenerator::Length))
            << "and the waveform follows it back";
        EXPECT_NE(after, seen);
        EXPECT_EQ(ViewerPixels(), viewerBefore) << "the viewer shows the period as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, RoadOfOneEdit, ::testing::Bool());

// ---- What the host hears after a window put settings back, and the axis after a preset ---------

// The waveform's first samples each time the editor's notify event reaches the host.
class WaveformListener : public YEventTarget
{
public:
    explicit WaveformListener(const YSignalGenerator& generator) : m_generator(generator) {}
    void OnNotify(YOnNotifyParams&) { seen.push_back(Head(m_generator)); }
    static std::vector<float> Head(const YSignalGenerator& generator)
    {
        return std::vector<float>(generator.Waveform, generator.Waveform + 512);
    }
    std::vector<std::vector<float>> seen;

private:
    const YSignalGenerator& m_generator;
};

// Cancel puts the envelope back after the host heard of the edited one: the host is told again,
// and what it then reads is the restored waveform.
TEST_F(GeneratorEditor, CancelInTheEnvelopeEditorTellsTheHostOfTheRestoredWaveform)
{
    // Three points, the outer two marked as ends, so index 1 is the movable one in the middle. The
    // full depth below makes the envelope count in the waveform; at depth 0 an edit could go
    // unheard.
    envelopetest::SetPoints(generator->Envelope,
                            {{0.0, 0.0, envelopetest::End}, {0.5, 0.9}, {1.0, 0.0, envelopetest::End}});
    generator->EnvelopeDepth = 1.0;
    YSignalGeneratorEditor& e = Make();
    const std::vector<float> original = WaveformListener::Head(*generator);
    WaveformListener host(*generator);
    e.OnNotify.Connect(&host, &WaveformListener::OnNotify);
    YEnvelopeEditor* shown = nullptr;
    Steps({{"open",
            [&] {
                shown = generatoreditortest::ShownEnvelopeEditor();
                return shown != nullptr && shown->IsWindowVisible();
            },
            [&] {
                // As a drag in the graph does: the point moves and the window tells its owner.
                generator->Envelope.points[1]->Y = 0.2;
                shown->PostNotify();
                // The notice is delivered here, within the step, so that the host hears of the
                // edited waveform before Cancel is clicked. Left pending, it would be read after
                // the restore and the test would see no edit at all.
                for (int i = 0; i < 3; ++i) {
                    YGlobalEventProcessor().ExecutePendingEvents();
                }
                shown->GetButtonRow().second->Click(0, 0);
                // Cancel was clicked by a direct call and not through display input, so the modal
                // loop is woken to notice that it should end.
                system->WakeUp();
            }}});
    YOnClickParams click;
    // Returns only after the envelope editor has closed, since the steps above run inside its
    // modal loop.
    e.OnEditShape(click);
    Settle();
    ASSERT_FALSE(host.seen.empty());
    EXPECT_NE(host.seen.front(), original) << "the host heard of the edit while the window was open";
    EXPECT_DOUBLE_EQ(generator->Envelope.points[1]->Y, 0.9);
    EXPECT_EQ(WaveformListener::Head(*generator), original);
    EXPECT_EQ(host.seen.back(), original) << "the last notice came after the restore";
}

// A preset of another harmonic count labels the axis under both graphs up to its count.
TEST_F(GeneratorEditor, APresetOfAnotherCountRelabelsTheHarmonicAxis)
{
    // The preset is stored with 12 harmonics and the generator then set to 32 before the editor is
    // built. The axis therefore starts with 33 labels, and the preset has to bring it down to 13.
    generator->Mode = 1;
    generator->Harmonics.Count = 12;
    responder.QueueText(Y("Twelve"));
    generator->PresetManager.StoreNewPreset();
    generator->Harmonics.Count = 32;
    YSignalGeneratorEditor& e = Make();
    ASSERT_EQ(e.GetHarmonicAxis().GetLabels().size(), 33u);
    YCaptionButton* next = FindCaptionButton(e, PresetTexts::NextPresetId);
    ASSERT_NE(next, nullptr);
    next->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, next, 0});
    Settle();
    ASSERT_EQ(generator->Harmonics.Count, 12);
    const auto& labels = e.GetHarmonicAxis().GetLabels();
    ASSERT_EQ(labels.size(), 13u);
    EXPECT_EQ(labels.back().content->text.ToStdUtf8(), "12");
    EXPECT_DOUBLE_EQ(labels.back().position, 1.0);
    // The spacing follows the new count as well: label 3 of 12 stands at 3 / 12 = 0.25, where a
    // count of 32 would have put it at about 0.09.
    EXPECT_DOUBLE_EQ(labels[3].position, 0.25);
}

// A press on the last bar of the step window, the magnitudes or the phases: the waveform follows,
// and the host hears of it on the item event of that source, with the bar's index.
TEST_F(GeneratorEditor, ABarEditRecomputesAndRaisesTheItemEventOfItsSource)
{
    struct Case
    {
        const char* source;
        int32_t event;
        int32_t lastBar;
    };
    // The index of the last bar shows the number of bars in a new generator: 8 steps and 32
    // harmonics. The last one is the place where an index off by one would fall outside the range.
    const Case cases[] = {{"step window", YSignalGeneratorEditor::ItemStep, 7},
                          {"magnitudes", YSignalGeneratorEditor::ItemMagnitude, 31},
                          {"phases", YSignalGeneratorEditor::ItemPhase, 31}};
    for (const Case& c : cases) {
        const bool steps = c.event == YSignalGeneratorEditor::ItemStep;
        // A new generator for each source, so that the edit of one round does not shape the next.
        // This is possible because the window of the former round, with the editor that used the
        // old generator, is closed at the end of the loop.
        generator = std::make_unique<YSignalGenerator>();
        generator->Mode = steps ? 0 : 1;
        generator->StepDepth = 1.0;
        // Heard, so that its phase shows in the waveform.
        generator->Harmonics.Magnitudes[31] = 0.5f;
        YSignalGeneratorEditor& e = Make();
        // Created at its full size, because the connections keep the addresses of its elements and
        // a vector that grew would move them.
        std::vector<ItemRecorder> recorders(YSignalGeneratorEditor::ItemEventCount);
        for (int32_t i = 0; i < YSignalGeneratorEditor::ItemEventCount; ++i) {
            e.itemEvents[i].Connect(&recorders[static_cast<size_t>(i)], &ItemRecorder::OnItem);
        }
        YGraphEditor* graph = nullptr;
        YGraph* bars = nullptr;
        if (steps) {
            YOnClickParams click;
            // Opens the step window without a modal run, so the call returns and the bars can be
            // pressed from here.
            e.OnEditSteps(click);
            Settle();
            ASSERT_NE(e.GetStepSequencerWindow(), nullptr);
            graph = e.GetStepSequencerWindow()->GetGraphEditor();
            bars = &e.GetStepSequencerWindow()->GetBars();
        } else {
            const bool magnitudes = c.event == YSignalGeneratorEditor::ItemMagnitude;
            graph = magnitudes ? e.GetMagnitudeEditor() : e.GetPhaseEditor();
            bars = magnitudes ? &e.GetMagnitudeBars() : &e.GetPhaseBars();
        }
        const std::vector<float> before(generator->Waveform, generator->Waveform + YSignalGenerator::Length);
        const int32_t notifiedBefore = notified.count;
        YSystemEvent press;
        press.type = YSystemEvent::LeftDown;
        // One pixel inside the right edge lies in the last bar, and two below the top asks for a
        // value near the maximum, far from what the bar held before. The plot's coordinates count
        // from the graph, so the graph's origin is added.
        press.x = graph->originX + graph->plot.right - 1;
        press.y = graph->originY + graph->plot.top + 2;
        {
            // The press is handed straight to the bars and not through the window, so the write
            // lock for changing the graph is taken here. The braces release it before Settle,
            // whose repaint and event handlers may need the same lock.
            YERWLockGuard writing(graph->GetTreeLock(), YERWLock::ModeWrite);
            bars->OnInput(*graph, press);
        }
        Settle();
        for (int32_t i = 0; i < YSignalGeneratorEditor::ItemEventCount; ++i) {
            // Every item event is checked, not just the one expected: the source's own event names
            // the bar once and the others stay silent.
            const std::vector<int32_t> expected =
                i == c.event ? std::vector<int32_t>{c.lastBar} : std::vector<int32_t>{};
            EXPECT_EQ(recorders[static_cast<size_t>(i)].items, expected) << c.source << ", item event " << i;
        }
        EXPECT_NE(std::vector<float>(generator->Waveform, generator->Waveform + YSignalGenerator::Length),
                  before)
            << c.source;
        EXPECT_GT(notified.count, notifiedBefore) << c.source;
        window.reset();
    }
}

// The viewer's phase, a shape operation of the advanced window and a parameter of the harmonics
// window: each reaches the host on its own notify event, once, and on the editor's notify event.
TEST_F(GeneratorEditor, EachChildChangeReachesTheHostOnItsNotifyEvent)
{
    struct Case
    {
        const char* source;
        int32_t event;
    };
    const Case cases[] = {{"viewer", YSignalGeneratorEditor::NotifyPhase},
                          {"advanced window", YSignalGeneratorEditor::NotifyShapeOperations},
                          {"harmonics window", YSignalGeneratorEditor::NotifyHarmonicsParameters}};
    for (const Case& c : cases) {
        YSignalGeneratorEditor& e = Make();
        std::vector<NotifyCounter> counters(YSignalGeneratorEditor::NotifyEventCount);
        for (int32_t i = 0; i < YSignalGeneratorEditor::NotifyEventCount; ++i) {
            e.notifyEvents[i].Connect(&counters[static_cast<size_t>(i)], &NotifyCounter::OnNotify);
        }
        YOnClickParams click;
        YControl* changed = nullptr;
        if (c.event == YSignalGeneratorEditor::NotifyPhase) {
            // The phase is set in the generator and the viewer's change event posted by hand, in
            // place of a drag in the viewer. In the other two cases the control's own PostNotify
            // does the same for a control of the secondary window.
            generator->Operations.Phase = 0.25;
            e.GetViewer()->OnChange.Post(&YGlobalEventProcessor(), YOnNotifyParams{nullptr, e.GetViewer()});
        } else if (c.event == YSignalGeneratorEditor::NotifyShapeOperations) {
            e.OnAdvanced(click);
            Settle();
            changed = walktest::FindById(*e.GetAdvancedWindow(), Y(AudioTexts::AdvancedWindow::SkewId));
        } else {
            e.OnGenerator(click);
            Settle();
            changed =
                walktest::FindById(*e.GetHarmonicsWindow(), Y(AudioTexts::HarmonicsWindow::HarmonicityId));
        }
        if (c.event != YSignalGeneratorEditor::NotifyPhase) {
            ASSERT_NE(changed, nullptr) << c.source;
            changed->PostNotify();
        }
        // Taken after the windows were opened and the change was posted, but before it is
        // delivered, so the increase can come only from what Settle delivers.
        const int32_t before = notified.count;
        Settle();
        for (int32_t i = 0; i < YSignalGeneratorEditor::NotifyEventCount; ++i) {
            // Exactly one notice on the matching event and none on the others. A second one would
            // make a host do its work twice, and one on a wrong event would report a change that
            // did not happen.
            EXPECT_EQ(counters[static_cast<size_t>(i)].count, i == c.event ? 1 : 0)
                << c.source << ", notify event " << i;
        }
        EXPECT_GT(notified.count, before) << c.source;
        window.reset();
    }
}

// ---- The loader ------------------------------------------------------------------------------

class LoadedEditor : public GeneratorEditor
{
protected:
    // The loader's state is shared by the whole program and not held by the fixture, so it is
    // cleared here for the tests that follow.
    ~LoadedEditor() override { YControl::YXmlLoader::Clear(); }

    // Loads the element into a host control of a window.
    YControl& Load(const std::string& element)
    {
        // Each call builds a new window and destroys the former one, so an editor found after an
        // earlier Load must not be used after the next.
        window = std::make_unique<defaultwindowtest::Window>(640, 360, "loaded");
        YXmlItem item;
        EXPECT_TRUE(xmltest::Parse(item, "<control><left>" + element + "</left></control>"));
        host = new YControl(window.get(), Y("host"));
        window->SetClientControl(host);
        // A refused element reaches the caller as an exception. Its text is kept, and the host
        // stays with the controls loaded up to then, so that a test can look at both.
        try {
            host->LoadFromXml(item);
        } catch (const YException& error) {
            message = S(error.GetMessage());
        }
        return *host;
    }
    // Looks at the host's direct children and returns the first editor among them, or null where
    // the element created none.
    YSignalGeneratorEditor* Loaded()
    {
        for (YControl* child : host->GetChildren()) {
            if (auto* found = dynamic_cast<YSignalGeneratorEditor*>(child)) {
                return found;
            }
        }
        return nullptr;
    }

    YControl* host = nullptr;
    std::string message;
};

TEST_F(LoadedEditor, ATypeNameInAnyCaseStartsOnItsShape)
{
    Load("<signalgeneratoreditor id=\"gen\" type=\"sINE\"/>");
    YSignalGeneratorEditor* loaded = Loaded();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(message.empty()) << message;
    EXPECT_DOUBLE_EQ(loaded->GetGenerator()->Shape, 5.0);
    EXPECT_EQ(S(loaded->GetId()), "gen");
    EXPECT_EQ(loaded->GetValueControlKind(), 0);
    EXPECT_FALSE(loaded->IsWide());
    // Placed in the host's layout, on a generator of its own.
    EXPECT_EQ(host->GetLayouts().back()->GetControls().size(), 1u);
    EXPECT_NE(loaded->GetGenerator(), nullptr);
    EXPECT_EQ(loaded->GetViewer()->GetGenerator(), loaded->GetGenerator());

    Load("<signalgeneratoreditor type=\"Noise\"/>");
    ASSERT_NE(Loaded(), nullptr);
    // A type name stands for its index in the list of base shapes, as "Sine" at index 5 gives the
    // shape 5.0. The index is looked up by name, so that the test does not depend on where the
    // list has this shape.
    const int32_t noise = [] {
        for (int32_t i = 0; i < YSignalGeneratorBaseShapeCount; ++i) {
            if (S(YSignalGeneratorBaseShapeName(i)) == "Noise") {
                return i;
            }
        }
        return -1;
    }();
    if (noise >= 0) {
        EXPECT_DOUBLE_EQ(Loaded()->GetGenerator()->Shape, noise);
    }
}

TEST_F(LoadedEditor, AnUnknownTypeIsRefusedAndLeavesTheShape)
{
    Load("<signalgeneratoreditor id=\"gen\" type=\"Square\"/>");
    EXPECT_EQ(message, "Unknown signal generator shape \"Square\".");
    YSignalGeneratorEditor* loaded = Loaded();
    ASSERT_NE(loaded, nullptr) << "the control stays as loaded so far";
    // A new generator gives the shape to expect, so the check follows the default and does not
    // repeat its number.
    EXPECT_DOUBLE_EQ(loaded->GetGenerator()->Shape, YSignalGenerator().Shape);
}

TEST_F(LoadedEditor, TwoLoadedEditorsWorkOnGeneratorsOfTheirOwn)
{
    Load("<signalgeneratoreditor id=\"a\"/><signalgeneratoreditor id=\"b\"/>");
    std::vector<YSignalGeneratorEditor*> editors;
    for (YControl* child : host->GetChildren()) {
        if (auto* found = dynamic_cast<YSignalGeneratorEditor*>(child)) {
            editors.push_back(found);
        }
    }
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_NE(editors[0]->GetGenerator(), editors[1]->GetGenerator());
    // Changing one and looking at the other shows that the two differ in their data and not just
    // in their address.
    editors[0]->GetGenerator()->Shape = 1.0;
    EXPECT_DOUBLE_EQ(editors[1]->GetGenerator()->Shape, 5.0);
}

// ---- Pictures in the graph test style --------------------------------------------------------

class GraphStyleWindowTest : public guitest::OffscreenTest
{
protected:
    // Sets up the windows module by hand, because the pictures need the graph test style in place
    // of the default one. The plain pointer to the window system has to be taken before the module
    // receives ownership, since the unique pointer is empty afterwards.
    GraphStyleWindowTest()
    {
        auto ownStyle = std::make_unique<YTexturedStyle>();
        graphtest::LoadGraphStyle(*ownStyle, "1");
        auto ownSystem = std::make_unique<YWindowSystemOffscreen>(display);
        system = ownSystem.get();
        module.CreateWindows(std::move(ownStyle), std::move(ownSystem));
    }
    // Runs after the derived fixture has closed its window and before the module goes. Events
    // still pending are dropped here, so none is left in the global processor for the next test.
    ~GraphStyleWindowTest() override { YGlobalEventProcessor().Clear(); }
    void SetUp() override
    {
        // Glyphs can come out differently in another FreeType version, and a comparison with
        // stored pictures would then fail without any change in the editor.
        if (drawingtest::GoldenFreeTypeVersion() != YFontEngine::GetVersionText()) {
            GTEST_SKIP() << "the pictures' text needs FreeType " << drawingtest::GoldenFreeTypeVersion();
        }
    }
    void ExpectPicture(YControl& shown, const std::string& golden, YBitmap* captured = nullptr)
    {
        // The pointer goes to the same corner for every picture, so that where a test last left it
        // does not show in the image.
        display.MovePointer(YPoint{0, 0});
        for (int i = 0; i < 3; ++i) {
            display.RunUntilIdle();
            YGlobalEventProcessor().ExecutePendingEvents();
        }
        // The last round above ends with events that may ask for a repaint; this handles it before
        // the picture is taken.
        system->ProcessPendingMessages();
        YBitmap picture;
        ASSERT_TRUE(system->CaptureWindowImage(&shown, picture));
        drawingtest::ExpectGolden(picture, golden);
        // Filled even where the picture differs from the stored one, so a caller can still examine
        // it. If the capture itself fails, the assertion leaves the function earlier and the
        // caller's bitmap stays as it was.
        if (captured != nullptr) {
            captured->CopyFrom(picture);
        }
    }

    YWindowsModule module;
    YWindowSystemOffscreen* system = nullptr;
};

using GeneratorEditorPicture = EditorFixture<GraphStyleWindowTest>;

TEST_F(GeneratorEditorPicture, BothModes)
{
    YSignalGeneratorEditor& e = Make(0, 0, 520, 300);
    generator->Shape = 3.4;
    generator->EnvelopeDepth = 0.0;
    e.Actualise();
    ExpectPicture(*window, "graphs/signal-generator-editor-normal.png");
    e.GetConvertButton()->Click(0, 0);
    Settle();
    ExpectPicture(*window, "graphs/signal-generator-editor-harmonics.png");
}

TEST_F(GeneratorEditorPicture, AValuesTextStandsBesideItsTrackAndAClickOnItOpensTheEntry)
{
    generator->Shape = 3.4;
    Make(0, 0, 200, 300);
    ExpectEachTextInItsFieldOpeningTheEntry("test style");
}

TEST_F(GeneratorEditorPicture, TheShapeMenu)
{
    YSignalGeneratorEditor& e = Make(0, 0, 520, 300);
    display.MovePointer(YPoint{40, 40});
    YOnClickParams click;
    e.ShowShapeMenu(click);
    Settle();
    YBitmap picture;
    ExpectPicture(*e.GetShapeMenu(), "graphs/signal-generator-shape-menu.png", &picture);
    // Without a captured picture there is nothing to compare; the failure has been recorded by
    // ExpectPicture, whose assertion does not end this test.
    if (picture.GetWidth() == 0) {
        return;
    }

    // Every row shows its preview: the band left of the name holds the preview's fill colour.
    YMenu& menu = *e.GetShapeMenu();
    // Blending an opaque pixel may lose one step per channel.
    const auto near = [](uint32_t pixel, uint32_t color) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int32_t d =
                static_cast<int32_t>((pixel >> shift) & 0xFF) - static_cast<int32_t>((color >> shift) & 0xFF);
            if (d < -1 || d > 1) {
                return false;
            }
        }
        return true;
    };
    for (int32_t shape = 0; shape < YSignalGeneratorEditor::ShapeCount; ++shape) {
        const YBitmap& preview = *e.GetShapePreview(shape);
        // The preview's commonest opaque colour is the fill under the curve.
        std::map<uint32_t, int64_t> opaque;
        for (int32_t y = 0; y < preview.GetHeight(); ++y) {
            for (int32_t x = 0; x < preview.GetWidth(); ++x) {
                const uint32_t pixel = drawingtest::PixelAt(preview, x, y);
                // A pixel that is not opaque adds 0 but still creates an entry for its colour. A
                // preview without opaque pixels therefore gives a commonest colour with a count of
                // 0, which the check on filled reports.
                opaque[pixel & 0xFFFFFFu] += (pixel >> 24) == 0xFF ? 1 : 0;
            }
        }
        const auto commonest = std::max_element(
            opaque.begin(), opaque.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        ASSERT_NE(commonest, opaque.end());
        const uint32_t fill = commonest->first;
        const int64_t filled = commonest->second;
        const YRect row = menu.GetItemRectangle(shape);
        int64_t shown = 0;
        // The edges belong to the row's rectangle, so the loops include them, and both ends are
        // held within the picture because a row may reach beyond it.
        for (int32_t y = std::max(row.top, 0); y <= std::min(row.bottom, picture.GetHeight() - 1); ++y) {
            for (int32_t x = std::max(row.left, 0); x <= std::min(row.right, picture.GetWidth() - 1); ++x) {
                shown += near(drawingtest::PixelAt(picture, x, y), fill) ? 1 : 0;
            }
        }
        ASSERT_GT(filled, 0) << "shape " << shape;
        // At least half of the fill has to be found again in the menu's picture: 401 filled pixels
        // need 201. Doubling the one side avoids the rounding that halving an odd number would
        // bring. The margin allows for pixels that the menu's drawing changes by more than one
        // step.
        EXPECT_GE(shown * 2, filled) << "the preview of shape " << shape << " is not visible";
    }
}

} // namespace
