// The step sequencer editor on the offscreen display, with and without a signal generator: what it
// shows, the count tracker and its labels, the base toggle, Cancel, the random buttons, the preset
// items it reads and writes, where bar edits are reported, and the pictures of the step shapes and
// of the generator's steps in the graph test style.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/GraphTestSupport.h"
#include "audio/YGraphEditor.h"
#include "audio/YSignalGenerator.h"
#include "audio/YStepSequencerEditor.h"
#include "core/YRandom.h"
#include "io/FileSystemTestSupport.h"
#include "presets/YPresetFile.h"
#include "presets/YPresetWindow.h"
#include "raster/YDrawerToYBitmap.h"
#include "styles/YCaptionButton.h"
#include "styles/YDrawerUsingStyle.h"
#include "styles/YTexturedStyle.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/DrawingTestSupport.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YValueControls.h"
#include "xml/YXmlItem.h"

namespace {

namespace T = AudioTexts::StepSequencer;
using walktest::FindById;

std::string S(const YString& text)
{
    return text.ToStdUtf8();
}

// A label without content reads as an empty string, so it still takes its place in the compared
// lists.
std::string Text(const YContent& content)
{
    return content.IsNull() ? std::string() : content->text.ToStdUtf8();
}

// The texts of the labels, in order.
std::vector<std::string> Labels(const YAxisRendererList& labels)
{
    std::vector<std::string> texts;
    for (const YAxisLabel& label : labels.GetLabels()) {
        texts.push_back(Text(label.content));
    }
    return texts;
}

// Keeps the order of the caption, which the tests compare too. Caption objects of other classes
// are skipped.
std::vector<std::string> CaptionButtonNames(const YControl& control)
{
    std::vector<std::string> names;
    for (const auto& object : control.GetCaptionButtons()) {
        if (const auto* button = dynamic_cast<const YCaptionButton*>(object.get())) {
            names.push_back(button->GetName().ToStdUtf8());
        }
    }
    return names;
}

// Serves on either side of the editor: passed to it as the owner whose OnStepChange reports bar
// edits, or connected to its OnNotify. OnItem keeps the reported step indices, OnNotify just
// counts.
class Recorder : public YStepChangeNotifier, public YEventTarget
{
public:
    void OnItem(YOnItemParams<YGraph*>& params) { items.push_back(params.value); }
    void OnNotify(YOnNotifyParams&) { ++notifies; }
    std::vector<int32_t> items;
    int32_t notifies = 0;
};

// Holds the steps that the editors under test work on. An editor writes straight into the count
// and arrays it was given, so the fixture's members must outlive it; the tests keep their editors
// in local variables for that.
class StepSequencer : public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    StepSequencer()
    {
        for (int32_t i = 0; i < 32; ++i) {
            // The values run from 0 to 31/64 in steps a float holds exactly, all different, so a
            // step that was moved, lost or not restored shows up in a comparison.
            values[i] = static_cast<float>(i) / 64.0f;
        }
    }

    // With a generator the editor works on the generator's steps, otherwise on the fixture's own
    // count and values. Calling it with true again replaces the generator, so an editor made on
    // the previous one must be gone by then; calling it with false leaves an existing generator
    // alone.
    std::unique_ptr<YStepSequencerEditor> Make(bool withGenerator, YStepChangeNotifier* owner = nullptr)
    {
        if (withGenerator) {
            generator = std::make_unique<YSignalGenerator>();
            generator->StepItemCount = 8;
            for (int32_t i = 0; i < 32; ++i) {
                generator->StepValues[i] = values[i];
                // Types 0 to 4 in turn, so step 2 starts with type 2 and step 3 with type 3, which
                // the stamping test relies on.
                generator->StepTypes[i] = static_cast<uint8_t>(i % 5);
            }
            generator->StepBaseLowest = false;
            return std::make_unique<YStepSequencerEditor>(YString(T::EditorId), YString("steps"),
                                                          &generator->StepItemCount, generator->StepValues,
                                                          generator.get(), owner);
        }
        return std::make_unique<YStepSequencerEditor>(YString(T::EnvelopeEditorId), YString("steps"), &count, values,
                                                      nullptr, owner);
    }
    int32_t& Count() { return generator != nullptr ? generator->StepItemCount : count; }
    float* Values() { return generator != nullptr ? generator->StepValues : values; }

    int32_t count = 8;
    float values[32] = {};
    std::unique_ptr<YSignalGenerator> generator;
};

TEST_F(StepSequencer, WithoutAGeneratorOnlyTheCountTheBarsThePresetsAndOkCancelAreShown)
{
    auto editor = Make(false);
    EXPECT_EQ(CaptionButtonNames(*editor),
              (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}))
        << "no Base on 0% button";
    // These controls deal with step shapes or random drawing and appear only when a generator is
    // there to take the types.
    for (const char* absent : {T::TypesId, T::RandomValuesId, T::RandomShapesId, "Type0"}) {
        EXPECT_EQ(FindById(*editor, YString(absent)), nullptr) << absent;
    }
    for (const char* present : {T::CountId, T::GraphId, "okbutton", "cancelbutton"}) {
        EXPECT_NE(FindById(*editor, YString(present)), nullptr) << present;
    }
    EXPECT_EQ(editor->GetShapeIcon(0), nullptr);
    EXPECT_EQ(Labels(editor->GetYLabels()).front(), "-100%");
    EXPECT_EQ(Labels(editor->GetYLabels()).back(), "100%");
    EXPECT_EQ(editor->GetGraphEditor()->leftRenderer, &editor->GetYLabels());
    EXPECT_EQ(editor->GetGraphEditor()->bottomRenderer, &editor->GetXLabels());
    EXPECT_EQ(editor->GetBars().baseValue, 0.0);
    EXPECT_FALSE(editor->GetGraphEditor()->HasAnyFlag(YGraphEditor::ZoomX | YGraphEditor::ZoomY));
    EXPECT_EQ(S(editor->presets.typeWord), "YStepSequence");
    EXPECT_EQ(editor->presets.ownerControl, nullptr);
}

TEST_F(StepSequencer, TheCountStaysWithinTwoToThirtyTwoAndTheXLabelsFollowAtOnce)
{
    auto editor = Make(false);
    EXPECT_EQ(Labels(editor->GetXLabels()), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    struct Case
    {
        int32_t steps;
        int32_t count;
    };
    // The tracker moves a quarter of the steps asked for at a time.
    const Case cases[] = {{-12, 5}, {-400, 2}, {1, 3}, {400, 32}, {20, 32}};
    // The cases share one editor, each starting from the count the previous one left: -12 takes 8
    // to 5, -400 stops at 2, a single step still moves 2 to 3, and 20 more at 32 change nothing.
    for (const Case& c : cases) {
        editor->GetCountTracker()->StepValue(c.steps, false);
        Settle();
        EXPECT_EQ(count, c.count) << c.steps;
        const std::vector<std::string> labels = Labels(editor->GetXLabels());
        // Both edges of the plot are labelled, so there is one label more than steps. An
        // assertion, because the second label is read below.
        ASSERT_EQ(labels.size(), static_cast<size_t>(c.count + 1)) << c.steps;
        EXPECT_EQ(labels.back(), std::to_string(c.count)) << c.steps;
        // Positions are fractions of the axis: with 5 steps the label "1" sits at 0.2.
        EXPECT_DOUBLE_EQ(editor->GetXLabels().GetLabels()[1].position, 1.0 / c.count) << c.steps;
    }
}

TEST_F(StepSequencer, BaseOnZeroPercentSetsTheBaseTheRangeAndTheLabels)
{
    auto editor = Make(true);
    EXPECT_EQ(CaptionButtonNames(*editor), (std::vector<std::string>{T::BaseId, "Random", "presetbutton",
                                                                     "presetprevious", "presetnext"}));
    struct Case
    {
        bool lowest;
        double base, yMin;
        const char* first;
    };
    // The generator starts with the base at 0, so the first case is already a change, and the
    // third shows that the way back works as well.
    const Case cases[] = {{true, -1.0, 0.0, "0%"}, {false, 0.0, -1.0, "-100%"}, {true, -1.0, 0.0, "0%"}};
    Open(*editor);
    for (const Case& c : cases) {
        // The handler applies the flag it finds and does not flip it, so the flag is set first and
        // the click itself can stay empty.
        generator->StepBaseLowest = c.lowest;
        YOnItemParams<YCaptionButton*> click;
        editor->OnBaseChange(click);
        Settle();
        EXPECT_EQ(editor->GetBars().baseValue, c.base) << c.lowest;
        EXPECT_EQ(editor->GetGraphEditor()->yMin, c.yMin) << c.lowest;
        EXPECT_EQ(Labels(editor->GetYLabels()).front(), c.first) << c.lowest;
        EXPECT_EQ(Labels(editor->GetYLabels()).back(), "100%") << c.lowest;

        // A right click on the first bar resets it to the base.
        YGraphEditor& graph = *editor->GetGraphEditor();
        // A value that is neither of the two bases, so the reset is visible in each case.
        generator->StepValues[0] = 0.5f;
        YSystemEvent press;
        press.type = YSystemEvent::RightDown;
        // One pixel inside the left edge falls on the first bar. The height, near the top of the
        // plot, would mean almost 100% if the press set a value instead of resetting it.
        press.x = graph.originX + graph.plot.left + 1;
        press.y = graph.originY + graph.plot.top + 3;
        {
            // The input is handed over directly and changes a step, so the test takes the tree's
            // write lock itself. The block releases it before the next round settles.
            YERWLockGuard writing(editor->GetTreeLock(), YERWLock::ModeWrite);
            EXPECT_EQ(editor->GetBars().OnInput(graph, press), 1) << c.lowest;
        }
        EXPECT_EQ(generator->StepValues[0], static_cast<float>(c.base)) << c.lowest;
    }
}

TEST_F(StepSequencer, CancelRestoresTheCountAllValuesAndTheTypes)
{
    auto editor = Make(true);
    // Copies all 32 entries, not just the 8 in use, because Cancel has to bring back the steps
    // beyond the count too.
    const std::vector<float> oldValues(generator->StepValues, generator->StepValues + 32);
    const std::vector<uint8_t> oldTypes(generator->StepTypes, generator->StepTypes + 32);
    // 16 steps move the tracker by a quarter of that, from 8 to 12.
    editor->GetCountTracker()->StepValue(16, false);
    Settle();
    ASSERT_EQ(generator->StepItemCount, 12);
    // With a current type set, each bar edit stamps the type along with the value, so the loop
    // changes both arrays, including steps 8 to 11 that were outside the old count.
    editor->GetBars().currentType = 30;
    for (int32_t i = 0; i < 12; ++i) {
        editor->GetBars().SetBarValue(i, -0.75);
    }
    // Makes sure the edits really arrived; without them the comparisons after Cancel would hold
    // trivially.
    ASSERT_EQ(generator->StepTypes[11], 30);
    // Connected only after the edits, so the one notification counted below belongs to Cancel.
    Recorder recorder;
    editor->OnNotify.Connect(&recorder, &Recorder::OnNotify);
    editor->GetButtonRow().second->Click(0, 0);
    Settle();
    EXPECT_EQ(generator->StepItemCount, 8);
    EXPECT_EQ(std::vector<float>(generator->StepValues, generator->StepValues + 32), oldValues);
    EXPECT_EQ(std::vector<uint8_t>(generator->StepTypes, generator->StepTypes + 32), oldTypes);
    EXPECT_EQ(recorder.notifies, 1) << "Cancel reports the restore";
}

TEST_F(StepSequencer, RandomShapesDrawsTypesForTheFirstCountStepsOnly)
{
    auto editor = Make(true);
    // Filled with one valid type, so that steps 8 to 31 show whether the drawing left them alone.
    std::fill(std::begin(generator->StepTypes), std::end(generator->StepTypes), uint8_t{36});
    YRandomState.Set(12345);
    // Runs the same generator beside the editor from the same seed. The type is the upper 16 bits
    // of the state modulo 37, which gives 0 to 36.
    uint32_t state = 12345;
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 8; ++i) {
        state = YRandom32::Advance(state);
        expected.push_back(static_cast<int32_t>((state >> 16) % 37));
    }
    YOnClickParams click;
    editor->OnRandomShapes(click);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(generator->StepTypes[i], i < 8 ? expected[static_cast<size_t>(i)] : 36) << i;
    }
    // The states agree only if the editor advanced exactly eight times, so no draw was spent on
    // the steps beyond the count.
    EXPECT_EQ(YRandomState.Get(), state) << "one draw per step";
}

TEST_F(StepSequencer, RandomValuesSpreadFifteenBitDrawsOverMinusOneToOne)
{
    auto editor = Make(false);
    const std::vector<float> before(values, values + 32);
    YRandomState.Set(99);
    uint32_t state = 99;
    YOnClickParams click;
    editor->OnRandomValues(click);
    for (int32_t i = 0; i < 32; ++i) {
        if (i >= 8) {
            EXPECT_EQ(values[i], before[static_cast<size_t>(i)]) << i;
            continue;
        }
        state = YRandom32::Advance(state);
        // The 15 bits give 0 to 32767; less 16383 that is -16383 to 16384. Divided by 16384 the
        // range reaches 1 exactly but stops just short of -1, and each result is exact in a float.
        const int32_t draw = static_cast<int32_t>((state >> 16) & 0x7FFF) - 0x3FFF;
        EXPECT_EQ(values[i], static_cast<float>(draw / 16384.0)) << i;
        EXPECT_GE(values[i], -16383.0f / 16384.0f) << i;
        EXPECT_LE(values[i], 1.0f) << i;
    }
}

TEST_F(StepSequencer, LoadingSixteenStepsWithoutTypesFlattensThoseSixteenOnly)
{
    auto editor = Make(true);
    // A type other than 0 everywhere, so the flattened steps can be told from the untouched ones.
    std::fill(std::begin(generator->StepTypes), std::end(generator->StepTypes), uint8_t{9});
    YXmlItem item("preset");
    item.SetAttribute("Count", "16");
    item.SetAttribute("Item3", "0.25");
    // A step's value may be an attribute of the preset, as for Item3, or the value of a sub-item
    // of the same name, as here.
    item.AddSubItem(new YXmlItem("Item4"))->SetAttribute("value", "-0.5");
    EXPECT_TRUE(editor->LoadPreset(item, nullptr));
    EXPECT_EQ(generator->StepItemCount, 16);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(generator->StepTypes[i], i < 16 ? 0 : 9) << i;
    }
    EXPECT_EQ(generator->StepValues[3], 0.25f);
    EXPECT_EQ(generator->StepValues[4], -0.5f) << "a sub-item's value wins";
    // Step 31 held 31/64 and lies beyond the loaded count, so loading rewrites all 32 values,
    // while the types change only up to the count.
    EXPECT_EQ(generator->StepValues[31], 0.0f) << "a missing value reads as 0";
    EXPECT_EQ(Labels(editor->GetXLabels()).size(), 17u);
}

TEST_F(StepSequencer, StoringWritesTheCountAllValuesAndOnlyNonZeroTypes)
{
    auto editor = Make(true);
    std::fill(std::begin(generator->StepTypes), std::end(generator->StepTypes), uint8_t{0});
    YXmlItem plain("preset");
    // A leftover from an earlier store. Storing has to remove it, since type 0 is expressed by a
    // missing attribute and the old 4 would otherwise come back on loading.
    plain.SetAttribute("Types2", "4");
    editor->StoreSteps(plain);
    EXPECT_EQ(S(plain.GetAttribute(YString("Count"), YString())), "8");
    for (int32_t i = 0; i < 32; ++i) {
        // Values are stored for all 32 steps although the count is 8, in contrast to the types.
        EXPECT_TRUE(plain.HasAttribute(YString::FromUtf8(("Item" + std::to_string(i)).c_str()))) << i;
    }
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_FALSE(plain.HasAttribute(YString::FromUtf8(("Types" + std::to_string(i)).c_str()))) << i << ": all types are 0";
    }

    generator->StepTypes[1] = 17;
    generator->StepTypes[20] = 5; // beyond the count: not stored
    YXmlItem typed("preset");
    editor->StoreSteps(typed);
    EXPECT_EQ(S(typed.GetAttribute(YString("Types1"), YString())), "17");
    EXPECT_FALSE(typed.HasAttribute(YString("Types20")));
    // Step 1 holds 1/64, which is written out in full without rounding.
    EXPECT_EQ(S(typed.GetAttribute(YString("Item1"), YString())), "0.015625");

    // Without a generator no types are written at all.
    auto plainEditor = Make(false);
    YXmlItem untyped("preset");
    plainEditor->StoreSteps(untyped);
    EXPECT_FALSE(untyped.HasAttribute(YString("Types0")));
}

TEST_F(StepSequencer, ALoadedCountOutsideTwoToThirtyTwoIsHeldInside)
{
    struct Case
    {
        const char* count;
        int32_t held;
    };
    // Covers both sides of the range, a number too large for 32 bits, which is held at 32, and a
    // text that is no number, which ends at the lower limit.
    const Case cases[] = {{"40", 32}, {"33", 32}, {"1", 2}, {"-7", 2}, {"99999999999", 32}, {"x", 2}, {"12", 12}};
    for (const Case& c : cases) {
        // A new editor and generator for each case, so the count starts from 8 again and no result
        // leans on the previous one.
        auto editor = Make(true);
        YXmlItem item("preset");
        item.SetAttribute("Count", c.count);
        item.SetAttribute("Types31", "3");
        editor->LoadPreset(item, nullptr);
        EXPECT_EQ(generator->StepItemCount, c.held) << c.count;
        EXPECT_EQ(Labels(editor->GetXLabels()).size(), static_cast<size_t>(c.held + 1)) << c.count;
    }
}

TEST_F(StepSequencer, BarEditsReachTheNotificationOwnerAndTheWindow)
{
    Recorder owner;
    // The owner both offers the event and listens to it: the editor fires OnStepChange on the
    // object it was given, and that object records the index.
    owner.OnStepChange.Connect(&owner, &Recorder::OnItem);
    auto editor = Make(true, &owner);
    Recorder window;
    editor->OnNotify.Connect(&window, &Recorder::OnNotify);
    Open(*editor);
    YGraphEditor& graph = *editor->GetGraphEditor();
    YSystemEvent press;
    press.type = YSystemEvent::LeftDown;
    // One pixel inside the right edge is the last of the eight bars, index 7. Two pixels below the
    // top is close to 100%, hence the value above 0.9 expected at the end.
    press.x = graph.originX + graph.plot.right - 1;
    press.y = graph.originY + graph.plot.top + 2;
    {
        // The lock is held only for the direct call and is given up before Settle.
        YERWLockGuard writing(editor->GetTreeLock(), YERWLock::ModeWrite);
        editor->GetBars().OnInput(graph, press);
    }
    Settle();
    EXPECT_EQ(owner.items, std::vector<int32_t>{7}) << "the last bar, no type stamped";
    EXPECT_EQ(window.notifies, 1);
    EXPECT_GT(generator->StepValues[7], 0.9f);
}

// The 37 step shapes, ten to a row, in the first colour of the graph test style.
TEST_F(StepSequencer, TheShapeIconsShowEachStepShapeUnderItsCurve)
{
    YTexturedStyle graphStyle;
    graphtest::LoadGraphStyle(graphStyle, "1");
    YColor color;
    graphStyle.GetColor(color, static_cast<YStdColor>(1), nullptr, 1);
    constexpr int32_t Size = YStepSequencerEditor::IconSize;
    YBitmap sheet;
    // Ten by four cells for 37 icons; the last three cells keep the background.
    drawingtest::MakeBitmap(sheet, 10 * Size, 4 * Size, 0);
    for (int32_t type = 0; type < 37; ++type) {
        YBitmap icon;
        YStepSequencerEditor::DrawShapeIcon(icon, type, color);
        ASSERT_EQ(icon.GetWidth(), Size) << type;
        ASSERT_EQ(icon.GetHeight(), Size) << type;
        // The right and bottom of the rectangle are inclusive, hence the - 1. Type 23, for
        // example, goes to column 3 of row 2.
        sheet.CopyRectangleFrom(YRect{(type % 10) * Size, (type / 10) * Size, (type % 10) * Size + Size - 1,
                                      (type / 10) * Size + Size - 1},
                                icon, 0, 0);
    }
    drawingtest::ExpectGolden(sheet, "graphs/step-shape-icons.png");

    // The editor draws them in its own style's first colour, one per Type button.
    auto editor = Make(true);
    // Used only to look up the colour, so it gets no target bitmap.
    YDrawerUsingStyle<YDrawerToYBitmap> styled(editor.get(), editor->GetStyle());
    const YColor own = styled.GetStdColor(static_cast<YStdColor>(1));
    // The first, a middle and the last type stand for the whole row of buttons.
    for (int32_t type : {0, 17, 36}) {
        YBitmap expected;
        YStepSequencerEditor::DrawShapeIcon(expected, type, own);
        const YBitmap* icon = editor->GetShapeIcon(type);
        ASSERT_NE(icon, nullptr) << type;
        for (int32_t y = 0; y < Size; ++y) {
            for (int32_t x = 0; x < Size; ++x) {
                ASSERT_EQ(drawingtest::PixelAt(*icon, x, y), drawingtest::PixelAt(expected, x, y))
                    << type << " at " << x << ", " << y;
            }
        }
        YButton* button = editor->GetTypeButton(type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetId().ToStdUtf8(), "Type" + std::to_string(type));
        EXPECT_EQ(button->GetRadioValue(), type);
        // The off value is what the bars' current type becomes when no type button is down; -1
        // means that edits leave the types as they are.
        EXPECT_EQ(button->GetRadioOffValue(), -1);
    }
}

// A type button held down makes bar edits stamp its type; released, edits leave the types alone.
TEST_F(StepSequencer, ATypeButtonStampsItsTypeWhileItIsDown)
{
    auto editor = Make(true);
    YButton* button = editor->GetTypeButton(12);
    // The first click puts the button down and the second, below, lets it up again.
    button->Click(0, 0);
    Settle();
    EXPECT_EQ(editor->GetBars().currentType, 12);
    editor->GetBars().SetBarValue(2, 0.5);
    EXPECT_EQ(generator->StepTypes[2], 12);
    button->Click(0, 0);
    Settle();
    EXPECT_EQ(editor->GetBars().currentType, -1);
    editor->GetBars().SetBarValue(3, 0.5);
    // Step 3 still has the type the fixture gave it, 3 % 5 = 3, so this edit changed the value
    // alone.
    EXPECT_EQ(generator->StepTypes[3], 3);
}

// Eight steps of the generator with mixed shapes, painted over the plot in the graph test style.
TEST_F(StepSequencer, TheGeneratorsStepsArePaintedFromTheBaseRow)
{
    auto editor = Make(true);
    // Both signs and both extremes, with the base at 0, so that bars rise and hang from the middle
    // row of the plot.
    const float levels[8] = {0.8f, -0.5f, 0.3f, 1.0f, -1.0f, 0.6f, -0.2f, 0.4f};
    const uint8_t types[8] = {0, 3, 7, 12, 20, 28, 36, 1};
    for (int32_t i = 0; i < 8; ++i) {
        generator->StepValues[i] = levels[i];
        generator->StepTypes[i] = types[i];
    }
    YTexturedStyle graphStyle;
    graphtest::LoadGraphStyle(graphStyle, "1");
    YGraphEditor& graph = *editor->GetGraphEditor();
    // The editor is not opened here, so the plot is set by hand. With inclusive edges it is 200 by
    // 100 pixels, 25 for each of the eight steps, and leaves a margin of 4 in the bitmap.
    graph.plot = YRect{4, 4, 203, 103};
    YBitmap bitmap;
    drawingtest::MakeBitmap(bitmap, 208, 108, 0xFFFFFFFF);
    // Paints the editor's graph in the graph test style instead of the editor's own.
    YDrawerUsingStyle<YDrawerToYBitmap> styled(&graph, &graphStyle);
    styled.SetTarget(&bitmap);
    {
        // Painting only reads the tree, so a read lock is enough here, unlike for the input calls
        // above.
        YERWLockGuard reading(editor->GetTreeLock(), YERWLock::ModeRead);
        editor->GetBars().Paint(graph, styled);
    }
    drawingtest::ExpectGolden(bitmap, "graphs/step-sequencer-paint.png");
    // Nothing is painted outside the plot.
    EXPECT_EQ(drawingtest::PixelAt(bitmap, 2, 50), 0xFFFFFFFFu);
    // The plot ends at column 203, so 205 lies in the right margin as 2 does in the left; both
    // must still be white.
    EXPECT_EQ(drawingtest::PixelAt(bitmap, 205, 50), 0xFFFFFFFFu);
}

// The Presets button opens the step sequences' preset window over the editor; a preset chosen
// there lands in the caller's steps.
TEST_F(StepSequencer, ThePresetsButtonOpensTheStepSequencesPresetWindow)
{
    SystemSandbox sandbox;
    // The file has to be in place before the window opens and lists its two presets. The second
    // one has no values, only a count.
    fstest::WriteText(fstest::S(YPresetFile::GetFilePath(YString("YStepSequence"))),
                      "<r><preset name=\"Four\" Count=\"4\" Item0=\"0.5\"/><preset name=\"Six\" Count=\"6\"/></r>");
    // Without a generator, so a loaded preset shows directly in the fixture's count and values.
    auto editor = Make(false);
    Open(*editor);
    YCaptionButton* presets = editor->presets.presetButton;
    ASSERT_NE(presets, nullptr);
    // Fires the caption button's own event, which takes the same handler as a click without aiming
    // the mouse at it.
    presets->OnClick.Fire(YOnItemParams<YCaptionButton*>{nullptr, presets, 0});
    Settle();
    auto* window = editor->presets.presetWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetPresetList()->GetItemCount(), 2);
    EXPECT_TRUE(window->IsWindowVisible());

    // The window starts on the manager's current preset, the first.
    window->OnLoadPreset();
    Settle();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(values[0], 0.5f);
    // Closed while the editor it belongs to still exists; the editor goes at the end of the test.
    window->CloseWindowNow();
    Settle();
}

} // namespace
