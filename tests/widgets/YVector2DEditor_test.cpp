// Vector editors: the "value" attribute, the three bindings and the tolerance of a change, the
// direction from presses and drags with and without y up, and the stored coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "widgets/WidgetTestSupport.h"
#include "widgets/YVector2DEditor.h"
#include "xml/YXmlItem.h"

namespace {

using namespace widgettest;
using statictest::Place;
using statictest::TestWindow;

// Counts the editor's paints.
class PaintCounter : public YEventTarget
{
public:
    void Painted(YOnNotifyParams&) { ++count; }
    int count = 0;
};

class VectorEditorTest : public WidgetTest
{
protected:
    // The empty reference leaves the editor on its own vector, which starts at (1, 0); the checks
    // for a missing attribute and for a move without the button rely on that start.
    static YVector2DEditor& MakeEditor(TestWindow& window)
    {
        auto* editor = new YVector2DEditor(&window, "vector", YValueRef<YVector2D>());
        Place(*editor, 10, 10, 61, 61);
        return *editor;
    }
    // A point relative to the circle's centre, on the screen.
    static YPoint FromCentre(YVector2DEditor& editor, int32_t dx, int32_t dy)
    {
        // The centre comes from the client rectangle by integer division, so an odd sum drops its
        // half pixel. The zero vector case needs this point to be exactly the centre the editor
        // uses.
        const YRect client = editor.GetClientRectangle();
        return Screen(editor, (client.left + client.right) / 2 + dx, (client.top + client.bottom) / 2 + dy);
    }
};

TEST_F(VectorEditorTest, TheValueAttributeIsReadAsAPairAndNormalised)
{
    const double diagonal = 1.0 / std::sqrt(2.0);
    struct Case
    {
        const char* name;
        const char* value; // null: no attribute
        double x, y;
    };
    // Values are divided by their length: "3;4" has length 5 and gives (0.6, 0.8), "0,-2" has
    // length 2 and gives (0, -1). A zero vector has no length to divide by and must come back
    // unchanged.
    const Case cases[] = {
        {"three and four by semicolon", "3;4", 0.6, 0.8},
        {"one and one by comma", "1,1", diagonal, diagonal},
        {"negative", "0,-2", 0.0, -1.0},
        {"no attribute starts at (1, 0)", nullptr, 1.0, 0.0},
        {"zero stays zero", "0;0", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        TestWindow window(100, 100);
        YVector2DEditor& editor = MakeEditor(window);
        YXmlItem item(YString::FromUtf8("vector2deditor"));
        if (c.value != nullptr) {
            item.SetAttribute(YString::FromUtf8("value"), YString::FromUtf8(c.value));
        }
        editor.LoadFromXml(item);
        const YVector2D value = editor.GetValue();
        EXPECT_NEAR(value.x, c.x, 1e-12) << c.name;
        EXPECT_NEAR(value.y, c.y, 1e-12) << c.name;
        // Tells a given attribute from a missing one: "0;0" still counts as set, whereas the
        // starting (1, 0) does not.
        EXPECT_EQ(editor.IsValueSet(), c.value != nullptr) << c.name;
    }
}

TEST_F(VectorEditorTest, SetValueBindsTakesOrReturnsAndIgnoresTinyChanges)
{
    TestWindow window(100, 100);
    YVector2DEditor& editor = MakeEditor(window);
    PaintCounter paints;
    editor.OnPainted.Connect(&paints, &PaintCounter::Painted);
    Open(window);
    YVector2D outside{0.0, 5.0};

    struct Step
    {
        const char* name;
        YValueRef<YVector2D> reference;
        YVector2D want;
        YVector2D wantOutside;
        bool repaints;
    };
    // The steps share one editor and one outside vector, so their order matters. While bound, a
    // carried vector is written to outside and the editor's own vector keeps (0, 1); the empty
    // reference brings that back, and repeating it leaves nothing to paint. Binding repaints
    // although GetValue gives (0, 1) before and after.
    const Step steps[] = {
        {"a carried vector", YValueRef<YVector2D>(YVector2D{0.0, 2.0}), {0.0, 1.0}, {0.0, 5.0}, true},
        {"a change below 1e-20", YValueRef<YVector2D>(YVector2D{1e-21, 1.0}), {0.0, 1.0}, {0.0, 5.0}, false},
        {"binding normalises the outside vector",
         YValueRef<YVector2D>::Bind(outside),
         {0.0, 1.0},
         {0.0, 1.0},
         true},
        {"a carried vector goes outside",
         YValueRef<YVector2D>(YVector2D{-3.0, 0.0}),
         {-1.0, 0.0},
         {-1.0, 0.0},
         true},
        {"empty: back to the own vector", YValueRef<YVector2D>(), {0.0, 1.0}, {-1.0, 0.0}, true},
        {"empty again", YValueRef<YVector2D>(), {0.0, 1.0}, {-1.0, 0.0}, false},
    };
    for (const Step& step : steps) {
        // The baseline is taken for each step, so paints from opening the window or from earlier
        // steps don't count. Pending messages are processed before the comparison, because a
        // repaint may arrive only then.
        const int before = paints.count;
        editor.SetValue(step.reference);
        Settle();
        system->ProcessPendingMessages();
        EXPECT_EQ(editor.GetValue(), step.want) << step.name;
        EXPECT_EQ(outside, step.wantOutside) << step.name;
        EXPECT_EQ(paints.count > before, step.repaints) << step.name;
    }
}

TEST_F(VectorEditorTest, PressesAndDragsPointTheVectorAtTheMouse)
{
    struct Case
    {
        const char* name;
        bool yUp;
        int32_t dx, dy;
        YVector2D want;
    };
    // Offsets are in pixels with y growing downwards, so y up flips the sign. (24, 32) has length
    // 40, which gives 24/40 = 0.6 and 32/40 = 0.8.
    const Case cases[] = {
        {"the centre gives the zero vector", false, 0, 0, {0.0, 0.0}},
        {"below the centre is positive y", false, 0, 10, {0.0, 1.0}},
        {"below the centre with y up is negative y", true, 0, 10, {0.0, -1.0}},
        {"right of the centre", false, 7, 0, {1.0, 0.0}},
        {"outside the circle keeps length 1", false, 24, 32, {0.6, 0.8}},
    };
    for (const Case& c : cases) {
        TestWindow window(100, 100);
        YVector2DEditor& editor = MakeEditor(window);
        editor.SetYUp(c.yUp);
        NotifyCounter counter;
        counter.Watch(editor);
        Open(window);
        // Pressed off the target first, then dragged there: the drag sets it.
        Press(FromCentre(editor, -5, 0));
        EXPECT_EQ(editor.GetValue(), (YVector2D{-1.0, 0.0})) << c.name << ": the press";
        Move(FromCentre(editor, c.dx, c.dy));
        // Releasing at the point of the last move must add no notification, so each case ends at
        // two.
        Release(FromCentre(editor, c.dx, c.dy));
        const YVector2D value = editor.GetValue();
        EXPECT_NEAR(value.x, c.want.x, 1e-12) << c.name;
        EXPECT_NEAR(value.y, c.want.y, 1e-12) << c.name;
        EXPECT_EQ(counter.count, 2) << c.name << ": the press and the move";
    }
}

TEST_F(VectorEditorTest, AMoveWithoutTheButtonChangesNothing)
{
    TestWindow window(100, 100);
    YVector2DEditor& editor = MakeEditor(window);
    NotifyCounter counter;
    counter.Watch(editor);
    Open(window);
    // Obeying this move would give (0, 1), so a value still at (1, 0) shows that it was ignored.
    Move(FromCentre(editor, 0, 10));
    EXPECT_EQ(editor.GetValue(), (YVector2D{1.0, 0.0}));
    EXPECT_EQ(counter.count, 0);
}

TEST_F(VectorEditorTest, TheCoordinatesAreStoredAndRestored)
{
    TestWindow window(100, 100);
    YVector2DEditor& editor = MakeEditor(window);
    editor.SetValue(YValueRef<YVector2D>(YVector2D{3.0, -4.0}));
    YXmlItem state;
    editor.SaveState(state);
    // The attributes hold the normalised vector, (3, -4) over its length 5, as short decimal text.
    // The empty default makes a missing attribute fail the comparison.
    EXPECT_EQ(state.GetAttribute(YString::FromUtf8("x"), YString()), YString::FromUtf8("0.6"));
    EXPECT_EQ(state.GetAttribute(YString::FromUtf8("y"), YString()), YString::FromUtf8("-0.8"));

    TestWindow other(100, 100);
    // The second editor starts at (1, 0), so 0.6 and -0.8 can only have come from the stored
    // state.
    YVector2DEditor& restored = MakeEditor(other);
    restored.LoadState(state);
    EXPECT_NEAR(restored.GetValue().x, 0.6, 1e-12);
    EXPECT_NEAR(restored.GetValue().y, -0.8, 1e-12);
}

} // namespace
