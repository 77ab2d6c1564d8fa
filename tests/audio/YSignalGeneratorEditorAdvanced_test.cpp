// The advanced signal generator window on the offscreen display: the custom sample panel and its
// load through scripted file dialog answers, the shape and harmonic trackers bound to the
// generator, the transformation switches, and what reaches a stand-in for the editor that owns it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/AudioTexts.h"
#include "audio/GeneratorWindowTest.h"
#include "audio/YEnvelopeEditor.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YSignalGeneratorEditorAdvanced.h"
#include "controls/YItemTag.h"
#include "controls/YPanel.h"
#include "io/StreamTestSupport.h"
#include "io/YMessageService.h"
#include "lists/YFileDialog.h"
#include "styles/YCaptionButton.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YValueControls.h"

namespace {

namespace T = AudioTexts::AdvancedWindow;
using audiotest::Samples;
using audiotest::Wav;
using streamtest::WriteFile;

// Shortens the conversion of UTF-8 test strings to YString.
YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// Stands in for the signal generator editor: records what the window forwards to it and, as the
// editor does, recomputes on the window's notify event and turns the harmonic change event into
// item events [2] (amounts) and [3] (phases) with the harmonic index.
class StandInOwner : public YEventTarget, public YSignalGeneratorAdvancedOwner
{
public:
    // Of the five events only [2] has a handler here, the one that GetShapeOperationsEvent hands
    // to the window. The generator is held by reference and must outlive this object.
    explicit StandInOwner(YSignalGenerator& generator) : m_generator(generator)
    {
        notify[2].Connect(this, &StandInOwner::OnShapeOperation);
    }

    YEvent<YOnNotifyParams>& GetShapeOperationsEvent() override { return notify[2]; }

    // Connects the two events that belong to the window. The shape operations need no connection
    // here, as the window reaches them through the owner interface. A window that was not attached
    // leaves valueChanges and items untouched.
    void Attach(YSignalGeneratorEditorAdvanced& window)
    {
        window.OnNotify.Connect(this, &StandInOwner::OnValueChanged);
        window.harmonicChangeEvent.Connect(this, &StandInOwner::OnHarmonicChanged);
    }

    // The waveform is recomputed before the count goes up, so a test that sees the count has also
    // been through a full computation with the changed fields.
    void OnValueChanged(YOnNotifyParams&)
    {
        m_generator.ComputeWaveform();
        ++valueChanges;
    }
    void OnShapeOperation(YOnNotifyParams&) { ++shapeOperations; }
    void OnHarmonicChanged(YOnNotifyParams& params)
    {
        const auto* control = dynamic_cast<const YControl*>(params.sender);
        // A failed assertion leaves only this handler, not the test that caused the event; it
        // still marks the test as failed.
        ASSERT_NE(control, nullptr) << "the tracker is the sender";
        const int32_t tag = YGetItemTag(*control);
        // Even tags are amounts and odd tags are phases, two for each harmonic index: tag 6
        // becomes (2, 3) and tag 7 becomes (3, 3).
        items.emplace_back(tag % 2 == 0 ? 2 : 3, tag / 2);
    }

    std::array<YEvent<YOnNotifyParams>, 5> notify;
    int32_t valueChanges = 0;
    int32_t shapeOperations = 0;
    // (item event, parameter)
    std::vector<std::pair<int32_t, int32_t>> items;

private:
    YSignalGenerator& m_generator;
};

class AdvancedWindow : public audiotest::GeneratorWindowTest<YSignalGeneratorEditorAdvanced>
{
protected:
    // The window holds a pointer to the owner, and the owner, being a member of this class, is
    // destroyed before the members of the base. The window therefore has to go first, here.
    ~AdvancedWindow() override { window.reset(); }

    // Builds, attaches and opens a window over the fixture's generator. Values that the window
    // should find on opening must be set in the generator beforehand. Calling it again replaces
    // the window, but the generator, the owner and the recorded requests carry over.
    YSignalGeneratorEditorAdvanced& Make()
    {
        window = std::make_unique<YSignalGeneratorEditorAdvanced>(&generator, &owner);
        owner.Attach(*window);
        Open(*window);
        // Notifications raised while opening are dropped, so tests count from 0. The shape
        // operations and the item events are not cleared.
        owner.valueChanges = 0;
        return *window;
    }
    // Picks the requests of type Message out of everything the responder recorded. The kind is not
    // looked at, so a message of another kind would be returned as well.
    std::vector<YMessageRequest> Errors() const
    {
        std::vector<YMessageRequest> errors;
        for (const YMessageRequest& request : responder.GetRequests()) {
            if (request.type == YMessageRequestType::Message) {
                errors.push_back(request);
            }
        }
        return errors;
    }
    // Presses the caption button through the control the style made for it.
    void Press(YControl& holder, YCaptionButton& button)
    {
        // The caption button is no control itself; the style supplies the one that can be clicked.
        // The cast gives null both for a missing control and for one of another class, and the
        // assertion catches either.
        auto* control = dynamic_cast<YButton*>(style->GetCaptionButtonControl(&holder, &button));
        ASSERT_NE(control, nullptr) << button.GetName().ToStdUtf8();
        control->Click(0, 0);
        Drain();
    }

    // The generator comes from the base class, so it exists by the time this member takes a
    // reference to it.
    StandInOwner owner{generator};
};

TEST_F(AdvancedWindow, TheDepthTrackerWaitsForACustomSampleThatALoadBrings)
{
    YSignalGeneratorEditorAdvanced& advanced = Make();
    auto* depth = Find<YTracker>("Depth");
    EXPECT_FALSE(depth->IsEnabled()) << "no custom sample yet";
    EXPECT_TRUE(advanced.GetCustomSamplePanel()->IsEnabled()) << "only its children wait";

    std::vector<int64_t> ramp;
    for (int i = 0; i < 64; ++i) {
        // The ramp runs from -32000 to 31000, so its largest magnitude is the very first sample.
        // Scaled to the peak, that sample becomes exactly -1, which is checked below.
        ramp.push_back((i - 32) * 1000);
    }
    // The upper-case extension is deliberate test data: the load has to accept it, as the filter
    // has to accept "FLAC".
    WriteFile(Path("ramp.WAV"), Wav(1, 1, 44100, 16, Samples(ramp, 2)));
    YFileDialogScript script;
    // The answer has to be queued before the load starts, since the dialog is answered from the
    // script.
    script.AnswerPath(Y(Path("ramp.WAV")));
    advanced.LoadCustomSample();
    Drain();

    ASSERT_EQ(script.GetRequests().size(), 1u);
    const YFileDialogRequest request = script.GetRequests()[0];
    EXPECT_EQ(request.identifier.ToStdUtf8(), "AudioFileAnalysis");
    EXPECT_EQ(request.caption.ToStdUtf8(), "Load custom sample");
    EXPECT_FALSE(request.saveMode);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name.ToStdUtf8(), "Audio files");
    EXPECT_TRUE(request.filters[0].AcceptsExtension(Y("FLAC")));

    EXPECT_TRUE(generator.HasCustomSample);
    EXPECT_FLOAT_EQ(generator.CustomSample[0], -1.0f) << "scaled to its peak";
    EXPECT_TRUE(depth->IsEnabled());
    EXPECT_EQ(owner.valueChanges, 1) << "the window's notify event";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AdvancedWindow, AWindowOverAGeneratorWithACustomSampleStartsWithTheDepthEnabled)
{
    // The flag has to be set before the window is made, because the test is about the state the
    // tracker starts in, without any load.
    generator.HasCustomSample = true;
    Make();
    EXPECT_TRUE(Find<YTracker>("Depth")->IsEnabled());
}

// Nothing chosen, or a file the loader refuses: the generator keeps what it had.
TEST_F(AdvancedWindow, ACancelOrAFailedLoadLeavesTheGeneratorAsItWas)
{
    // The first file is only a repeated byte under an audio-like name. The second has a single
    // data byte, while one frame of 16-bit mono takes two.
    WriteFile(Path("tune.ogg"), streamtest::Bytes(3000, 0x41));
    WriteFile(Path("silence.wav"), Wav(1, 1, 44100, 16, {7})); // no whole frame
    struct Case
    {
        const char* name;
        std::string path; // empty: cancelled
        std::string message;
    };
    const Case cases[] = {
        {"cancelled", "", ""},
        {"unsupported file", Path("tune.ogg"), "Unknown audio format " + Path("tune.ogg") + "."},
        {"no samples", Path("silence.wav"), "Empty audio file."},
    };
    for (const Case& c : cases) {
        // Set again for every case, so that each starts from the same state. The value at index 5
        // serves as a marker: a load that replaced the samples would not leave 0.25 there.
        generator.HasCustomSample = true;
        generator.CustomSample[5] = 0.25f;
        YSignalGeneratorEditorAdvanced& advanced = Make();
        // The responder keeps the requests of earlier cases, so each case compares with the count
        // taken just before its own load.
        const size_t before = responder.GetRequests().size();
        YFileDialogScript script;
        if (c.path.empty()) {
            script.AnswerCancel();
        } else {
            script.AnswerPath(Y(c.path));
        }
        advanced.LoadCustomSample();
        Drain();
        EXPECT_EQ(script.GetRequests().size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(generator.CustomSample[5], 0.25f) << c.name;
        EXPECT_EQ(owner.valueChanges, 0) << c.name;
        const std::vector<YMessageRequest> all = responder.GetRequests();
        // A cancel is no error. The case ends here because there is no new message to inspect.
        if (c.message.empty()) {
            EXPECT_EQ(all.size(), before) << c.name << ": no message";
            continue;
        }
        ASSERT_EQ(all.size(), before + 1) << c.name;
        EXPECT_EQ(all.back().kind, YMessageKind::Error) << c.name;
        // The expected text only has to occur somewhere in the message, so a prefix or suffix
        // around it does not matter.
        EXPECT_NE(all.back().text.ToStdUtf8().find(c.message), std::string::npos)
            << c.name << ": " << all.back().text.ToStdUtf8();
    }
}

TEST_F(AdvancedWindow, TheLoadCaptionButtonOpensTheDialog)
{
    YSignalGeneratorEditorAdvanced& advanced = Make();
    ASSERT_NE(advanced.GetLoadButton(), nullptr);
    EXPECT_EQ(advanced.GetLoadButton()->GetName().ToStdUtf8(), "Load");
    YFileDialogScript script;
    script.AnswerCancel();
    // Goes through the caption button instead of calling LoadCustomSample, so the link between
    // button and load is covered. The cancel ends the dialog without touching the generator.
    Press(*advanced.GetCustomSamplePanel(), *advanced.GetLoadButton());
    EXPECT_EQ(script.GetRequests().size(), 1u);
}

// Each switch flips its flag in the generator, lets its envelope editor be edited or not, and
// makes the owner recompute.
TEST_F(AdvancedWindow, AnEnabledSwitchTogglesItsTransformationAndReachesTheOwner)
{
    YSignalGeneratorEditorAdvanced& advanced = Make();
    struct Case
    {
        const char* name;
        YEnvelopeEditorControl* editor;
        YCaptionButton* toggle;
        // Points into the fixture's generator, so the check sees the field that the window itself
        // changes.
        bool* flag;
    };
    const Case cases[] = {
        {"shape", advanced.GetShapeTransformEditor(), advanced.GetShapeTransformSwitch(),
         &generator.Operations.TransformEnable},
        {"amplitude", advanced.GetAmplitudeTransformEditor(), advanced.GetAmplitudeTransformSwitch(),
         &generator.Operations.AmplitudeTransformEnable},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.toggle, nullptr) << c.name;
        EXPECT_EQ(c.toggle->GetName().ToStdUtf8(), "Enabled") << c.name;
        EXPECT_FALSE(c.editor->GetGraphEditor()->IsEnabled()) << c.name << ": off from the start";
        // The transformation starts switched off, so the first press must turn it on and the
        // second turn it off again. Both directions have to enable or disable the graph editor and
        // raise one notification each.
        for (bool expected : {true, false}) {
            const int32_t changes = owner.valueChanges;
            Press(*c.editor, *c.toggle);
            EXPECT_EQ(*c.flag, expected) << c.name;
            EXPECT_EQ(c.editor->GetGraphEditor()->IsEnabled(), expected) << c.name;
            EXPECT_EQ(owner.valueChanges, changes + 1) << c.name;
        }
    }
    // The switches use only the window's notify event; neither the harmonic event nor the
    // shape-operation event may fire along the way.
    EXPECT_TRUE(owner.items.empty());
    EXPECT_EQ(owner.shapeOperations, 0);
}

TEST_F(AdvancedWindow, ASwitchedOnTransformationOpensWithItsEditorEnabled)
{
    // Only one of the two flags is set, so an editor that followed the wrong flag would show up in
    // one of the two checks.
    generator.Operations.AmplitudeTransformEnable = true;
    YSignalGeneratorEditorAdvanced& advanced = Make();
    EXPECT_FALSE(advanced.GetShapeTransformEditor()->GetGraphEditor()->IsEnabled());
    EXPECT_TRUE(advanced.GetAmplitudeTransformEditor()->GetGraphEditor()->IsEnabled());
    // The addresses are compared: the editor works on the generator's own envelope, not on a copy,
    // so edits need no writing back.
    EXPECT_EQ(advanced.GetAmplitudeTransformEditor()->GetGraph().GetEnvelope(),
              &generator.Operations.AmplitudeTransform);
}

TEST_F(AdvancedWindow, HarmonicTrackersRaiseTheOwnersItemEventsWithTheHarmonicIndex)
{
    Make();
    // The identifier is the harmonic's number, and numbering starts at 2, so "5" has index 3.
    // Three quarters of the range -1 to 1 is 0.5. The phase runs from 0 to 1, so a quarter stays
    // 0.25.
    Find<YTracker>("5")->SetNormalizedValue(0.75, false);
    Drain();
    Find<YTracker>("5phase")->SetNormalizedValue(0.25, false);
    Drain();
    const std::vector<std::pair<int32_t, int32_t>> expected{{2, 3}, {3, 3}};
    EXPECT_EQ(owner.items, expected);
    EXPECT_DOUBLE_EQ(generator.Operations.Harmonic[3], 0.5) << "-1..1 at three quarters";
    EXPECT_DOUBLE_EQ(generator.Operations.HarmonicPhase[3], 0.25);
    EXPECT_EQ(owner.valueChanges, 0) << "harmonic copies only raise their own event";
    EXPECT_EQ(owner.shapeOperations, 0);

    // Walks through all copies to check the tag scheme that the owner decodes: k = 3 gives the
    // identifiers "5" and "5phase" with the tags 6 and 7.
    for (int32_t k = 0; k < YSignalGeneratorEditorAdvanced::HarmonicCopies; ++k) {
        const std::string n = std::to_string(k + 2);
        EXPECT_EQ(YGetItemTag(*Find("" + n)), 2 * k) << n;
        EXPECT_EQ(YGetItemTag(*Find(n + "phase")), 2 * k + 1) << n;
    }
}

// The shape operations reach both the window's notify event and the owner's shape-operation event;
// every tracker resets to 0 whatever the field held when the window opened.
TEST_F(AdvancedWindow, ShapeTrackersEditTheirFieldsAndReachTheOwner)
{
    // Fields are set away from 0 before opening, so a tracker that took the opening value as its
    // default would fail the reset check.
    generator.Operations.Skew = 0.4;
    generator.CustomSampleDepth = 0.6;
    generator.HasCustomSample = true;
    Make();
    struct Case
    {
        const char* id;
        double* field;
        // What the field holds at the normalized value 0. It is -1 for the four shape operations
        // and 0 for the depth, whose range has no negative half.
        double minimum;
        // How many shape-operation events one change raises. The depth raises none and reaches the
        // owner through the window's notify event alone.
        int32_t shapeOperations;
    };
    const Case cases[] = {
        {"Phase", &generator.Operations.Phase, -1.0, 1},
        {"Skew", &generator.Operations.Skew, -1.0, 1},
        {"FullSkew", &generator.Operations.FullSkew, -1.0, 1},
        {"Halve", &generator.Operations.Halve, -1.0, 1},
        {"Depth", &generator.CustomSampleDepth, 0.0, 0},
    };
    for (const Case& c : cases) {
        auto* tracker = Find<YTracker>(c.id);
        // Read anew for each row, because the reset at the end of the previous row may have raised
        // events as well.
        const int32_t changes = owner.valueChanges;
        const int32_t operations = owner.shapeOperations;
        tracker->SetNormalizedValue(0.0, false);
        Drain();
        EXPECT_DOUBLE_EQ(*c.field, c.minimum) << c.id;
        EXPECT_EQ(owner.valueChanges, changes + 1) << c.id;
        EXPECT_EQ(owner.shapeOperations, operations + c.shapeOperations) << c.id;
        tracker->ResetValue();
        Drain();
        EXPECT_DOUBLE_EQ(*c.field, 0.0) << c.id << ": the default";
    }
    EXPECT_TRUE(owner.items.empty());
}

TEST_F(AdvancedWindow, WithoutAnOwnerTheShapeTrackersStillNotifyTheWindow)
{
    // The window is local and has no owner, so a shape change has no owner event to go to. Only
    // OnNotify is connected, without Attach, and a single notification must still arrive.
    YSignalGeneratorEditorAdvanced advanced(&generator, nullptr);
    int32_t notified = 0;
    StandInOwner counter(generator);
    advanced.OnNotify.Connect(&counter, &StandInOwner::OnValueChanged);
    Open(advanced);
    // Searches the local window directly, as Make was not called for the fixture's own.
    dynamic_cast<YTracker*>(walktest::FindById(advanced, Y("Halve")))->SetNormalizedValue(1.0, false);
    Drain();
    notified = counter.valueChanges;
    EXPECT_EQ(notified, 1);
    EXPECT_DOUBLE_EQ(generator.Operations.Halve, 1.0);
}

// The three panels stack at the top, each as high as its rows, with the envelope editors side by
// side below them and clear of them.
TEST_F(AdvancedWindow, ThePanelsStackAboveTheTwoEnvelopeEditors)
{
    YSignalGeneratorEditorAdvanced& advanced = Make();
    const YRect container = Find("Container")->GetRectangleInParent();
    // The first row that a panel may use. Rectangles include their last row: a panel in rows 0 to
    // 39 is 40 high, and the next may start at 40.
    int32_t top = 0;
    for (const char* id : {"CustomSample", "Shape", "Harmonics"}) {
        YControl* panel = Find(id);
        const YRect r = panel->GetRectangleInParent();
        EXPECT_GE(r.top, top) << id;
        EXPECT_GE(r.bottom - r.top + 1, panel->minimalHeight) << id;
        // Panel rectangles are relative to the container, while the container's is relative to its
        // own parent. The container's height less one is therefore the last row a panel may reach.
        EXPECT_LE(r.bottom, container.bottom - container.top) << id << ": inside the container";
        top = r.bottom + 1;
    }
    const YRect shape = advanced.GetShapeTransformEditor()->GetRectangleInParent();
    const YRect amplitude = advanced.GetAmplitudeTransformEditor()->GetRectangleInParent();
    // The envelope editors share the container's parent, so these rectangles compare directly.
    // Since the bounds are inclusive, strictly greater means that no row or column is shared.
    EXPECT_GT(shape.top, container.bottom);
    EXPECT_EQ(amplitude.top, shape.top);
    EXPECT_GT(amplitude.left, shape.right);
    EXPECT_EQ(advanced.GetShapeTransformEditor()->GetCaption().ToStdUtf8(), "Shape transformation");
    EXPECT_EQ(advanced.GetAmplitudeTransformEditor()->GetCaption().ToStdUtf8(), "Amplitude transformation");
    EXPECT_EQ(advanced.GetCaption().ToStdUtf8(), "Advanced settings");
    EXPECT_EQ(advanced.GetId().ToStdUtf8(), "AdvancedShapeEditor");
}

} // namespace
