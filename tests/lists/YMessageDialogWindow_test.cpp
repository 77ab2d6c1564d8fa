// The message boxes driven by injected input: which button ends them with what, default buttons
// and titles, Escape and the system's close, wrapping of one-line texts, the keys that scroll a
// tall text, the cursor override and a question asked on a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "DialogTestSupport.h"
#include "controls/YStatic.h"
#include "controls/YTextLayout.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "core/YFileInProgress.h"
#include "io/YMessageService.h"
#include "lists/ListsTexts.h"
#include "lists/YDialogResponder.h"
#include "lists/YMessageDialogWindow.h"
#include "styles/YTexturedStyle.h"
#include "support/ProgramRun.h"
#include "support/SystemSandbox.h"
#include "support/WindowSystemTestSupport.h"
#include "widgets/YButton.h"
#include "widgets/YScrollBar.h"
#include "widgets/YScroller.h"
#include "windowing/YKeyCodes.h"

namespace {

using dialogtest::DialogTest;
namespace K = YKeyCodes;

// The format a caller would give a text that stands on one line. The box is expected to drop the
// SingleLine bit from its own copy, so these texts can still wrap.
constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

// Makes a new content object on each call, so that no two boxes of these tests share one text.
YContent Text(const char* text)
{
    return YContent::FromText(YString(text), OneLine);
}

enum class Box
{
    Information,
    Error,
    Question
};

// What Drive does to the open box. ClickSecond needs a box with two buttons, so it goes with a
// question.
enum class Input
{
    ClickFirst,
    ClickSecond,
    Enter,
    SystemClose
};

class MessageBoxTest : public DialogTest
{
protected:
    // Shows the box, drives it with the input once it is open and gives the answer (true for Yes;
    // the information and error boxes give true when they returned).
    bool Run(Box kind, const YString& title, bool yesIsDefault, Input input)
    {
        // The step is queued before the box is shown, because the call that shows it returns when
        // the box has ended. Until then the queued step runs from the box's own loop and is what
        // ends it; queued afterwards, it would come too late.
        Steps({{"the box opens", Shown<YMessageDialogWindow>(), [this, input] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    // Title and button count are copied out here, before Drive ends the box, since
                    // by the time Run returns there is no box left to read them from.
                    seenTitle = box->GetCaption().ToStdUtf8();
                    seenButtons = box->GetButtonCount();
                    Drive(box, input);
                }}});
        // The owner is null for all three kinds. Only the question uses yesIsDefault; for the
        // other two the value in the row has no effect, and their true says no more than that the
        // call came back.
        switch (kind) {
        case Box::Information:
            YShowInformation(Text("Done."), nullptr, title);
            return true;
        case Box::Error:
            YShowError(Text("It failed."), nullptr, title);
            return true;
        default:
            return YAskQuestion(Text("Go on?"), nullptr, yesIsDefault, title);
        }
    }

    // Button 0 is the sole button of an information or error box and Yes in a question; button 1
    // is No. Enter names no button, so its answer depends on which one has the keys, while
    // SystemClose goes to the window itself and passes the buttons by.
    void Drive(YMessageDialogWindow* box, Input input)
    {
        switch (input) {
        case Input::ClickFirst:
            Click(box->GetButton(0));
            break;
        case Input::ClickSecond:
            Click(box->GetButton(1));
            break;
        case Input::Enter:
            Key(K::Return, u'\r');
            break;
        case Input::SystemClose:
            RequestClose(box);
            break;
        }
    }

    // Both members are overwritten by the step of each Run, so they have to be compared before the
    // next Run starts.
    std::string seenTitle;
    int32_t seenButtons = 0;
};

TEST_F(MessageBoxTest, InputEndsTheBoxesWithTheirAnswersUnderTheirTitles)
{
    // An empty title asks for the box's own one, so shownTitle then holds the name that goes with
    // the kind, such as "Question"; a title that is given has to come out unchanged.
    struct Case
    {
        const char* name;
        Box kind;
        const char* title;
        bool yesIsDefault;
        Input input;
        bool answer;
        const char* shownTitle;
        int32_t buttons;
    };
    // The question rows are set so that the answer can't come from the default by accident. "no
    // clicked" and the system close have Yes as the default and still expect false, and "yes
    // clicked" has No as the default and expects true. Only the two Enter rows expect the default
    // itself.
    const Case cases[] = {
        {"information clicked", Box::Information, "", false, Input::ClickFirst, true, "Information", 1},
        {"information by Enter", Box::Information, "Saved", false, Input::Enter, true, "Saved", 1},
        {"information closed", Box::Information, "", false, Input::SystemClose, true, "Information", 1},
        {"error clicked", Box::Error, "", false, Input::ClickFirst, true, "Error", 1},
        {"error by Enter", Box::Error, "Export", false, Input::Enter, true, "Export", 1},
        {"yes clicked", Box::Question, "", false, Input::ClickFirst, true, "Question", 2},
        {"no clicked", Box::Question, "", true, Input::ClickSecond, false, "Question", 2},
        {"Enter on Yes by default", Box::Question, "Install", true, Input::Enter, true, "Install", 2},
        {"Enter on No by default", Box::Question, "", false, Input::Enter, false, "Question", 2},
        {"a system close answers No", Box::Question, "", true, Input::SystemClose, false, "Question", 2},
    };
    for (const Case& c : cases) {
        const bool answer = Run(c.kind, YString(c.title), c.yesIsDefault, c.input);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(seenTitle, c.shownTitle) << c.name;
        EXPECT_EQ(seenButtons, c.buttons) << c.name;
        // A box that outlived its call could be picked up by the next row's step in place of the
        // new one, so each row checks that nothing is left.
        EXPECT_EQ(Find<YMessageDialogWindow>(), nullptr) << c.name << ": the box is gone";
    }
}

TEST_F(MessageBoxTest, EscapeClosesInformationAndErrorBoxesButNotTheQuestion)
{
    // Escape is the sole input here, so the return of the call below is itself the proof that the
    // key closed the box. The same holds for the error box.
    Steps({{"information", Shown<YMessageDialogWindow>(), [this] { Key(K::Escape, 27); }}});
    YShowInformation(Text("Done."), nullptr, YString());
    Steps({{"error", Shown<YMessageDialogWindow>(), [this] { Key(K::Escape, 27); }}});
    YShowError(Text("Failed."), nullptr, YString());

    bool openAfterEscape = false;
    // The first step presses Escape and the second looks for the box afterwards. Its click on Yes
    // is what ends the question: with No as the default, the true expected below has to come from
    // that click and not from the key.
    Steps({{"question", Shown<YMessageDialogWindow>(), [this] { Key(K::Escape, 27); }},
           {"still open", nullptr, [&] {
                YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                openAfterEscape = box != nullptr;
                // Had Escape closed the question, there would be no box here; the check turns that
                // into a failed expectation instead of a null dereference.
                if (box != nullptr) {
                    Click(box->GetButton(0));
                }
            }}});
    EXPECT_TRUE(YAskQuestion(Text("Go on?"), nullptr, false, YString()));
    EXPECT_TRUE(openAfterEscape);
}

// These boxes are built but not shown: buttons, flags, ids and focus have to be in place once the
// constructor has run.
TEST_F(MessageBoxTest, TheDefaultButtonIsMadeAndFocusedOnlyInsideTheButtons)
{
    struct Case
    {
        int32_t count;
        int32_t defaultIndex;
        int32_t expected; // -1: none
    };
    // Valid default indices run from 0 to count - 1. With two buttons, 0 and 1 are taken, while 2
    // and -1 leave the box without a default button and without a focused control. A count of 0
    // makes even index 0 invalid.
    const Case cases[] = {{2, 0, 0}, {2, 1, 1}, {2, 2, -1}, {2, -1, -1}, {1, 1, -1}, {0, 0, -1}};
    for (const Case& c : cases) {
        YMessageDialogWindow box(nullptr, YString("Box"), Text("Text"), YContent(), c.count, c.defaultIndex);
        const std::string name =
            std::to_string(c.count) + " buttons, default " + std::to_string(c.defaultIndex);
        ASSERT_EQ(box.GetButtonCount(), c.count) << name;
        for (int32_t i = 0; i < c.count; ++i) {
            YButton* button = box.GetButton(i);
            // Checked for every button and not just the expected one, so a second button that
            // carried the flag would fail as well. With expected at -1 no index matches, and all
            // buttons must be without it.
            EXPECT_EQ((button->GetButtonFlags() & YButton::DefaultButton) != 0, i == c.expected)
                << name << ", button " << i;
            // The constructor gives the buttons the same modal value whatever their place, so the
            // value alone doesn't tell two of them apart. The ids do, and they count from 1: index
            // 0 is "Button1".
            EXPECT_EQ(button->GetModalValue(), 1) << name;
            EXPECT_EQ(button->GetId().ToStdUtf8(), "Button" + std::to_string(i + 1)) << name;
        }
        YControl* focused = box.GetFocusedControl();
        EXPECT_EQ(focused, c.expected >= 0 ? box.GetButton(c.expected) : nullptr) << name;
        EXPECT_EQ(box.captionFlags, 0) << name;
        EXPECT_FALSE(box.resizableX || box.resizableY) << name;
        EXPECT_TRUE(box.closeOnEscape) << name;
    }
    // More than eight buttons are brought down to eight.
    YMessageDialogWindow many(nullptr, YString("Box"), Text("Text"), YContent(), 12, 0);
    // Twelve are asked for, so the valid indices end at 7. Asking for index 8 has to give null,
    // which lets a caller probe past the end.
    EXPECT_EQ(many.GetButtonCount(), YMessageDialogWindow::MaxButtons);
    EXPECT_EQ(many.GetButton(8), nullptr);
}

TEST_F(MessageBoxTest, AOneLineMessageWrapsInsideTheBoxAndRichTextKeepsItsFormat)
{
    const YString longText("This message is far too long to stand on one line of a box that takes a "
                           "quarter of the screen's width, nor on one line of a box that takes half of it, "
                           "so it has to wrap onto several lines however wide the box grows.");
    YMessageDialogWindow wrapped(nullptr, YString("Box"), YContent::FromText(longText, OneLine), YContent(),
                                 1, 0);
    YMessageDialogWindow single(nullptr, YString("Box"), Text("Short."), YContent(), 1, 0);
    // Content without the SingleLine bit, for comparison: the box has no reason to change such a
    // format and must hand it on bit for bit.
    const YContent markup = YContent::FromText(longText, YTextLayout::CenterV | 0x04);
    YMessageDialogWindow other(nullptr, YString("Box"), markup, YContent(), 1, 0);
    // The caller passed SingleLine and CenterV together; with SingleLine taken out, CenterV is
    // what remains.
    EXPECT_EQ(wrapped.GetInfo()->GetContent()->textFormat, YTextLayout::CenterV);
    EXPECT_EQ(wrapped.GetInfo()->GetContent()->alignment, 0);
    EXPECT_EQ(other.GetInfo()->GetContent()->textFormat, YTextLayout::CenterV | 0x04) << "kept";
    EXPECT_EQ(markup->textFormat, YTextLayout::CenterV | 0x04) << "the caller's content is not changed";

    int32_t wrappedHeight = 0;
    int32_t singleHeight = 0;
    int32_t wrappedWidth = 0;
    // The step has no condition to wait for and uses the box by name, since several boxes exist at
    // once in this test. Heights and width are read from inside the modal loop, when the box has
    // been laid out, and Close then lets ShowModal return.
    Steps({{"wrapped", nullptr, [&] {
                wrappedHeight = wrapped.GetInfo()->GetEffectiveHeight();
                wrappedWidth = wrapped.GetEffectiveWidth();
                wrapped.Close(1);
            }}});
    wrapped.ShowModal(YControl::KeepOwner());
    Steps({{"single", nullptr, [&] {
                singleHeight = single.GetInfo()->GetEffectiveHeight();
                single.Close(1);
            }}});
    single.ShowModal(YControl::KeepOwner());
    const YRect area = YControl::GetWorkArea(nullptr);
    // Rectangles hold inclusive corners, hence the + 1: a work area from 0 to 1023 is 1024 wide
    // and allows a box of up to 512.
    EXPECT_LE(wrappedWidth, (area.right - area.left + 1) / 2) << "the box keeps to its width";
    // The bound leaves some slack below two full heights: with a single-line height of 20 the
    // wrapped text must be taller than 30, which one line can't reach.
    EXPECT_GT(wrappedHeight, 2 * singleHeight - 10) << "the long text takes several lines";
}

TEST_F(MessageBoxTest, TheTextTakesTheWidthBesideThePictureAndTheBoxGrowsWithItToHalfTheWorkArea)
{
    const YRect area = YControl::GetWorkArea(nullptr);
    const int32_t areaWidth = area.right - area.left + 1;
    struct Case
    {
        const char* name;
        const char* text;
        int32_t lines; // the lines the text takes
        bool wider;    // the box is wider than a quarter of the work area
    };
    // The order matters, because the first row's text takes one line and its height becomes the
    // unit in which the later rows are counted. The texts grow from row to row, from a box at its
    // smallest width, through wider boxes with one line, to a paragraph that has to wrap.
    const Case cases[] = {
        {"a short text", "Done.", 1, false},
        {"a sentence a little wider than the quarter", "The file \"setup.dat\" could not be read.", 1, true},
        {"a long sentence on one line",
         "The readme could not be shown because no program to open documents was found on this system.", 1,
         true},
        {"a paragraph that wraps",
         "The update could not be installed because the installed version is newer than the one offered, "
         "or because the installation folder could not be written to by the current user. Start the setup "
         "again as the user who installed the product, or choose another folder for the installation.",
         2, true},
    };
    int32_t lineHeight = 0;
    for (const Case& c : cases) {
        YRect text{};
        YRect picture{};
        int32_t boxWidth = 0;
        int32_t innerRight = 0;
        // Positions are taken while the box is open and before the click that ends it. Text,
        // picture and inner area are compared directly, so all three are kept in the box's own
        // coordinates, as inclusive rectangles: x 10 and width 32 cover 10 to 41.
        Steps({{"shown", Shown<YMessageDialogWindow>(), [&] {
                    YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                    YControl* info = box->GetInfo();
                    YControl* image = box->GetImage();
                    text = YRect{info->x, info->y, info->x + info->GetEffectiveWidth() - 1,
                                 info->y + info->GetEffectiveHeight() - 1};
                    picture = YRect{image->x, image->y, image->x + image->GetEffectiveWidth() - 1,
                                    image->y + image->GetEffectiveHeight() - 1};
                    boxWidth = box->GetEffectiveWidth();
                    innerRight = box->innerArea.right;
                    Click(box->GetButton(0));
                }}});
        YShowError(Text(c.text), nullptr, YString());
        // Set once, by the first row, and kept for the rest of the loop.
        if (lineHeight == 0) {
            lineHeight = text.bottom - text.top + 1;
        }
        // The text's border of ten pixels and the layout's small space beside the picture, and the
        // border alone at the box's edge.
        EXPECT_GE(text.left, picture.right + 1 + 10) << c.name;
        // Together with the line above this allows a gap of 0 to 8 pixels beyond the border. With
        // the picture ending at 41, the text may start anywhere from 52 to 60.
        EXPECT_LE(text.left, picture.right + 1 + 10 + 8) << c.name;
        EXPECT_EQ(text.right, innerRight - 10) << c.name;
        EXPECT_GE(boxWidth, areaWidth / 4) << c.name;
        EXPECT_LE(boxWidth, areaWidth / 2) << c.name;
        // The box may not be narrower than a quarter, so a row with wider at false demands exactly
        // the quarter. For a work area of 1024 that is a width of 256, and the other rows must lie
        // between 257 and 512.
        EXPECT_EQ(boxWidth > areaWidth / 4, c.wider) << c.name;
        // Half a line is added before the division so that it rounds to the nearest count instead
        // of down. With a line height of 16, a text 31 high gives (31 + 8) / 16 = 2 lines, where
        // plain division would give 1.
        const int32_t lines = (text.bottom - text.top + 1 + lineHeight / 2) / lineHeight;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// The box's rectangle on the screen.
YRect Placement(YControl& box)
{
    // The corners are inclusive, as in the work area they are compared with: x 100 and width 300
    // give a right edge of 399.
    return YRect{box.x, box.y, box.x + box.GetEffectiveWidth() - 1, box.y + box.GetEffectiveHeight() - 1};
}

TEST_F(MessageBoxTest, ATextTallerThanTheWorkAreaScrollsInsideABoxThatFitsIt)
{
    const YRect area = YControl::GetWorkArea(nullptr);
    std::string lines;
    for (int i = 1; i <= 150; ++i) {
        lines += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);
    }
    struct Case
    {
        const char* name;
        std::string text;
        bool scrolls;
    };
    const Case cases[] = {
        {"a short text", "Done.", false},
        {"150 lines", lines, true},
    };
    for (const Case& c : cases) {
        YRect box{};
        YRect button{};
        bool barShown = false;
        int32_t before = 0;
        int32_t after = 0;
        Steps({{"shown", Shown<YMessageDialogWindow>(),
                [&] {
                    YMessageDialogWindow* shown = Find<YMessageDialogWindow>();
                    box = Placement(*shown);
                    // Only a point is needed, so the button's centre is kept in left and top and
                    // the other two stay 0. The later check reads top alone.
                    button = YRect{Centre(shown->GetButton(0)).x, Centre(shown->GetButton(0)).y, 0, 0};
                    YControl* info = shown->GetInfo();
                    // A text that scrolls sits in a container inside the scroller, two parents up.
                    // Where that ancestor is missing or is another kind of control, the cast gives
                    // null, and barShown stays false.
                    auto* scroller = dynamic_cast<YScroller*>(info->GetParent()->GetParent());
                    barShown = scroller != nullptr && scroller->GetVerticalScrollBar()->visible;
                    before = info->GetScreenPosition().y;
                    // Over the part of the text that shows, once the input pause is over.
                    const YPoint over = Centre(scroller != nullptr ? static_cast<YControl*>(scroller) : info);
                    display.AdvanceClock(YWindows::InputTimeout);
                    display.MovePointer(over);
                    display.TurnWheel(-120, over);
                }},
               {"turned",
                [&] {
                    // The scrolling row waits until the text has really moved. The short text has
                    // nothing to scroll and stays where it is, so its condition has to be true at
                    // once; waiting for a movement would leave the box open.
                    return !c.scrolls ||
                           Find<YMessageDialogWindow>()->GetInfo()->GetScreenPosition().y != before;
                },
                [&] {
                    YMessageDialogWindow* shown = Find<YMessageDialogWindow>();
                    after = shown->GetInfo()->GetScreenPosition().y;
                    Click(shown->GetButton(0));
                }}});
        YShowInformation(Text(c.text.c_str()), nullptr, YString());
        EXPECT_GE(box.top, area.top) << c.name;
        EXPECT_GE(box.left, area.left) << c.name;
        EXPECT_LE(box.bottom, area.bottom) << c.name;
        EXPECT_LE(box.right, area.right) << c.name;
        EXPECT_LE(button.top, area.bottom) << c.name << ": the button can be reached";
        EXPECT_EQ(barShown, c.scrolls) << c.name;
        // Screen positions grow downwards, so a text that scrolled on has a smaller y than before.
        // For the short text the comparison must be false, which means that the wheel left it in
        // place or at least did not move it up.
        EXPECT_EQ(after < before, c.scrolls) << c.name << ": the wheel moves the text up";
    }
}

TEST_F(MessageBoxTest, TheScrollingKeysScrollATallTextAndReturnStillAnswers)
{
    std::string lines;
    for (int i = 1; i <= 150; ++i) {
        lines += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);
    }
    // Where the text should stand after the keys. The switch below turns each value into a range
    // of distances, measured against the height of the visible part, so the expectations don't
    // depend on the font or the screen.
    enum class Shows
    {
        Start,
        StepOn,
        PageOn,
        End
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> keys;
        Shows shows;
    };
    // The pairs of keys that go there and back matter as much as the single ones: they show that
    // Page Up undoes a whole Page Down and that Home returns from the very end, both to a distance
    // of exactly 0.
    const Case cases[] = {
        {"Page Down: a page on", {K::PageDown}, Shows::PageOn},
        {"Page Down, then Page Up: the start again", {K::PageDown, K::PageUp}, Shows::Start},
        {"End: the last line", {K::End}, Shows::End},
        {"End, then Home: the first line", {K::End, K::Home}, Shows::Start},
    };
    for (const Case& c : cases) {
        int32_t textTop = 0;
        int32_t movedBy = 0;
        int32_t textBottom = 0;
        YRect view{};
        Steps({{"shown", Shown<YMessageDialogWindow>(),
                [&] {
                    // The start position has to be read before the first key, as the later step
                    // measures the movement from it.
                    textTop = Find<YMessageDialogWindow>()->GetInfo()->GetScreenPosition().y;
                    for (const int32_t key : c.keys) {
                        Key(key);
                    }
                }},
               {"keys taken", {}, [&] {
                    YMessageDialogWindow* shown = Find<YMessageDialogWindow>();
                    YControl* text = shown->GetInfo();
                    // Positive when the text has moved up: a top that went from 200 to -100 gives
                    // 300.
                    movedBy = textTop - text->GetScreenPosition().y;
                    textBottom = text->GetScreenPosition().y + text->GetEffectiveHeight() - 1;
                    // The text's container inside the scroller.
                    YControl* scroller = text->GetParent()->GetParent();
                    const YPoint at = scroller->GetScreenPosition();
                    view = YRect{at.x, at.y, at.x + scroller->GetEffectiveWidth() - 1,
                                 at.y + scroller->GetEffectiveHeight() - 1};
                    // The button keeps Return.
                    Key(K::Return, u'\r');
                }}});
        YShowError(Text(lines.c_str()), nullptr, YString());
        const int32_t page = view.bottom - view.top + 1;
        switch (c.shows) {
        case Shows::Start:
            EXPECT_EQ(movedBy, 0) << c.name;
            break;
        case Shows::StepOn:
            EXPECT_GT(movedBy, 0) << c.name;
            EXPECT_LT(movedBy, page / 4) << c.name;
            break;
        case Shows::PageOn:
            // A page on is more than half the visible height and at most all of it, so that no
            // line is skipped. For a page of 600 the text must have moved by 301 to 600 pixels.
            EXPECT_GT(movedBy, page / 2) << c.name;
            EXPECT_LE(movedBy, page) << c.name;
            break;
        case Shows::End:
            // The last line must be inside the view and also close to its lower edge; the second
            // bound catches a text scrolled far past its end. With a page of 600 and the view
            // ending at 699, the text may end from 550 to 699.
            EXPECT_LE(textBottom, view.bottom) << c.name << ": the last line shows";
            EXPECT_GT(textBottom, view.bottom - page / 4) << c.name;
            break;
        }
    }
}

TEST_F(MessageBoxTest, TheArrowsMoveBetweenTheAnswersWhetherOrNotTheTextScrolls)
{
    std::string tall;
    for (int i = 1; i <= 150; ++i)
        tall += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<int32_t> keys;
        bool yes;
    };
    // Yes is the default in every row, so the keys start from Yes. Down goes to No, and Up after
    // it goes back. Page Down scrolls the text but must leave the focus alone, which is why the
    // row that adds it still expects Down to reach No.
    const Case cases[] = {
        {"a short question, Down", "Go on?", {K::Down}, false},
        {"a scrolling question, Down", tall, {K::Down}, false},
        {"a scrolling question, Page Down, then Down", tall, {K::PageDown, K::Down}, false},
        {"a scrolling question, Down, then Up", tall, {K::Down, K::Up}, true},
    };
    for (const Case& c : cases) {
        // The arrows and Return go in with one step; Return then answers with whichever button the
        // arrows have left focused.
        Steps({{"shown", Shown<YMessageDialogWindow>(), [&] {
                    for (const int32_t key : c.keys)
                        Key(key);
                    Key(K::Return, u'\r');
                }}});
        EXPECT_EQ(c.yes, YAskQuestion(Text(c.text.c_str()), nullptr, true, YString())) << c.name;
    }
}

TEST_F(MessageBoxTest, TheArrowsAnswerAlikeInABoxThatAHandlerOfAModalWindowOpens)
{
    std::string tall;
    for (int i = 1; i <= 150; ++i)
        tall += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);
    // The question comes from a click handler that the window's own loop dispatched: a loop inside
    // a loop, as the wizard's and the update manager's questions are.
    guitest::TestWindow main("Main");
    auto* ask = new YButton(&main, "ask", YContent::FromText(YString("Ask"), 0x18));
    main.SetClientControl(ask);
    // Each click asks one question and stores its answer once the inner loop has ended. The
    // handler therefore stays on the stack while the box is open, and the window's own loop goes
    // on when it returns.
    struct Asker : YEventTarget
    {
        Asker(YControl& window, const std::string& text) : window(window), text(text) {}
        void OnClick(YOnClickParams&)
        {
            answers.push_back(YAskQuestion(Text(text.c_str()), &window, true, YString()));
            // The second answer closes the window, and that is what lets the ShowModal call below
            // return. With fewer answers the outer loop would go on.
            if (answers.size() == 2)
                window.Close(1);
        }
        YControl& window;
        std::string text;
        std::vector<bool> answers;
    } asker(main, tall);
    ask->OnClick.Connect(&asker, &Asker::OnClick);
    YRect box{};
    Steps({{"shown", [&main] { return main.IsWindowVisible(); }, [&] { Click(ask); }},
           {"the first box", Shown<YMessageDialogWindow>(),
            [&] {
                box = Placement(*Find<YMessageDialogWindow>());
                Key(K::Down);
                // Down has moved from the default Yes to No, so this Return gives the first
                // answer, false. In the second box Page Down leaves Yes focused and the answer is
                // true.
                Key(K::Return, u'\r');
            }},
           {"gone", [this] { return Find<YMessageDialogWindow>() == nullptr; }, [&] { Click(ask); }},
           {"the second box", Shown<YMessageDialogWindow>(), [&] {
                Key(K::PageDown);
                Key(K::Return, u'\r');
            }}});
    main.ShowModal(nullptr);
    EXPECT_EQ(asker.answers, (std::vector<bool>{false, true}));
    // Sized inside the loop in the loop as anywhere: within the work area.
    const YRect area = YControl::GetWorkArea(nullptr);
    EXPECT_TRUE(box.left >= area.left && box.top >= area.top && box.right <= area.right &&
                box.bottom <= area.bottom);
    // The asker is declared after the window and so is destroyed before it; disconnecting here
    // keeps the button from holding a target that no longer exists.
    ask->OnClick.DisconnectTarget(&asker);
}

TEST_F(MessageBoxTest, TheBoxStandsOverItsOwnerInsideTheWorkArea)
{
    const YRect area = YControl::GetWorkArea(nullptr);
    struct Case
    {
        const char* name;
        YPoint owner;
        bool centred; // over the owner, else pushed inside the work area
    };
    // The second owner starts 120 pixels from the right edge but is 400 wide. With a work area
    // that ends at 1023 it covers 903 to 1302, and its middle at 1102 lies outside, so a box
    // centred on it can't fit and has to be moved inwards.
    const Case cases[] = {
        {"an owner at the top left", YPoint{area.left + 10, area.top + 10}, true},
        {"an owner at the bottom right", YPoint{area.right - 120, area.bottom - 80}, false},
    };
    for (const Case& c : cases) {
        guitest::TestWindow owner("Owner");
        owner.SetWindowRectangle(YRect{c.owner.x, c.owner.y, c.owner.x + 399, c.owner.y + 299});
        owner.Show(nullptr);
        Settle();
        // The owner's rectangle is read back after it has been shown, so the box is compared with
        // where the window really stands and not with what was asked for.
        const YRect under = Placement(owner);
        YRect box{};
        Steps({{"shown", Shown<YMessageDialogWindow>(), [&] {
                    YMessageDialogWindow* shown = Find<YMessageDialogWindow>();
                    box = Placement(*shown);
                    Click(shown->GetButton(1));
                }}});
        YAskQuestion(Text("Go on?"), &owner, false, YString());
        const int32_t middleX = (box.left + box.right) / 2;
        const int32_t middleY = (box.top + box.bottom) / 2;
        if (c.centred) {
            // Both middles come from integer divisions, and an odd and an even width can't share
            // an exact centre, so one pixel of difference is allowed.
            EXPECT_NEAR(middleX, (under.left + under.right) / 2, 1) << c.name;
            EXPECT_NEAR(middleY, (under.top + under.bottom) / 2, 1) << c.name;
        }
        EXPECT_GE(box.left, area.left) << c.name;
        EXPECT_GE(box.top, area.top) << c.name;
        EXPECT_LE(box.right, area.right) << c.name;
        EXPECT_LE(box.bottom, area.bottom) << c.name;
        // Two inclusive rectangles overlap when neither lies wholly to one side of the other. This
        // holds for both rows, so a box that was pushed inside still touches the window it belongs
        // to.
        EXPECT_TRUE(box.right >= under.left && box.left <= under.right && box.bottom >= under.top &&
                    box.top <= under.bottom)
            << c.name << ": the box overlaps its owner";
    }
}

TEST_F(MessageBoxTest, TheForcedCursorIsLiftedWhileTheBoxIsOpenAndComesBack)
{
    windows->SetForcedCursor(static_cast<int32_t>(YStdCursor::Wait));
    int32_t whileOpen = 0;
    Steps({{"open", Shown<YMessageDialogWindow>(), [&] {
                whileOpen = windows->GetForcedCursor();
                Key(K::Return, u'\r');
            }}});
    YShowInformation(Text("Done."), nullptr, YString());
    // A value of -1 means that no cursor is forced. It differs from the 0 that whileOpen starts
    // with, so a step that did not run would show up here too.
    EXPECT_EQ(whileOpen, -1);
    EXPECT_EQ(windows->GetForcedCursor(), static_cast<int32_t>(YStdCursor::Wait));
}

// The built-in style, failing on request where a control takes its default size.
// Runs a reaction when it has closed, after the window system has taken it down.
class ClosingWindow : public guitest::TestWindow
{
public:
    ClosingWindow() : TestWindow("Main") {}
    // The base class goes first, so the reaction meets a window that has already been taken down.
    // The check is needed because calling an empty std::function throws, and one of the two cases
    // below sets no reaction.
    void OnClosed() override
    {
        TestWindow::OnClosed();
        if (onClosed) {
            onClosed();
        }
    }
    std::function<void()> onClosed;
};

// Closing the last window leaves a quit pending. A box opened then must not have its loop ended by
// that quit before the user has answered.
TEST_F(MessageBoxTest, ABoxOpenedAsTheLastWindowClosesWaitsForItsAnswer)
{
    struct Case
    {
        const char* name;
        bool fromTheClosingWindow; // asked by the window's own close handler, else after the close
    };
    const Case cases[] = {
        {"after the close", false},
        {"while it closes", true},
    };
    for (const Case& c : cases) {
        ClosingWindow main;
        main.Show(nullptr);
        Settle();
        bool answer = false;
        const auto ask = [&] { answer = YAskQuestion(Text("Go on?"), nullptr, false, YString()); };
        Steps({{"the box opens", Shown<YMessageDialogWindow>(),
                [this] { Click(Find<YMessageDialogWindow>()->GetButton(0)); }}});
        if (c.fromTheClosingWindow) {
            main.onClosed = ask;
        }
        // In the second case the question is asked inside this call, from OnClosed, so Close
        // returns only after the box has been answered. In the first case the box opens after
        // Close has returned.
        main.Close(1);
        if (!c.fromTheClosingWindow) {
            ask();
        }
        // A loop ended at once by the pending quit would leave the step undone and the answer at
        // No, the default. Both checks together show that the box stayed open for its click.
        EXPECT_TRUE(steps.IsDone()) << c.name << ": the box was shown";
        EXPECT_TRUE(answer) << c.name << ": Yes was clicked";
        // The quit of the last window's close is handed on to the loop around the box.
        EXPECT_EQ(Core().TakeQuitMessage(), std::optional<int32_t>(0)) << c.name;
    }
}

// The built-in style with a switch: while it is on, asking for a control's default size throws,
// which makes the building of a message box fail midway.
class FailingStyle : public YTexturedStyle
{
public:
    void GetDefaultControlSize(YControl* control, int32_t& width, int32_t& height) override
    {
        if (failing) {
            throw YException(YString(), YString("no size"), 0);
        }
        YTexturedStyle::GetDefaultControlSize(control, width, height);
    }
    // Off at first, so that the fixture can be set up with this style as with any other.
    bool failing = false;
};

class FailingBoxTest : public DialogTest
{
protected:
    // Ownership of the style goes to the fixture's base class, so the pointer for the switch is
    // fetched back from the window system afterwards. It is borrowed and must not be deleted here.
    FailingBoxTest() : DialogTest(std::make_unique<FailingStyle>())
    {
        style = dynamic_cast<FailingStyle*>(windows->GetStyle());
    }
    FailingStyle* style = nullptr;
};

TEST_F(FailingBoxTest, TheForcedCursorComesBackWhenBuildingTheBoxFails)
{
    windows->SetForcedCursor(static_cast<int32_t>(YStdCursor::Wait));
    style->failing = true;
    const std::function<void()> boxes[] = {
        [] { YShowInformation(Text("Done."), nullptr, YString()); },
        [] { YShowError(Text("Failed."), nullptr, YString()); },
        [] { YAskQuestion(Text("Go on?"), nullptr, true, YString()); },
    };
    // No steps are queued, as none of the boxes gets as far as being open. The forced cursor is
    // set once before the loop and checked after every failure, so each box starts from what the
    // one before it has restored.
    for (const auto& box : boxes) {
        EXPECT_THROW(box(), YException);
        EXPECT_EQ(windows->GetForcedCursor(), static_cast<int32_t>(YStdCursor::Wait));
    }
    // Switched off again so that nothing sized after this point, such as while the fixture is
    // taken down, throws.
    style->failing = false;
}

// Counts its paints, from the thread that paints it.
class PaintedWindow : public guitest::TestWindow
{
public:
    PaintedWindow() : TestWindow("Main") {}
    void Paint(YDrawer& drawer) override
    {
        ++paints;
        TestWindow::Paint(drawer);
    }
    // Written by the thread that paints and read by the worker and its steps, hence atomic.
    std::atomic<int> paints{0};
};

class WorkerQuestionTest : public DialogTest
{
};

TEST_F(WorkerQuestionTest, AWorkersQuestionIsAnsweredWhileTheGuiThreadKeepsPainting)
{
    PaintedWindow main;
    main.Show(nullptr);
    // Every tick marks the window for painting, so the count keeps rising for as long as the GUI
    // thread's loop runs, and stands still if the worker's box blocks that thread.
    main.onTimer = [&] { main.Invalidate(); };
    main.StartTimer(50);

    const std::thread::id gui = std::this_thread::get_id();
    // Steps are registered per thread, so the worker's id is needed before they can be added. The
    // box may already be open by then; that does no harm, as the step waits for a condition and
    // not for an event.
    std::promise<std::thread::id> started;
    // The value -1 says that the worker has not stored its count yet. The id is handed over before
    // the count is taken, so the step's condition has to check for this.
    std::atomic<int> paintsBefore{-1};
    std::atomic<bool> answer{false};
    std::thread worker([&] {
        started.set_value(std::this_thread::get_id());
        paintsBefore = main.paints.load();
        answer = YAskQuestion(Text("Try again?"), nullptr, true, YString());
        // The GUI thread's loop below runs until this quit arrives, so it is posted after the
        // answer has been stored.
        Core().PostQuit(gui, 0);
    });
    const std::thread::id workerId = started.get_future().get();
    int paintsWhileOpen = 0;
    steps.AddSteps(workerId, "worker",
                   {{"the worker's box while the main window paints",
                     [&] {
                         // Three paints since the question was asked prove that the GUI thread is
                         // still running. With 2 paints before, the box is closed once the count
                         // reaches 5.
                         return Find<YMessageDialogWindow>() != nullptr && paintsBefore >= 0 &&
                                main.paints - paintsBefore >= 3;
                     },
                     [&] {
                         paintsWhileOpen = main.paints - paintsBefore;
                         RequestClose(Find<YMessageDialogWindow>());
                     }}});
    guitest::RunLoop(Core());
    // Joined after the loop and not before: a GUI thread waiting here would stop painting, and the
    // worker's box waits for those paints.
    worker.join();
    main.StopTimer();
    // Yes was the default, so a No can only come from the way the box was closed.
    EXPECT_FALSE(answer.load()) << "closed by the system: No";
    EXPECT_GE(paintsWhileOpen, 3);
}

// A signal while a worker that holds work asks: its box answers No at once, so that the work can
// stop and take back before the end, instead of the end waiting its bound for an answer.
TEST_F(WorkerQuestionTest, ASignalWhileAWorkerAsksAnswersNoAndTheWorkEndsFirst)
{
    constexpr const char* AnswerVariable = "YTEST_SIGNALLED_ANSWER";
    constexpr const char* NestedVariable = "YTEST_SIGNALLED_NESTED";
    // This body plays two parts. Without the variable it starts the test program again, further
    // down; with it, it is that second process, and the variable's value is the file that takes
    // the answer.
    if (const char* answerFile = std::getenv(AnswerVariable)) {
        // The run in a process of its own, which the signal ends, while the GUI thread paints.
        YFileInProgress::EndOnSignals();
        PaintedWindow main;
        main.Show(nullptr);
        main.onTimer = [&] { main.Invalidate(); };
        main.StartTimer(50);
        const bool nested = std::getenv(NestedVariable) != nullptr;
        std::atomic<YButton*> askButton{nullptr};
        std::promise<std::thread::id> started;
        std::thread worker([&] {
            // Lives to the end of the thread's function, so the work counts as in progress while
            // the question is open and also while the answer is written to the file.
            const YFileInProgress working;
            started.set_value(std::this_thread::get_id());
            const auto ask = [] {
                return YAskQuestion(Text("Could not write. Try again?"), nullptr, true, YString());
            };
            // Starts at true, as does the asker's own member, so a "no" in the file has to come
            // from the box.
            bool yes = true;
            if (!nested) {
                yes = ask();
            } else {
                // Asked from a click handler that a window's own loop dispatched: a loop in a loop.
                guitest::TestWindow asking("Asking");
                auto* button = new YButton(&asking, "ask", YContent::FromText(YString("Ask"), 0x18));
                asking.SetClientControl(button);
                struct Asker : YEventTarget
                {
                    Asker(YControl& window, std::function<bool()> ask) : window(window), ask(std::move(ask))
                    {
                    }
                    void OnClick(YOnClickParams&)
                    {
                        yes = ask();
                        window.Close(1);
                    }
                    YControl& window;
                    std::function<bool()> ask;
                    bool yes = true;
                } asker(asking, ask);
                button->OnClick.Connect(&asker, &Asker::OnClick);
                // Published after the handler is connected. The step that waits for this pointer
                // clicks as soon as it is set, and an earlier click would reach a button that asks
                // nothing.
                askButton = button;
                asking.ShowModal(nullptr);
                button->OnClick.DisconnectTarget(&asker);
                yes = asker.yes;
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the work is given up and the process may end.
            std::ofstream(answerFile) << (yes ? "yes" : "no");
        });
        std::vector<YStepEngine::Step> toTheQuestion;
        if (nested)
            toTheQuestion.push_back({"the asking window", [&] { return askButton.load() != nullptr; },
                                     [&] { Click(askButton.load()); }});
        // The steps are registered for the worker, so the signal is raised on the very thread
        // whose box is open. In the nested run the step before it has clicked the button that
        // leads to this question.
        toTheQuestion.push_back({"the worker's box", [&] { return Find<YMessageDialogWindow>() != nullptr; },
                                 [] { raise(SIGTERM); }});
        steps.AddSteps(started.get_future().get(), "worker", std::move(toTheQuestion));
        guitest::RunLoop(Core());
        worker.join();
        return;
    }
    // Two runs, each with a sandbox and an answer file of its own, so the answer of the first
    // can't be taken for that of the second.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "asked from a handler in a window's loop" : "asked by the worker");
        SystemSandbox own;
        const std::string answer = own.Path() + "/answer";
        programtest::ProgramRun run;
        run.program = "/proc/self/exe";
        // The filter spells out the names of this suite and this test, so that the second process
        // runs nothing else. Renaming either one has to change this string as well, or the answer
        // file is not written.
        run.arguments = {
            "--gtest_filter=WorkerQuestionTest.ASignalWhileAWorkerAsksAnswersNoAndTheWorkEndsFirst"};
        run.environment = {std::string(AnswerVariable) + "=" + answer};
        if (nested)
            run.environment.push_back(std::string(NestedVariable) + "=1");
        // The end's own bound is 60 s: a box that waited for it would still be open then.
        run.limit = std::chrono::seconds(50);
        const programtest::ProgramResult result = programtest::RunProgram(own, run);
        EXPECT_FALSE(result.timedOut);
        // Reading "no" shows two things: the box gave No although Yes was its default, and the
        // worker got as far as writing it before the process ended.
        EXPECT_EQ(programtest::ReadWhole(answer), "no") << result.output << result.errors;
    }
}

// A question taller than the screen, sized and answered on a worker while the GUI thread paints:
// the box fits the work area and the arrows move between its answers.
TEST_F(WorkerQuestionTest, AWorkersTallQuestionFitsTheScreenWhileTheGuiThreadPaints)
{
    PaintedWindow main;
    main.Show(nullptr);
    main.onTimer = [&] { main.Invalidate(); };
    main.StartTimer(50);
    std::string tall;
    for (int i = 1; i <= 150; ++i)
        tall += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i);

    const std::thread::id gui = std::this_thread::get_id();
    std::promise<std::thread::id> started;
    // Starts at true, so the false expected at the end must have been stored by the worker.
    std::atomic<bool> answer{true};
    std::thread worker([&] {
        started.set_value(std::this_thread::get_id());
        answer = YAskQuestion(Text(tall.c_str()), nullptr, true, YString());
        Core().PostQuit(gui, 0);
    });
    const std::thread::id workerId = started.get_future().get();
    YRect box{};
    steps.AddSteps(workerId, "worker",
                   {{"the worker's box", [&] { return Find<YMessageDialogWindow>() != nullptr; },
                     [&] {
                         // Measured on the worker's thread while the box is open. The size of a
                         // text this tall has to be limited there just as on the GUI thread.
                         box = Placement(*Find<YMessageDialogWindow>());
                         Key(K::Down);
                         Key(K::Return, u'\r');
                     }}});
    guitest::RunLoop(Core());
    worker.join();
    main.StopTimer();
    const YRect area = YControl::GetWorkArea(nullptr);
    EXPECT_TRUE(box.left >= area.left && box.top >= area.top && box.right <= area.right &&
                box.bottom <= area.bottom);
    EXPECT_FALSE(answer.load()) << "Down moved to No";
}

TEST_F(WorkerQuestionTest, AWorkersQuestionThroughTheServiceIsNotOwnedByTheGuiThreadsWindow)
{
    YScriptedResponder fallback;
    YDialogResponder dialogs(fallback);
    // Puts the dialogs in charge of the message service for the length of this test. The scope is
    // declared last and so ends first, while the responder it refers to still exists.
    YMessageResponderScope scope(dialogs);
    guitest::TestWindow main("Main");
    main.Show(nullptr);
    display.RunUntilIdle();
    // The main window has to be in front for the question to mean anything: with no foreground
    // window, a box without an owner would prove nothing.
    ASSERT_EQ(system->GetForegroundControl(), &main);

    const std::thread::id gui = std::this_thread::get_id();
    std::promise<std::thread::id> started;
    std::atomic<bool> answer{true};
    std::thread worker([&] {
        started.set_value(std::this_thread::get_id());
        answer = YMessageService::AskQuestion(YString("Try again?"));
        Core().PostQuit(gui, 0);
    });
    const std::thread::id workerId = started.get_future().get();
    // Both pointers start at the main window, so the nulls expected below can only have been put
    // there by the step.
    YControl* owner = &main;
    YControl* blocking = &main;
    steps.AddSteps(workerId, "worker", {{"the worker's box", Shown<YMessageDialogWindow>(), [&] {
                                             owner = Find<YMessageDialogWindow>()->GetOwner();
                                             blocking = main.GetBlockingWindow();
                                             RequestClose(Find<YMessageDialogWindow>());
                                         }}});
    guitest::RunLoop(Core());
    worker.join();
    EXPECT_FALSE(answer.load());
    EXPECT_EQ(owner, nullptr) << "another thread's window is no owner of a worker's box";
    EXPECT_EQ(blocking, nullptr);
}

// A box stays above the window it belongs to, whichever thread shows it: named by the caller, or
// the window that the asking thread works for; and it has the keys once that window is turned to.
// Only a box of the window's own thread is among its owned windows; the window's thread never walks a
// worker's box.
TEST_F(WorkerQuestionTest, ABoxStaysAboveItsWindowWhicheverThreadShowsIt)
{
    guitest::TestWindow main("Main");
    Open(main);
    YScriptedResponder fallback;
    YDialogResponder dialogs(fallback);
    YMessageResponderScope scope(dialogs);
    // The ask function gets the window and runs on the thread that the worker flag chooses. The
    // first two rows ask in the same way and differ just in the thread.
    struct Case
    {
        const char* name;
        bool worker;
        std::function<void(YControl&)> ask;
    };
    const Case cases[] = {
        {"a box of the window's thread", false,
         [](YControl& window) { YShowInformation(Text("Done."), &window, YString()); }},
        {"a worker's box naming the window", true,
         [](YControl& window) { YShowInformation(Text("Done."), &window, YString()); }},
        {"a worker's question through the service", true,
         [](YControl& window) {
             // The scope names the window that this thread works for, and holds until the question
             // has been answered. The service call itself is given no window.
             const YThreadFormOwnerScope owned(YMessageOwner{&window, YString("Main")});
             YMessageService::AskQuestion(YString("Try again?"));
         }},
    };
    for (const Case& c : cases) {
        const std::thread::id gui = std::this_thread::get_id();
        std::string above;
        YControl* owner = nullptr;
        size_t owned = 0;
        YWindowHandle box = 0;
        // Turned to the window, as a click on it does, the box takes the keys: Return answers it.
        const std::vector<YStepEngine::Step> answering = {
            {"the box", Shown<YMessageDialogWindow>(),
             [&] {
                 YMessageDialogWindow* shown = Find<YMessageDialogWindow>();
                 box = system->GetNativeHandle(shown);
                 above = StaysAbove(shown);
                 owner = shown->GetOwner();
                 owned = main.GetOwnedWindows().size();
                 // The focus goes to the window and not to the box. The next step waits until the
                 // box is in front before it presses Return, so a box that did not get the keys
                 // back would stay unanswered.
                 display.MoveFocus(system->GetNativeHandle(&main));
             }},
            {"the keys with the box", [&] { return display.GetForeground() == box; },
             [&] { Key(K::Return, u'\r'); }}};
        // On the window's own thread the call runs the box's loop itself, so no other loop is
        // needed. For a worker the GUI thread has to run its loop meanwhile, until the worker
        // posts the quit.
        if (!c.worker) {
            Steps(answering);
            c.ask(main);
        } else {
            std::promise<std::thread::id> started;
            std::thread worker([&] {
                started.set_value(std::this_thread::get_id());
                c.ask(main);
                Core().PostQuit(gui, 0);
            });
            steps.AddSteps(started.get_future().get(), "worker", answering);
            guitest::RunLoop(Core());
            worker.join();
        }
        // The box stands above the window in all three rows, but ownership differs: on the
        // window's own thread the owner is the window, which then counts one owned window; for a
        // worker the owner is null and the count is 0.
        EXPECT_EQ(above, "Main") << c.name;
        EXPECT_EQ(owner, c.worker ? nullptr : &main) << c.name;
        EXPECT_EQ(owned, c.worker ? 0u : 1u) << c.name;
    }
}

} // namespace
