// The keyboard-shortcut event: matching of key and modifiers, the two stages, the mouse-button bits,
// one queued record running every matching handler with its own user words, and disconnection.
#include "windowing/YOnKeyboardShortcut.h"

#include <gtest/gtest.h>

#include <vector>

#include "windowing/YEventProcessor.h"

namespace {

constexpr int32_t KeyS = 'S';
constexpr uint8_t Ctrl = YSystemEvent::Control;
constexpr uint8_t Shift = YSystemEvent::Shift;
constexpr uint8_t Alt = YSystemEvent::Alt;

// Keeps one entry per delivered stroke, tagged with the target's own name, so a test can tell
// which handler ran, how often and with which words.
class ShortcutTarget : public YEventTarget
{
public:
    explicit ShortcutTarget(int name = 0) : name(name) {}
    void OnShortcut(YOnKeyboardShortcutParams& params)
    {
        seen.push_back({name, params.word1, params.word2, params.modifiers, params.preview});
    }

    // The defaulted equality lets a test compare a whole vector of calls at once, so an extra or a
    // missing call fails as well as a wrong value.
    struct Seen
    {
        int name, word1, word2, modifiers, preview;
        bool operator==(const Seen&) const = default;
    };
    int name;
    std::vector<Seen> seen;
};

YSystemEvent KeyDown(int32_t key, uint8_t modifiers)
{
    YSystemEvent event;
    event.type = YSystemEvent::KeyDown;
    event.key = key;
    event.modifiers = modifiers;
    event.x = 7;
    event.y = 9;
    return event;
}

} // namespace

TEST(YOnKeyboardShortcut, ExactAndSubsetHandlersMatchTheirStrokes)
{
    struct Case
    {
        const char* name;
        uint8_t handlerModifiers;
        bool subset;
        int32_t strokeKey;
        uint8_t strokeModifiers;
        bool runs;
    } cases[] = {
        {"exact, same modifiers", Ctrl, false, KeyS, Ctrl, true},
        {"exact, one more modifier", Ctrl, false, KeyS, Ctrl | Shift, false},
        {"exact, one fewer modifier", Ctrl | Shift, false, KeyS, Ctrl, false},
        {"exact, none for none", 0, false, KeyS, 0, true},
        {"subset, same modifiers", Ctrl, true, KeyS, Ctrl, true},
        {"subset, more modifiers", Ctrl, true, KeyS, Ctrl | Shift | Alt, true},
        {"subset, one missing", Ctrl | Shift, true, KeyS, Ctrl, false},
        {"subset of none takes every stroke of the key", 0, true, KeyS, Alt, true},
        {"another key", Ctrl, true, 'T', Ctrl, false},
    };
    // Each case gets its own processor, target and event, so the queue length and the number of
    // calls start from zero and can be compared with 0 or 1.
    for (const Case& c : cases) {
        YEventProcessor processor;
        ShortcutTarget target;
        YOnKeyboardShortcut event;
        // The last argument chooses the stage: false pairs with a PostKey stage of 0 and with
        // HasShortcut.
        event.Connect(&target, &ShortcutTarget::OnShortcut, KeyS, c.handlerModifiers, c.subset, false);
        // PostKey reports a match by its result and by queueing one record, which is why the queue
        // length is checked before ExecutePendingEvents takes the record to the handler.
        EXPECT_EQ(event.PostKey(&processor, nullptr, KeyDown(c.strokeKey, c.strokeModifiers), 0), c.runs)
            << c.name;
        // These strokes carry no mouse-button bits, so the question and the post must agree; the
        // next test shows where they part.
        EXPECT_EQ(event.HasShortcut(c.strokeKey, c.strokeModifiers), c.runs) << c.name;
        EXPECT_EQ(processor.GetQueueLength(), c.runs ? 1 : 0) << c.name;
        processor.ExecutePendingEvents();
        EXPECT_EQ(target.seen.size(), c.runs ? 1u : 0u) << c.name;
    }
}

TEST(YOnKeyboardShortcut, MouseButtonBitsAreClearedWhenPostedButNotWhenAsked)
{
    YEventProcessor processor;
    ShortcutTarget exact(1), subset(2);
    YOnKeyboardShortcut event;
    event.Connect(&exact, &ShortcutTarget::OnShortcut, KeyS, Ctrl, false, false);
    event.Connect(&subset, &ShortcutTarget::OnShortcut, 'T', Ctrl, true, false);
    const uint8_t held = Ctrl | YSystemEvent::LeftButton;

    // KeyDown posts: the button bit is cleared, so the exact handler matches and sees no button.
    EXPECT_TRUE(event.PostKey(&processor, nullptr, KeyDown(KeyS, held), 0));
    processor.ExecutePendingEvents();
    ASSERT_EQ(exact.seen.size(), 1u);
    EXPECT_EQ(exact.seen[0].modifiers, Ctrl);

    // KeyUp asks with the byte as it is: a held button leaves only subset handlers matching.
    EXPECT_FALSE(event.HasShortcut(KeyS, held));
    EXPECT_TRUE(event.HasShortcut('T', held));
    // The same key without the button bit still matches, so the bit alone caused the refusal
    // above.
    EXPECT_TRUE(event.HasShortcut(KeyS, Ctrl));
}

TEST(YOnKeyboardShortcut, OneRecordRunsEveryMatchingHandlerWithItsOwnWords)
{
    YEventProcessor processor;
    ShortcutTarget first(1), second(2), other(3);
    YOnKeyboardShortcut event;
    event.Connect(&first, &ShortcutTarget::OnShortcut, KeyS, Ctrl, false, false, 11, 12);
    // Connected between the two matching handlers, so a search that stopped at the first handler
    // that does not match would miss the second target.
    event.Connect(&other, &ShortcutTarget::OnShortcut, 'T', Ctrl, false, false, 31, 32);
    event.Connect(&second, &ShortcutTarget::OnShortcut, KeyS, Ctrl, true, false, 21, 22);

    EXPECT_TRUE(event.PostKey(&processor, nullptr, KeyDown(KeyS, Ctrl), 0));
    EXPECT_EQ(event.GetPostedCount(), 1) << "one record however many handlers match";
    processor.ExecutePendingEvents();
    // The two trailing Connect arguments come back as word1 and word2 of that handler only, and
    // the final 0 is the stage flag.
    EXPECT_EQ(first.seen, (std::vector<ShortcutTarget::Seen>{{1, 11, 12, Ctrl, 0}}));
    EXPECT_EQ(second.seen, (std::vector<ShortcutTarget::Seen>{{2, 21, 22, Ctrl, 0}}));
    EXPECT_TRUE(other.seen.empty());
}

TEST(YOnKeyboardShortcut, TheTwoStagesAreKeptApart)
{
    YEventProcessor processor;
    ShortcutTarget preview(1), unhandled(2);
    YOnKeyboardShortcut event;
    event.Connect(&preview, &ShortcutTarget::OnShortcut, KeyS, Ctrl, false, true);
    event.Connect(&unhandled, &ShortcutTarget::OnShortcut, 'U', Ctrl, false, false);

    // The handler exists but for the other stage, so the post is refused; 1 is the preview stage
    // and 0 the unhandled one.
    EXPECT_FALSE(event.PostKey(&processor, nullptr, KeyDown(KeyS, Ctrl), 0));
    EXPECT_FALSE(event.PostKey(&processor, nullptr, KeyDown('U', Ctrl), 1));
    EXPECT_TRUE(event.HasPreviewShortcut(KeyS, Ctrl));
    EXPECT_FALSE(event.HasShortcut(KeyS, Ctrl));
    EXPECT_TRUE(event.HasShortcut('U', Ctrl));
    EXPECT_FALSE(event.HasPreviewShortcut('U', Ctrl));

    EXPECT_TRUE(event.PostKey(&processor, nullptr, KeyDown(KeyS, Ctrl), 1));
    EXPECT_TRUE(event.PostKey(&processor, nullptr, KeyDown('U', Ctrl), 0));
    // Both accepted posts run here. One entry per target also proves that the two refused posts
    // left nothing in the queue.
    processor.ExecutePendingEvents();
    EXPECT_EQ(preview.seen, (std::vector<ShortcutTarget::Seen>{{1, 0, 0, Ctrl, 1}}));
    EXPECT_EQ(unhandled.seen, (std::vector<ShortcutTarget::Seen>{{2, 0, 0, Ctrl, 0}}));
}

TEST(YOnKeyboardShortcut, AFailedPostRemembersTheProcessorButAnEmptyEventDoesNot)
{
    YEventProcessor processor;
    YOnKeyboardShortcut empty;
    // With no handler connected, the post ends without storing the processor.
    EXPECT_FALSE(empty.PostKey(&processor, nullptr, KeyDown(KeyS, Ctrl), 0));
    EXPECT_EQ(empty.GetProcessor(), nullptr);

    ShortcutTarget target;
    YOnKeyboardShortcut event;
    event.Connect(&target, &ShortcutTarget::OnShortcut, KeyS, Ctrl, false, false);
    // A connected handler is enough for the processor to be stored, even though 'X' matches
    // nothing and no record is queued.
    EXPECT_FALSE(event.PostKey(&processor, nullptr, KeyDown('X', Ctrl), 0));
    EXPECT_EQ(event.GetProcessor(), &processor);
    EXPECT_EQ(event.GetPostedCount(), 0);
    EXPECT_EQ(processor.GetQueueLength(), 0);
}

TEST(YOnKeyboardShortcut, DisconnectTargetKeepsTheOrderOfTheRest)
{
    YEventProcessor processor;
    std::vector<int> order;
    // All three targets write to one vector through a reference, which shows the order across
    // targets; the per-target lists of ShortcutTarget could not.
    struct Ordered : YEventTarget
    {
        Ordered(int name, std::vector<int>& order) : name(name), order(order) {}
        void OnShortcut(YOnKeyboardShortcutParams&) { order.push_back(name); }
        int name;
        std::vector<int>& order;
    } a(1, order), b(2, order), c(3, order);
    YOnKeyboardShortcut event;
    // Subset matching with no modifiers accepts the Ctrl stroke posted below.
    event.Connect(&a, &Ordered::OnShortcut, KeyS, 0, true, false);
    event.Connect(&b, &Ordered::OnShortcut, KeyS, 0, true, false);
    event.Connect(&c, &Ordered::OnShortcut, KeyS, 0, true, false);
    // A second connection of the same target under another key: DisconnectTarget has to remove
    // both, leaving 4 - 2 = 2 handlers.
    event.Connect(&b, &Ordered::OnShortcut, 'T', 0, true, false);
    event.DisconnectTarget(&b);
    EXPECT_EQ(event.GetHandlerCount(), 2);
    EXPECT_FALSE(event.HasShortcut('T', 0));
    event.PostKey(&processor, nullptr, KeyDown(KeyS, Ctrl), 0);
    processor.ExecutePendingEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}
