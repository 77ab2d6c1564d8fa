// A tree read from another thread while the GUI thread opens, closes, checks and scrolls it: every
// read under the window's lock sees counts that agree with the display order.
#include <atomic>
#include <thread>

#include "TreeControlTestSupport.h"
#include "windowing/YKeyCodes.h"

using namespace treetest;

// Sets a reader thread against a tree that the test's own thread drives with key events, and
// counts the reads whose figures disagree. The reader works under a read guard on the tree's lock,
// while the main thread sends a fixed key sequence through OnEvent and settles after each key.
// Three atomics join the two: one ends the reader, the other two carry its results, which are
// compared after the join.
class TreeControlThreads : public TreeControlTest<YTreeControlItem>
{
protected:
    static YSystemEvent Key(int32_t key)
    {
        YSystemEvent event;
        event.type = YSystemEvent::KeyDown;
        event.key = key;
        return event;
    }
};

TEST_F(TreeControlThreads, AReaderSeesTheGuiThreadsChangesWhole)
{
    // Three levels of four items: enough rows to scroll in a view of five.
    std::vector<std::string> lines{"root a b c d"};
    for (const char* parent : {"a", "b", "c", "d"}) {
        std::string line = parent;
        for (int i = 1; i <= 4; ++i) {
            line += " " + std::string(parent) + std::to_string(i);
        }
        lines.push_back(line);
    }
    // With the root hidden, 4 parents and 16 children give up to 20 rows for a view of 5.
    auto& tree = MakeTree(200, HeightForRows(5), false, BuildTree<YTreeControlItem>(lines));
    tree.SetTreeFlag(YTreeControlT<YTreeControlItem>::ItemChecks, true);
    Open();

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> disagreements{0};
    std::thread reader([&] {
        // The second condition forces one read even if the keys are done before the reader starts.
        while (!done.load() || reads.load() == 0) {
            // Held to the end of the pass, so the walk, the indices and SaveState see one state.
            YERWLockGuard reading(tree.GetTreeLock(), YERWLock::ModeRead);
            int32_t count = 0;
            for (YTreeControlItem* walk = tree.GetFirstItem(); walk != nullptr;
                 walk = tree.GetNextVisibleItem(walk)) {
                ++count;
            }
            YTreeControlItem* top = tree.GetTopItem();
            YTreeControlItem* selected = tree.GetSelectedItem();
            if (count != tree.GetDisplayedCount() || tree.GetItemIndex(top) != tree.GetTopIndex() ||
                (selected != nullptr && tree.GetItemIndex(selected) < 0)) {
                disagreements.fetch_add(1);
            }
            YXmlItem state(YString("tree"));
            tree.SaveState(state);
            reads.fetch_add(1);
        }
    });

    using namespace YKeyCodes;
    const int32_t keys[] = {Down, Return, Down,   Space, PageDown, Return,
                            End,  Up,     Return, Home,  PageDown, Space};
    for (int round = 0; round < 40; ++round) {
        for (int32_t key : keys) {
            YSystemEvent event = Key(key);
            tree.OnEvent(event);
            Settle();
        }
    }
    // Must come before the join, which would otherwise wait for a loop that does not end.
    done.store(true);
    reader.join();

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(disagreements.load(), 0);
}
