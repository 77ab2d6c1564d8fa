// The envelope point menu over a graph editor on the offscreen display: its caption and rows for the
// targets it gets, the handlers that change the envelope and the targets, the two commands that
// close it, the axis divisions popup of its snap boxes, targets that vanish while it is open, the
// failures its handlers swallow or report, and the right button that opens it.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioTexts.h"
#include "audio/EnvelopeEditorTest.h"
#include "audio/EnvelopeGraphTestSupport.h"
#include "audio/GraphTestSupport.h"
#include "audio/YEnvelopeGraph.h"
#include "audio/YEnvelopeGraphMenu.h"
#include "audio/YGraphEditor.h"
#include "audio/YStepSequencerEditor.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "core/YException.h"
#include "core/YRandom.h"
#include "styles/YTexturedStyle.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/DrawingTestSupport.h"
#include "widgets/YCheckBox.h"
#include "widgets/YSelector.h"
#include "widgets/YValueControls.h"
#include "windowing/YKeyCodes.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

// The address sanitizer keeps freed blocks in quarantine.
#if defined(__SANITIZE_ADDRESS__)
#define Y_FREED_MEMORY_IS_NOT_REUSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The call has an #if of its own because a
// compiler that lacks it could not parse it in the same condition as the defined() check.
#define Y_FREED_MEMORY_IS_NOT_REUSED 1
#endif
#endif
#ifndef Y_FREED_MEMORY_IS_NOT_REUSED
// The macro always ends up as 0 or 1, so the #if in the preset test can use its value. In an
// ordinary build it is 0 and the exact checks there drop out.
#define Y_FREED_MEMORY_IS_NOT_REUSED 0
#endif

namespace {

namespace T = AudioTexts::EnvelopeMenu;
using envelopetest::End;
using envelopetest::Fixed;
using envelopetest::Locked;
using envelopetest::Plain;
using envelopetest::PointSpec;

// The reports of unexpected exceptions, while a test listens.
std::vector<std::string> g_reports;
// The receiver is installed as a plain function address and has no object to write to, so the
// reports go to a global. The fixture's constructor empties that list before each test.
void Receive(const YString& report)
{
    // Reports are kept as UTF-8 standard strings so that a test can compare the whole list with a
    // literal one, which checks the number of reports as well as their text.
    g_reports.push_back(report.ToStdUtf8());
}

// An edit lock whose every hold throws: a YException or, when told, something else.
class ThrowingLock : public YSynchronizer
{
public:
    // The flag picks which of the two exception families a handler meets: true throws a
    // std::runtime_error, false a YException.
    explicit ThrowingLock(bool foreign) : m_foreign(foreign) {}
    // Lock never returns normally, so a caller never gets to hold the lock. Code that takes it
    // before changing something therefore fails with nothing changed yet.
    int32_t Lock(int32_t) override
    {
        if (m_foreign) {
            throw std::runtime_error("not a YException");
        }
        throw YException(YString(), YString("locked out"), 0);
    }
    // Empty because no call of Lock succeeds, so there is never a hold to give back.
    void Unlock() override {}

private:
    bool m_foreign;
};

// "side: id id ..." per layout of the control, in order; an occupy-border layout as its borders.
std::vector<std::string> Rows(const YControl& control)
{
    // Indexed directly by GetSide(), so the order of the names has to match the numeric values of
    // the sides: 0 is left, 1 top, 2 right, 3 bottom.
    static const char* const sides[] = {"left", "top", "right", "bottom"};
    std::vector<std::string> rows;
    for (YLayout* layout : control.GetLayouts()) {
        std::string row;
        if (auto* border = dynamic_cast<YLayoutOccupyBorder*>(layout)) {
            row = "border " + std::to_string(border->GetLeft()) + " " + std::to_string(border->GetTop()) +
                  " " + std::to_string(border->GetRight()) + " " + std::to_string(border->GetBottom());
        } else if (auto* side = dynamic_cast<YLayoutSide*>(layout)) {
            row = std::string(sides[side->GetSide()]) + ":";
        }
        // The ids are appended for whatever kind of layout it is. A border layout without controls
        // gives just its four numbers, as in "border 0 2 0 0", and a layout of neither kind gives
        // only the ids, each after a space.
        for (YControl* child : layout->GetControls()) {
            row += " " + child->GetId().ToStdUtf8();
        }
        rows.push_back(row);
    }
    return rows;
}

// Fixture for the menu tests: it adds the target list, menus built over it, a scripted modal run
// and the capture of exception reports to the envelope editor fixture. A test opens an envelope,
// builds a menu from point indexes, then either calls its controls directly or passes steps to
// Execute.
class EnvelopeMenu : public envelopetest::EnvelopeEditorTest
{
public:
    EnvelopeMenu()
    {
        g_reports.clear();
        // The receiver is shared by the whole process, so the previous one is kept and the
        // destructor puts it back. Otherwise reports raised after this test would still land in
        // g_reports.
        m_previousReceiver = YSetSystemExceptionReceiver(&Receive);
    }
    ~EnvelopeMenu() override { YSetSystemExceptionReceiver(m_previousReceiver); }

    // Open, with both snap grids.
    void OpenWith(std::initializer_list<PointSpec> points)
    {
        EnvelopeEditorTest::OpenWith(points);
        // Must come after the base class has opened the editor, since it writes to the editor's
        // grids. Tests that want fewer snap boxes call SetGrids again before they build the menu.
        SetGrids(true, true);
    }
    // The snap grids that the last paint would have built.
    void SetGrids(bool x, bool y)
    {
        // Both grids are emptied first, so the call sets the state outright and a table of cases
        // can switch from one combination to another. A single line at 0.5 is enough to make a
        // grid count as present.
        editor->snapGridX.Clear();
        editor->snapGridY.Clear();
        if (x) {
            editor->snapGridX.Add(0.5);
        }
        if (y) {
            editor->snapGridY.Add(0.5);
        }
    }
    // A menu over the points of the indexes, in the order given.
    std::unique_ptr<YEnvelopeGraphMenu> Build(std::initializer_list<int32_t> indexes, bool insert = false)
    {
        // The menu works on this one list through its address, so a second Build also changes what
        // an earlier menu sees. Use one menu at a time. The list only borrows the points; the
        // envelope owns them.
        targets.Clear();
        for (int32_t index : indexes) {
            targets.Add(Envelope().points[index]);
        }
        // The position 150, 120 is the mouse position in the editor's pixels. The insertion test
        // converts the same two numbers to find where the new point must appear, so change them
        // together.
        return std::make_unique<YEnvelopeGraphMenu>(editor, &graph, YPoint{150, 120}, &targets, insert);
    }
    // Every point, in the envelope's order.
    std::unique_ptr<YEnvelopeGraphMenu> BuildForAll()
    {
        targets.Clear();
        for (YEnvelopePoint* point : Envelope().points) {
            targets.Add(point);
        }
        return std::make_unique<YEnvelopeGraphMenu>(editor, &graph, YPoint{150, 120}, &targets, false);
    }
    // Runs the menu modally while the steps act on it; its modal result.
    int32_t Execute(YEnvelopeGraphMenu& menu, std::vector<YStepEngine::Step> actions)
    {
        std::vector<YStepEngine::Step> list;
        // A step with a condition and no action only waits. It keeps the first action from running
        // before the modal loop has shown the menu.
        list.push_back({"open", [&menu] { return menu.IsWindowVisible(); }, nullptr});
        for (YStepEngine::Step& action : actions) {
            list.push_back(std::move(action));
        }
        // The steps have to be queued before ExecuteMenu, which does not return until the menu
        // closes. The last action must therefore close the menu, or the run never ends.
        Steps(std::move(list));
        const int32_t result = menu.ExecuteMenu();
        // Lets whatever the closing menu left in the queue run, so that callers can check the
        // envelope straight away.
        Settle();
        return result;
    }
    // An action from an idle step; what it posts runs once the woken loop has taken a message, as
    // after the user's input.
    YStepEngine::Step Act(const char* name, std::function<void()> action)
    {
        // The action is captured by value because Act has returned long before the step runs.
        // Locals that the action itself captures by reference only need to outlive Execute.
        return YStepEngine::Step{name, nullptr, [this, action] {
                                     action();
                                     system->WakeUp();
                                 }};
    }
    // For a menu that is not running modally: the box is toggled directly and Settle delivers the
    // notification, so the handler is done when this returns. The assertion leaves only this
    // helper on a null box, and the calling test goes on.
    void Toggle(YCheckBox* box)
    {
        ASSERT_NE(box, nullptr);
        box->Toggle(0, 0);
        Settle();
    }
    void Click(YButton* button)
    {
        ASSERT_NE(button, nullptr);
        button->Click(0, 0);
        Settle();
    }
    // Being a member of the fixture, the list outlives the menus that the tests hold as locals.
    // The menu also removes entries from it, which several tests check after the run.
    YList<YEnvelopePoint*> targets;

private:
    YSystemExceptionReceiver m_previousReceiver = nullptr;
};

// At namespace scope the array behind an initializer_list lives as long as the program, so tests
// can pass it on freely. Indexes 0 and 4 are the end points, and 1 to 3 the inner ones that tests
// pick as targets.
const std::initializer_list<PointSpec> FivePoints{
    {0.0, 0.2, End}, {0.25, 0.6}, {0.5, 0.3}, {0.75, 0.9}, {1.0, 0.5, End}};

TEST_F(EnvelopeMenu, TheCaptionCountsTheTargetsAgainstThePointsOfTheEnvelope)
{
    struct Case
    {
        const char* name;
        int32_t points; // of the envelope: 5 or 1
        // The lists are initialized inside the array of cases, so their backing arrays live as
        // long as that array. Building a Case by assignment from a temporary list would leave this
        // member dangling.
        std::initializer_list<int32_t> targets;
        const char* caption;
    };
    // The last case has one target and also one point in the envelope. Its caption shows that "all
    // points" takes precedence over the singular wording.
    const Case cases[] = {
        {"one of five", 5, {2}, "Point properties"},
        {"all five", 5, {0, 1, 2, 3, 4}, "Properties of all points"},
        {"three of five", 5, {1, 2, 3}, "Properties of 3 points"},
        {"the only point", 1, {0}, "Properties of all points"},
    };
    OpenWith(FivePoints);
    for (const Case& c : cases) {
        if (c.points == 1) {
            // Replaces the five points for good, so the one-point case has to stay last: a case
            // for five points after it would index points that no longer exist.
            envelopetest::SetPoints(Envelope(), {{0.5, 0.5}});
        }
        std::unique_ptr<YEnvelopeGraphMenu> menu = Build(c.targets);
        EXPECT_EQ(menu->GetCaption().ToStdUtf8(), c.caption) << c.name;
        EXPECT_EQ(menu->captionType, static_cast<int32_t>(YCaptionType::Normal)) << c.name;
        EXPECT_EQ(menu->controlType, static_cast<int32_t>(YControlType::Window)) << c.name;
        EXPECT_FALSE(menu->dragByCaption) << c.name;
    }
}

TEST_F(EnvelopeMenu, TheRowsFollowTheTargetsTheInsertFlagAndTheSnapGrids)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int32_t> targets;
        bool insert;
        bool gridX;
        bool gridY;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> panels{"top: Curvature", "top: Smoothing"};
    // The cases separate what each input controls: the insert flag adds only Insert, a grid adds
    // only its own snap box, and the targets decide on the point commands and the two panels.
    // Without targets, a border layout with 2 at the top ends the list instead.
    const Case cases[] = {
        {"no target, insert, both grids",
         {},
         true,
         true,
         true,
         {"bottom: okbutton", "top: DrawingMode Locked", "top: SnaptogridX SnaptogridY",
          "top: Insert StepSequencer", "border 0 2 0 0"}},
        {"no target, no grid",
         {},
         false,
         false,
         false,
         {"bottom: okbutton", "top: DrawingMode Locked", "top: StepSequencer", "border 0 2 0 0"}},
        {"three targets, grid y only",
         {1, 2, 3},
         true,
         false,
         true,
         {"bottom: okbutton", "top: DrawingMode Locked", "top: SnaptogridY", "top: Insert StepSequencer",
          "top: Distribute Randomize Clear", panels[0], panels[1]}},
        {"two targets",
         {1, 2},
         false,
         true,
         false,
         {"bottom: okbutton", "top: DrawingMode Locked", "top: SnaptogridX", "top: StepSequencer",
          "top: Randomize Clear", panels[0], panels[1]}},
        {"one target",
         {2},
         false,
         false,
         false,
         {"bottom: okbutton", "top: DrawingMode Locked", "top: StepSequencer", "top: Randomize Clear",
          panels[0], panels[1]}},
    };
    OpenWith(FivePoints);
    for (const Case& c : cases) {
        SetGrids(c.gridX, c.gridY);
        std::unique_ptr<YEnvelopeGraphMenu> menu = Build(c.targets, c.insert);
        EXPECT_EQ(Rows(*menu), c.rows) << c.name;
        // Distribute moves only what lies between the outermost targets, so it first makes sense
        // with three: the case of two targets has no such button.
        EXPECT_EQ(menu->GetDistributeButton() != nullptr, c.targets.size() > 2) << c.name;
        EXPECT_EQ(menu->GetCurvatureSelector() != nullptr, c.targets.size() > 0) << c.name;
        for (bool yAxis : {false, true}) {
            YButton* button = menu->GetSnapMenuButton(yAxis);
            // The button exists exactly when the snap box of that axis does. The assertion
            // compares presence with the grid flag, so the null case is checked rather than
            // skipped.
            ASSERT_EQ(button != nullptr, yAxis ? c.gridY : c.gridX) << c.name;
            if (button != nullptr) {
                EXPECT_EQ(button->GetId().ToStdUtf8(), "Menu") << c.name;
                // The button sits inside the snap box itself, docked to the right, which is why it
                // does not show up in the rows of the menu.
                EXPECT_EQ(Rows(*button->GetParent()), std::vector<std::string>{"right: Menu"}) << c.name;
            }
        }
        if (c.targets.size() > 0) {
            auto* curvature = menu->GetCurvatureSelector()->GetParent();
            EXPECT_EQ(Rows(*curvature), (std::vector<std::string>{"top: Value", "top: Clear"})) << c.name;
            auto* smoothing = menu->GetLockSidesBox()->GetParent();
            EXPECT_EQ(Rows(*smoothing), (std::vector<std::string>{"top: LockSides Proportional",
                                                                  "top: FasterSmoothness", "top: Clear"}))
                << c.name;
        }
    }
}

TEST_F(EnvelopeMenu, WithoutTargetsLockedStartsOnAndChangesNothing)
{
    OpenWith(FivePoints);
    const YEnvelope before = Envelope();
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({}, true);
    // With no targets, no unlocked one is found, so the box starts checked. The toggle below
    // switches it off, and the handler then has no point to write to.
    ASSERT_EQ(menu->GetLockedBox()->GetCheckState(), 1) << "none of no targets is unlocked";
    Toggle(menu->GetLockedBox());
    for (int32_t i = 0; i < Envelope().points.GetCount(); ++i) {
        EXPECT_EQ(Point(i).Flags, before.points[i]->Flags) << i;
    }
}

TEST_F(EnvelopeMenu, TheLockedBoxIsOnOnlyWhenEveryTargetIsLocked)
{
    OpenWith({{0.0, 0.2, End}, {0.25, 0.6, Plain | Locked}, {0.5, 0.3, Plain | Locked}, {1.0, 0.5, End}});
    // The temporary menu lives until the end of the full expression, long enough to read the box.
    // It is gone before the next Build refills the shared target list.
    EXPECT_EQ(Build({1, 2})->GetLockedBox()->GetCheckState(), 1);
    EXPECT_EQ(Build({1, 2, 3})->GetLockedBox()->GetCheckState(), 0);

    // Point 0 is unlocked, so the box starts off and one toggle turns it on. The two points that
    // were locked already must stay locked, which rules out a handler that flips each point's own
    // flag.
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({0, 1, 2});
    Toggle(menu->GetLockedBox());
    for (int32_t i : {0, 1, 2}) {
        EXPECT_EQ(Point(i).Flags & YEnvelopePoint::Locked, YEnvelopePoint::Locked) << i;
    }
    EXPECT_EQ(Point(3).Flags & YEnvelopePoint::Locked, 0) << "not a target";
    // One change of the box posts once, however many targets it touches: here three points and one
    // post.
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(journal.second.back(), menu.get()) << "the second event names the menu";
}

TEST_F(EnvelopeMenu, TheGlobalBoxesSetTheEnvelopesFlagsAndLeaveAMissingSnapBoxsFlagAlone)
{
    OpenWith(FivePoints);
    // X starts true although it gets no box. A handler that took the missing box for an unchecked
    // one would clear the flag, and the checks after each toggle would show it.
    Envelope().SnapToGridX = true;
    Envelope().SnapToGridY = false;
    SetGrids(false, true);
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({2});
    ASSERT_EQ(menu->GetSnapToGridXBox(), nullptr);
    ASSERT_EQ(menu->GetSnapToGridYBox()->GetCheckState(), 0);

    Toggle(menu->GetDrawingModeBox());
    EXPECT_TRUE(Envelope().DrawingMode);
    EXPECT_TRUE(Envelope().SnapToGridX) << "no box for x: its flag stays";
    EXPECT_FALSE(Envelope().SnapToGridY);
    Toggle(menu->GetSnapToGridYBox());
    EXPECT_TRUE(Envelope().SnapToGridY);
    EXPECT_TRUE(Envelope().SnapToGridX);
    EXPECT_EQ(Posts(), 0u) << "the global flags post no change";
}

TEST_F(EnvelopeMenu, TheSelectorAndTheSmoothingBoxesShowTheFirstTargetAndApplyToAll)
{
    // The three targets differ in type (4, 9, 2) and in flags, so the values read back can only be
    // those of the first: type 4, lock sides off, proportional on, faster smoothing on.
    OpenWith({{0.0, 0.2, End},
              {0.25, 0.6, YEnvelopePoint::Proportional, 4, 0.0, 0.0, 0.0, 0.0, 1},
              {0.5, 0.3, YEnvelopePoint::LockSides, 9},
              {0.75, 0.9, Plain, 2},
              {1.0, 0.5, End}});
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1, 2, 3});
    EXPECT_EQ(menu->GetCurvatureSelector()->GetValue(), 4);
    EXPECT_EQ(menu->GetCurvatureSelector()->GetItemCount(), 12);
    EXPECT_EQ(menu->GetLockSidesBox()->GetCheckState(), 0);
    EXPECT_EQ(menu->GetProportionalBox()->GetCheckState(), 1);
    EXPECT_EQ(menu->GetFasterSmoothnessBox()->GetCheckState(), 1);
    EXPECT_EQ(Posts(), 0u) << "showing the first target's type notifies nothing";

    struct Step
    {
        const char* name;
        std::function<void()> act;
        std::function<bool(const YEnvelopePoint&)> holds;
    };
    // The steps run in order on the same menu, and each box turns to the opposite of what the
    // first target showed: lock sides goes on, proportional and faster smoothing go off. The
    // predicates test for those values on the three targets.
    const Step steps[] = {
        {"type",
         [&] {
             // The second argument asks for the notification. Without it the selector would change
             // its own value and the points would keep their types.
             menu->GetCurvatureSelector()->SetValue(YValueRef<int32_t>(7), true);
             Settle();
         },
         [](const YEnvelopePoint& p) { return p.Type == 7; }},
        {"lock sides", [&] { Toggle(menu->GetLockSidesBox()); },
         [](const YEnvelopePoint& p) { return (p.Flags & YEnvelopePoint::LockSides) != 0; }},
        {"proportional", [&] { Toggle(menu->GetProportionalBox()); },
         [](const YEnvelopePoint& p) { return (p.Flags & YEnvelopePoint::Proportional) == 0; }},
        {"faster smoothing", [&] { Toggle(menu->GetFasterSmoothnessBox()); },
         [](const YEnvelopePoint& p) { return p.SmoothingType == 0; }},
    };
    size_t posts = 0;
    for (const Step& step : steps) {
        step.act();
        for (int32_t i : {1, 2, 3}) {
            EXPECT_TRUE(step.holds(Point(i))) << step.name << ", point " << i;
        }
        // The expected count grows by one per step, so a handler that posted once per target would
        // already fail at the first step with 3 instead of 1.
        EXPECT_EQ(Posts(), ++posts) << step.name;
    }
    EXPECT_EQ(Point(0).Type, 1) << "not a target";
}

TEST_F(EnvelopeMenu, ClearCurvatureAndClearSmoothingZeroTheTargetsOnly)
{
    // Point 0 carries non-zero values but is not a target. It serves as the control: its Curvature
    // of 0.5 and SmoothX1 of 0.2 must survive both commands.
    OpenWith({{0.0, 0.2, End, 3, 0.5, 0.2, 0.3, 0.4},
              {0.4, 0.6, Plain, 3, -0.7, 0.1, 0.2, -0.3},
              {0.6, 0.3, Plain | Locked | Fixed, 1, 0.8, 0.5, 0.5},
              {1.0, 0.5, End}});
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1, 2});
    Click(menu->GetClearCurvatureButton());
    Click(menu->GetClearSmoothingButton());
    for (int32_t i : {1, 2}) {
        EXPECT_EQ(Point(i).Curvature, 0.0) << "locked and fixed points change alike, point " << i;
        EXPECT_EQ(Point(i).CurvatureX, 0.0) << i;
        EXPECT_EQ(Point(i).SmoothX1, 0.0) << i;
        EXPECT_EQ(Point(i).SmoothX2, 0.0) << i;
    }
    EXPECT_EQ(Point(0).Curvature, 0.5);
    EXPECT_EQ(Point(0).SmoothX1, 0.2);
    EXPECT_EQ(Posts(), 2u);
}

TEST_F(EnvelopeMenu, DistributeSpacesTheInnerTargetsEvenlyBetweenTheOuterOnes)
{
    // Four targets from 0.0 to 1.0 leave three equal gaps of 1/3, so the inner points move from
    // 0.1 to 1/3 and from 0.9 to 2/3. The outer two are compared exactly because they must not
    // move.
    OpenWith({{0.0, 0.2, End}, {0.1, 0.6}, {0.9, 0.3}, {1.0, 0.5, End}});
    std::unique_ptr<YEnvelopeGraphMenu> menu = BuildForAll();
    Click(menu->GetDistributeButton());
    EXPECT_EQ(Point(0).X, 0.0);
    EXPECT_DOUBLE_EQ(Point(1).X, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(Point(2).X, 2.0 / 3.0);
    EXPECT_EQ(Point(3).X, 1.0);
    EXPECT_EQ(Posts(), 1u);
}

TEST_F(EnvelopeMenu, RandomizeMovesEachTargetsYByAtMostATenthOfTheRangeAndKeepsItInside)
{
    OpenWith({{0.0, 0.0, End}, {0.3, 0.5}, {0.6, -1.0}, {1.0, 1.95, End}});
    // The range from -2 to 2 is 4 wide, so a tenth of it, 0.4, is the furthest a point can move.
    // The last point starts at 1.95, close enough to the top for its draw to carry it over.
    Envelope().MinY = -2.0;
    Envelope().MaxY = 2.0;
    // A fixed seed makes the draws repeatable. The expected values rely on one draw per target in
    // list order, so an additional draw or another order of the targets changes them.
    YRandomState.Set(12345);
    std::unique_ptr<YEnvelopeGraphMenu> menu = BuildForAll();
    Click(menu->GetRandomizeButton());
    // The draws from 12345: k = -8799, 2781, 9412, 5742, each moving y by k / 16384 of 0.4.
    struct Case
    {
        double x;
        double y;
    };
    const Case expected[] = {{0.0, -0.2148193359375},
                             {0.3, 0.5678955078125},
                             {0.6, -0.77021484375},
                             {1.0, 2.0}}; // 2.090185546875 brought back to MaxY
    ASSERT_EQ(Envelope().points.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Point(i).X, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(Point(i).Y, expected[i].y) << i;
    }
    EXPECT_EQ(Posts(), 1u);
}

// Clear points and Insert point close the menu; what they do happens after its run.
TEST_F(EnvelopeMenu, ClearPointsDeletesTheTargetsThatAreNotFixedAndIsDisabledAtTheMinimum)
{
    OpenWith({{0.0, 0.2, End},
              {0.25, 0.6},
              {0.5, 0.3, Plain | YEnvelopePoint::FixedY},
              {0.75, 0.9},
              {1.0, 0.5, End}});
    // Five points at a minimum of 5 disable the command, and at a minimum of 4 they enable it. The
    // limit is set before the menu is built, because the button takes its state then.
    graph.minPointCount = 5;
    EXPECT_FALSE(BuildForAll()->GetClearButton()->enabled);
    graph.minPointCount = 4;
    std::unique_ptr<YEnvelopeGraphMenu> menu = BuildForAll();
    ASSERT_TRUE(menu->GetClearButton()->enabled);
    YButton* clear = menu->GetClearButton();
    // The run ends with the command's own result instead of the 1 that OK gives, and this is how
    // the two commands that close the menu are told apart from a plain close.
    EXPECT_EQ(Execute(*menu, {Act("clear", [clear] { clear->Click(0, 0); })}),
              YEnvelopeGraphMenu::ClearResult);
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 0.5, 1.0}))
        << "the end points and the point fixed in y stay";
    EXPECT_EQ(Posts(), 1u);
    // Of the five targets, the points at 0.25 and 0.75 were deleted. Their pointers must leave the
    // list too, or it would refer to freed points.
    EXPECT_EQ(targets.GetCount(), 3) << "the deleted points left the targets";
}

TEST_F(EnvelopeMenu, InsertPointAddsAPointAtTheMousePositionUntilTheMaximum)
{
    OpenWith({{0.0, 0.2, End}, {1.0, 0.5, End}});
    // Two points at a maximum of 2 leave no room, so the button is offered but disabled. A maximum
    // of 3 leaves room for exactly one more.
    graph.maxPointCount = 2;
    EXPECT_FALSE(Build({}, true)->GetInsertButton()->enabled);
    graph.maxPointCount = 3;
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({}, true);
    ASSERT_TRUE(menu->GetInsertButton()->enabled);
    // The expected position is worked out before the menu runs, from the same pixels that Build
    // passes, while the envelope still has its two end points.
    const double x = graph.PixelToX(*editor, 150, false);
    const double y = graph.PixelToY(*editor, 120, false);
    YButton* insert = menu->GetInsertButton();
    EXPECT_EQ(Execute(*menu, {Act("insert", [insert] { insert->Click(0, 0); })}),
              YEnvelopeGraphMenu::InsertResult);
    ASSERT_EQ(Envelope().points.GetCount(), 3);
    EXPECT_DOUBLE_EQ(Point(1).X, x);
    EXPECT_DOUBLE_EQ(Point(1).Y, y);
    // Strictly between the ends, so the new point has to be at index 1. If the pixel mapped to an
    // end or beyond, the checks on Point(1) would look at the wrong point.
    EXPECT_GT(x, 0.0);
    EXPECT_LT(x, 1.0);
}

TEST_F(EnvelopeMenu, OkClosesTheMenuAndKeepsTheChangesMadeInIt)
{
    OpenWith(FivePoints);
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1});
    YCheckBox* locked = menu->GetLockedBox();
    YButton* ok = menu->GetButtonRow().first;
    // The lock change is applied while the menu is still open, and OK merely closes it with 1.
    // There is no later step that commits the changes.
    EXPECT_EQ(Execute(*menu, {Act("lock", [locked] { locked->Toggle(0, 0); }),
                              Act("ok", [ok] { ok->Click(0, 0); })}),
              1);
    EXPECT_EQ(Point(1).Flags & YEnvelopePoint::Locked, YEnvelopePoint::Locked);
    EXPECT_EQ(Envelope().points.GetCount(), 5);
}

TEST_F(EnvelopeMenu, TheSnapBoxsMenuButtonOpensTheDivisionsPopupThatSetsTheOverride)
{
    namespace K = YKeyCodes;
    OpenWith(FivePoints);
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({2});
    YEnvelopeGraphMenu* shown = menu.get();
    // Builds a step that presses and releases one key. The display's clock moves on by
    // InputTimeout before each press, so successive keys are spaced in time as well as in order.
    const auto key = [this](int32_t code) {
        return Act("key", [this, code] {
            display.AdvanceClock(YWindows::InputTimeout);
            display.PressKey(code);
            display.ReleaseKey(code);
        });
    };
    std::vector<YStepEngine::Step> actions;
    actions.push_back(Act("menu button", [shown] { shown->GetSnapMenuButton(false)->Click(0, 0); }));
    // Waits until the popup is open. Keys sent earlier would go to the menu underneath it.
    actions.push_back({"popup", [shown] { return shown->FindOpenOwnedWindow() != nullptr; }, nullptr});
    // Disable, 3, 4, 5, 6: the fifth entry.
    for (int32_t i = 0; i < 4; ++i) {
        // Four presses lead to the fifth entry only if the popup opens with its first entry
        // selected, which holds here as the envelope has no override yet.
        actions.push_back(key(K::Down));
    }
    actions.push_back(key(K::Return));
    actions.push_back({"popup closed", [shown] { return shown->FindOpenOwnedWindow() == nullptr; }, nullptr});
    actions.push_back(Act("ok", [shown] { shown->GetButtonRow().first->Click(0, 0); }));
    EXPECT_EQ(Execute(*menu, std::move(actions)), 1);
    EXPECT_EQ(Envelope().OverrideUnitsX, 6);
    // The popup was opened from the x box, so the y override must stay at 0.
    EXPECT_EQ(Envelope().OverrideUnitsY, 0);
    EXPECT_NE(editor->bottomRendererOverride, nullptr);
}

// A preset applied while the menu is open frees the points it was opened for; the handlers and
// Clear points must not reach them (the address sanitizer watches).
TEST_F(EnvelopeMenu, TargetsFreedByAPresetLoadedWhileTheMenuIsOpenAreDropped)
{
    OpenWith(FivePoints);
    YXmlItem preset;
    {
        // The second envelope lives only in this block. The XML item is filled before it goes, so
        // loading the preset later does not depend on it.
        YEnvelope other;
        envelopetest::SetPoints(other, {{0.0, 0.1, End}, {0.4, 0.7}, {0.6, 0.2}, {1.0, 0.9, End}});
        other.Serialize(YXmlArchive{1, &preset});
    }
    // An event target of its own lets the load arrive as a posted event in the menu's modal loop,
    // between two steps, rather than from inside a menu handler.
    struct PresetLoader : YEventTarget
    {
        YEnvelopeGraph* graph;
        YXmlItem* preset;
        void OnLoad(YOnNotifyParams&) { graph->LoadPreset(*preset); }
    } loader;
    loader.graph = &graph;
    loader.preset = &preset;
    YEvent<YOnNotifyParams> load;
    load.Connect(&loader, &PresetLoader::OnLoad);

    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1, 2, 3});
    YEnvelopeGraphMenu* shown = menu.get();
    // The preset has four points where the envelope had five, so a count of 4 tells that the old
    // points are gone. Only then do the handlers run, and Clear comes last because it closes the
    // menu.
    const int32_t result = Execute(
        *menu,
        {Act("preset", [&load] { load.Post(&YGlobalEventProcessor(), YOnNotifyParams{}); }),
         {"loaded", [this] { return Envelope().points.GetCount() == 4; }, nullptr},
         Act("lock", [shown] { shown->GetLockedBox()->Toggle(0, 0); }),
         Act("type", [shown] { shown->GetCurvatureSelector()->SetValue(YValueRef<int32_t>(9), true); }),
         Act("randomize", [shown] { shown->GetRandomizeButton()->Click(0, 0); }),
         Act("distribute", [shown] { shown->GetDistributeButton()->Click(0, 0); }),
         Act("clear", [shown] { shown->GetClearButton()->Click(0, 0); })});
    EXPECT_EQ(result, YEnvelopeGraphMenu::ClearResult);
#if Y_FREED_MEMORY_IS_NOT_REUSED
    // Identity is the address: only where freed blocks are not handed out again at once can no
    // new point of the preset look like a target.
    EXPECT_EQ(targets.GetCount(), 0);
    EXPECT_EQ(envelopetest::Xs(Envelope()), (std::vector<double>{0.0, 0.4, 0.6, 1.0}))
        << "the preset's points stay: none of them was a target";
    for (const YEnvelopePoint* point : Envelope().points) {
        EXPECT_EQ(point->Flags & YEnvelopePoint::Locked, 0);
        EXPECT_NE(point->Type, 9);
    }
#endif
    // This check holds in every build: whether or not a new point took over an old address, no
    // entry of the list may point outside the envelope.
    for (const YEnvelopePoint* target : targets) {
        EXPECT_GE(Envelope().IndexOf(target), 0) << "every target left is a point of the envelope";
    }
}

TEST_F(EnvelopeMenu, AFailureInAHandlerIsSwallowedOrReportedWithTheHandlersName)
{
    struct Case
    {
        const char* name;
        std::function<void(YEnvelopeGraphMenu&)> act;
        const char* place;
    };
    // The handlers are called directly with default parameters, so that a failure is tied to one
    // known handler without the event queue in between.
    YOnNotifyParams notify;
    YOnClickParams click;
    const Case cases[] = {
        {"lock", [&](YEnvelopeGraphMenu& m) { m.OnLockChange(notify); }, T::OnLockChangePlace},
        {"curvature", [&](YEnvelopeGraphMenu& m) { m.OnCurvatureChange(notify); }, T::OnCurvatureChangePlace},
        {"lock sides", [&](YEnvelopeGraphMenu& m) { m.OnLockSidesChange(notify); },
         T::OnLockSidesChangePlace},
        {"proportional", [&](YEnvelopeGraphMenu& m) { m.OnProportionalChange(notify); },
         T::OnProportionalChangePlace},
        {"smoothing type", [&](YEnvelopeGraphMenu& m) { m.OnSmoothnessCheckChange(notify); },
         T::OnSmoothnessCheckChangePlace},
        {"distribute", [&](YEnvelopeGraphMenu& m) { m.OnDistribute(click); }, T::OnDistributePlace},
        {"randomize", [&](YEnvelopeGraphMenu& m) { m.OnRandomize(click); }, T::OnRandomizePlace},
        {"clear curvature", [&](YEnvelopeGraphMenu& m) { m.OnClearCurvature(click); },
         T::OnClearCurvaturePlace},
        {"clear smoothing", [&](YEnvelopeGraphMenu& m) { m.OnClearSmoothing(click); },
         T::OnClearSmoothingPlace},
    };
    OpenWith(FivePoints);
    ThrowingLock foreign(true);
    ThrowingLock ours(false);
    for (const Case& c : cases) {
        // A fresh menu per case, built while no lock is set: the constructor takes the lock as
        // well and would fail before the handler under test is reached.
        std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1, 2, 3});
        g_reports.clear();
        // Both kinds of exception go through the same handler, the silent one first. That way the
        // list must still be empty when the foreign exception adds its single report.
        graph.editLock = &ours;
        c.act(*menu);
        EXPECT_TRUE(g_reports.empty()) << c.name << ": a YException passes silently";
        graph.editLock = &foreign;
        c.act(*menu);
        // Taken off before the menu is destroyed and before the next case is built, so only the
        // handler ever meets the throwing lock.
        graph.editLock = nullptr;
        EXPECT_EQ(g_reports, std::vector<std::string>{std::string("SYSTEM EXCEPTION! ") + c.place}) << c.name;
    }
    EXPECT_EQ(Posts(), 0u) << "a failed handler notifies nothing";
}

TEST_F(EnvelopeMenu, AFailureWhileBuildingIsReportedAndTheMenuKeepsWhatWasBuilt)
{
    OpenWith(FivePoints);
    ThrowingLock foreign(true);
    graph.editLock = &foreign;
    // The constructor catches the exception itself, so Build still returns a usable object. The id
    // is already set at that point, while the Locked box has not been created.
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({1});
    graph.editLock = nullptr;
    EXPECT_EQ(g_reports, std::vector<std::string>{std::string("SYSTEM EXCEPTION! ") + T::ConstructorPlace});
    EXPECT_EQ(menu->GetLockedBox(), nullptr);
    EXPECT_EQ(menu->GetId().ToStdUtf8(), "EnvelopeMenu");
}

TEST_F(EnvelopeMenu, TheRightButtonOpensTheMenuForThePointUnderTheMouse)
{
    OpenWith(FivePoints);
    // The pixel of the third point, (0.5, 0.3), within the editor. The screen position then adds
    // where the window stands and where the editor lies in it, because the display takes screen
    // coordinates.
    const YPoint point{YRoundPixel(graph.ValueToPixelX(0.5)), YRoundPixel(graph.ValueToPixelY(0.3))};
    const YPoint screen{defaultwindowtest::WindowX + editor->originX + point.x,
                        defaultwindowtest::WindowY + editor->originY + point.y};
    std::string caption;
    // Starts as the opposite of what is expected, so the test also fails if the reading step never
    // runs. The empty caption does the same for the text.
    bool insertOffered = true;
    // Queued before the button is pressed, because the press leads into the menu's modal run. Only
    // a step can then read the menu and click OK to end it.
    Steps({{"menu", [this] { return window.FindOpenOwnedWindow() != nullptr; }, nullptr},
           Act("read", [this, &caption, &insertOffered] {
               auto* menu = dynamic_cast<YEnvelopeGraphMenu*>(window.FindOpenOwnedWindow());
               ASSERT_NE(menu, nullptr);
               caption = menu->GetCaption().ToStdUtf8();
               insertOffered = menu->GetInsertButton() != nullptr;
               menu->GetButtonRow().first->Click(0, 0);
           })});
    display.MovePointer(screen);
    display.PressButton(YOffscreenDisplay::Button::Right, screen);
    Settle();
    display.ReleaseButton(YOffscreenDisplay::Button::Right, screen);
    Settle();
    EXPECT_EQ(caption, "Point properties");
    EXPECT_FALSE(insertOffered) << "a click on a point offers no insertion";
    EXPECT_EQ(window.FindOpenOwnedWindow(), nullptr);
}

// The icons of the twelve point types side by side, as the menu draws them in the first colour of
// the editor's style (the graph test style).
TEST_F(EnvelopeMenu, TheTypeIconsDrawEachTypesCurveInTheEditorsFirstStyleColour)
{
    YTexturedStyle graphStyle;
    graphtest::LoadGraphStyle(graphStyle, "1");
    // The style has to be in place before the menu is built, since the icons take their colour
    // from it then.
    window.SetStyle(&graphStyle);
    OpenWith(FivePoints);
    std::unique_ptr<YEnvelopeGraphMenu> menu = Build({2});
    // The style is a local, while the window belongs to the fixture and outlives it, so the window
    // must let go of it here. The icons are drawn already and keep their colours.
    window.SetStyle(nullptr);
    constexpr int32_t Size = YEnvelopeGraphMenu::IconSize;
    YBitmap strip;
    drawingtest::MakeBitmap(strip, 12 * Size, Size, 0);
    for (int32_t type = 0; type < 12; ++type) {
        const YBitmap& icon = menu->GetTypeIcon(type);
        ASSERT_EQ(icon.GetWidth(), Size) << type;
        ASSERT_EQ(icon.GetHeight(), Size) << type;
        EXPECT_TRUE(icon.HasSysBitmap()) << type;
        // Outside the square the curve spans, all four bytes stay 0.
        EXPECT_EQ(drawingtest::PixelAt(icon, 0, 0), 0u) << type;
        EXPECT_EQ(drawingtest::PixelAt(icon, 47, 47), 0u) << type;
        // The right and bottom edges of the rectangle are inclusive, hence the -1: the icon of
        // type 1 fills the columns from Size to 2 * Size - 1, next to type 0 without a gap or an
        // overlap.
        strip.CopyRectangleFrom(YRect{type * Size, 0, type * Size + Size - 1, Size - 1}, icon, 0, 0);
    }
    // Free 1 marks its control point (1.0, 0.2) with a dot in the style's first colour, 3060C0.
    EXPECT_EQ(drawingtest::PixelAt(menu->GetTypeIcon(3), 45, 37) & 0x00FFFFFF, 0x3060C0u);
    drawingtest::ExpectGolden(strip, "graphs/envelope-type-icons.png");
}

// The Step sequencer command on a graph that never used it: eight steps at the fill base 0 over the
// envelope's y range; OK turns them into eight Stairs points from MinX, none at MaxX.
TEST_F(EnvelopeMenu, TheStepSequencerTurnsEightFreshStepsIntoStairsPoints)
{
    OpenWith(FivePoints);
    // Limits other than 0 and 1 show that the steps are scaled to the envelope's range. The x
    // range is 1.6 wide, so eight steps lie 0.2 apart.
    Envelope().MinX = 0.2;
    Envelope().MaxX = 1.8;
    Envelope().MinY = -2.0;
    Envelope().MaxY = 3.0;
    std::unique_ptr<YEnvelopeGraphMenu> menu = BuildForAll();
    YStepSequencerEditor* steps = nullptr;
    int32_t offered = 0;
    std::vector<float> offeredValues;
    // The base starts at 1.0 so that the expected 0.0 can only have come from the editor.
    double minimum = 0.0, maximum = 0.0, base = 1.0;
    std::string id;
    const int32_t result = Execute(
        *menu, {Act("step sequencer", [&] { menu->GetStepSequencerButton()->Click(0, 0); }),
                {"editor", [&] { return menu->FindOpenOwnedWindow() != nullptr; }, nullptr},
                Act("OK", [&] {
                    steps = dynamic_cast<YStepSequencerEditor*>(menu->FindOpenOwnedWindow());
                    ASSERT_NE(steps, nullptr);
                    offered = *steps->GetBars().count;
                    // Copies 32 values although only 8 steps are in use, to check that the unused
                    // rest of the store also starts at the fill value. They are copied because the
                    // editor is gone after the run.
                    offeredValues.assign(steps->GetBars().values, steps->GetBars().values + 32);
                    minimum = steps->GetBars().valueMinimum;
                    maximum = steps->GetBars().valueMaximum;
                    base = steps->GetBars().baseValue;
                    id = steps->GetId().ToStdUtf8();
                    EXPECT_EQ(steps->GetYLabels().GetLabels().front().content->text.ToStdUtf8(), "-100%");
                    steps->GetButtonRow().first->Click(0, 0);
                })});
    EXPECT_EQ(result, 1) << "the menu closes with 1";
    EXPECT_EQ(id, "EnvelopeStepSequencerEditor");
    EXPECT_EQ(offered, 8);
    EXPECT_EQ(offeredValues, std::vector<float>(32, 0.0f));
    EXPECT_EQ(minimum, -2.0);
    EXPECT_EQ(maximum, 3.0);
    EXPECT_EQ(base, 0.0);
    ASSERT_EQ(Envelope().points.GetCount(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        const YEnvelopePoint& point = Point(i);
        // Step 0 lies at 0.2, step 1 at 0.4 and step 7 at 0.2 + 7/8 * 1.6 = 1.6. The last step
        // then holds up to 1.8 without a point of its own there.
        EXPECT_DOUBLE_EQ(point.X, 0.2 + (i / 8.0) * 1.6) << i;
        EXPECT_EQ(point.Y, 0.0) << i;
        EXPECT_EQ(point.Type, 7) << i;
        EXPECT_EQ(point.Flags, YEnvelopePoint::LockSides | YEnvelopePoint::Proportional) << i;
        EXPECT_LT(point.X, 1.8) << i;
    }
    EXPECT_EQ(targets.GetCount(), 0) << "the old points are no longer targets";
    EXPECT_EQ(Posts(), 1u);
    EXPECT_EQ(graph.stepCount, 8) << "the store stays with the graph";
}

TEST_F(EnvelopeMenu, CancelInTheStepSequencerLeavesTheEnvelopeAndTheMenuOpen)
{
    OpenWith(FivePoints);
    // A store already in use makes the editor start from these values instead of eight fresh
    // steps, and gives Cancel something recognizable to restore.
    graph.stepCount = 4;
    graph.stepValues[0] = 0.5f;
    std::unique_ptr<YEnvelopeGraphMenu> menu = BuildForAll();
    bool menuOpenAfterCancel = false;
    const int32_t result = Execute(
        *menu, {Act("step sequencer", [&] { menu->GetStepSequencerButton()->Click(0, 0); }),
                {"editor", [&] { return menu->FindOpenOwnedWindow() != nullptr; }, nullptr},
                Act("edit and cancel", [&] {
                    auto* steps = dynamic_cast<YStepSequencerEditor*>(menu->FindOpenOwnedWindow());
                    ASSERT_NE(steps, nullptr);
                    // Changes both a value and the count, since both are kept in the graph and
                    // Cancel has to bring back the two of them.
                    steps->GetBars().SetBarValue(0, -0.25);
                    steps->GetCountTracker()->StepValue(3, false);
                    steps->GetButtonRow().second->Click(0, 0);
                }),
                {"closed", [&] { return menu->FindOpenOwnedWindow() == nullptr; }, nullptr},
                Act("menu still open", [&] {
                    menuOpenAfterCancel = menu->IsWindowVisible();
                    // The menu is closed by hand with 0, a result that OK does not give. Getting 0
                    // back shows that cancelling the editor had not ended the menu's run with a
                    // result of its own.
                    menu->Close(0);
                })});
    EXPECT_TRUE(menuOpenAfterCancel);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Envelope().points.GetCount(), 5) << "the envelope is untouched";
    EXPECT_EQ(Point(1).X, 0.25);
    EXPECT_EQ(graph.stepCount, 4) << "Cancel restored the store";
    EXPECT_EQ(graph.stepValues[0], 0.5f);
}

} // namespace
