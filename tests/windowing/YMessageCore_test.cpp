// The message core alone: retrieval order, timers, lazy paint, quit, posting across threads, a
// worker's own queue and double clicks, with windows as plain handles.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
// Set where a sanitizer's own allocator serves the heap, so that HeapInUse asks it for the count.
// The two conditions above are nested because a compiler without __has_feature could not parse the
// call, even behind a test for it on the same line.
#define Y_SANITIZER_HEAP 1
#endif
#endif

#include "support/OffscreenTestSupport.h"
#include "windowing/YMessageCore.h"

namespace {

using guitest::Received;
using guitest::Recorder;

// A core on a clock that only the test moves.
class MessageCoreTest : public ::testing::Test
{
public:
    // The class has to be registered before a window of it can be made. The window belongs to the
    // thread that runs the test, so that thread's queue is the one the fixture's helpers read.
    MessageCoreTest()
    {
        recorder.Register(core, "Plain");
        window = core.CreateWindow("Plain");
    }

    // Takes every message that is due, validating paints, in order of retrieval.
    std::vector<uint32_t> Drain(size_t limit = 20)
    {
        std::vector<uint32_t> ids;
        YMessage message;
        while (ids.size() < limit && core.PeekMessage(message, PM_REMOVE)) {
            ids.push_back(message.id);
            if (message.id == WM_PAINT) {
                core.ValidateWindow(message.window);
            }
        }
        return ids;
    }

    // WM_USER messages to the window, told apart by lParam.
    void Post(std::initializer_list<intptr_t> tags)
    {
        for (intptr_t tag : tags) {
            ASSERT_TRUE(core.PostMessage(window, WM_USER, 0, tag));
        }
    }
    // Hands the whole list back in one call, which keeps the order within the list. Two calls are
    // not the same as one: the list of the later call then goes ahead of the earlier one.
    void GiveBack(std::initializer_list<intptr_t> tags)
    {
        std::vector<YMessage> messages;
        for (intptr_t tag : tags) {
            messages.push_back(YMessage{window, WM_USER, 0, tag, now, {}});
        }
        core.ReturnMessages(messages);
    }
    // Puts posted messages, told apart by lParam, and the ones without a tag of their own into one
    // form, so that a single list of strings can state the order across all kinds.
    static std::string Tag(const YMessage& message)
    {
        switch (message.id) {
        case WM_USER:
            return std::to_string(message.lParam);
        case WM_QUIT:
            return "quit";
        case WM_PAINT:
            return "paint";
        case WM_TIMER:
            return "timer";
        default:
            return "id " + std::to_string(message.id);
        }
    }

    // Stands before the core because the core's clock reads it: members are destroyed in reverse,
    // so the core goes first and never reads a clock that is gone. It is atomic since some tests
    // call the core from other threads.
    std::atomic<uint32_t> now{5000};
    Recorder recorder;
    YMessageCore core{[this] { return now.load(); }};
    YWindowHandle window = 0;
};

TEST_F(MessageCoreTest, RetrievalFollowsTheSystemsOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(MessageCoreTest&)> setUp;
        std::vector<uint32_t> expected;
    };
    // Apart from the case about posting order, each case sets things up in the reverse of the
    // order it expects, or with the quit first, so that order of arrival alone cannot produce the
    // result.
    const std::vector<Case> cases = {
        {"posted before paint",
         [](MessageCoreTest& t) {
             t.core.InvalidateRect(t.window, {0, 0, 9, 9});
             t.core.PostMessage(t.window, WM_USER, 0, 0);
         },
         {WM_USER, WM_PAINT}},
        {"posted before a due timer",
         [](MessageCoreTest& t) {
             t.core.SetTimer(t.window, 1, 10);
             t.now += 10;
             t.core.PostMessage(t.window, WM_USER, 0, 0);
         },
         {WM_USER, WM_TIMER}},
        {"paint before timer",
         [](MessageCoreTest& t) {
             t.core.SetTimer(t.window, 1, 10);
             t.now += 10;
             t.core.InvalidateRect(t.window, {0, 0, 9, 9});
         },
         {WM_PAINT, WM_TIMER}},
        {"thread and window messages in the order posted",
         [](MessageCoreTest& t) {
             t.core.PostMessage(t.window, WM_USER, 0, 0);
             t.core.PostThreadMessage(std::this_thread::get_id(), WM_USER + 1, 0, 0);
             t.core.PostMessage(t.window, WM_USER + 2, 0, 0);
         },
         {WM_USER, WM_USER + 1, WM_USER + 2}},
        {"quit after the posted messages and consumed once",
         [](MessageCoreTest& t) {
             // The quit is asked for before either post and still comes out last: it is held until
             // the posted messages are gone. Drain would show a second WM_QUIT if taking it did
             // not clear it.
             t.core.PostQuitMessage(3);
             t.core.PostMessage(t.window, WM_USER, 0, 0);
             t.core.PostMessage(t.window, WM_USER + 1, 0, 0);
         },
         {WM_USER, WM_USER + 1, WM_QUIT}},
        {"quit ahead of paint and timer",
         [](MessageCoreTest& t) {
             t.core.SetTimer(t.window, 1, 10);
             t.now += 10;
             t.core.InvalidateRect(t.window, {0, 0, 9, 9});
             t.core.PostQuitMessage(0);
         },
         {WM_QUIT, WM_PAINT, WM_TIMER}},
        {"a timer not yet due gives nothing",
         [](MessageCoreTest& t) { t.core.SetTimer(t.window, 1, 10); },
         {}},
    };
    for (const Case& c : cases) {
        MessageCoreTest* self = this;
        // The cases share one core and one window. Whatever an earlier case left queued is taken
        // first, and the timer is stopped here and again at the end, or it would come due when a
        // later case moves the clock.
        Drain();
        core.KillTimer(window, 1);
        c.setUp(*self);
        EXPECT_EQ(Drain(), c.expected) << c.name;
        core.KillTimer(window, 1);
    }
}

// What the thread takes, whichever way it takes it, once part of what was posted is already out:
// messages given back go ahead of all that was posted, later ones ahead of earlier ones; what is
// posted meanwhile comes after; quit, paint and timers wait for every posted message.
TEST_F(MessageCoreTest, GivenBackAndLaterPostsKeepTheirPlaceAfterATake)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> expected;
        std::function<void(MessageCoreTest&)> before;
        // Runs once the first message was taken.
        std::function<void(MessageCoreTest&)> afterFirst;
    };
    // Tags 1 to 5 are posted and 11 and 12 are given back. In the first case 1 is out when 11 and
    // 12 return and 4 is posted, so the thread sees 11, 12, then the waiting 2 and 3, and 4 last.
    const std::vector<Case> cases = {
        {"given back ahead of the rest",
         {"1", "11", "12", "2", "3", "4"},
         [](MessageCoreTest& t) {
             t.Post({1, 2, 3});
         },
         [](MessageCoreTest& t) {
             t.GiveBack({11, 12});
             t.Post({4});
         }},
        {"given back later goes ahead of given back earlier",
         {"1", "12", "11", "2"},
         [](MessageCoreTest& t) {
             t.Post({1, 2});
         },
         [](MessageCoreTest& t) {
             t.GiveBack({11});
             t.GiveBack({12});
         }},
        {"given back before anything was taken",
         {"11", "1", "2"},
         [](MessageCoreTest& t) {
             t.Post({1, 2});
             t.GiveBack({11});
         },
         [](MessageCoreTest&) {}},
        {"posted meanwhile after the rest",
         {"1", "2", "3", "4", "5"},
         [](MessageCoreTest& t) {
             t.Post({1, 2, 3});
         },
         [](MessageCoreTest& t) {
             t.Post({4, 5});
         }},
        {"quit after the rest and after what was posted meanwhile",
         {"1", "2", "3", "quit"},
         [](MessageCoreTest& t) {
             t.Post({1, 2});
         },
         [](MessageCoreTest& t) {
             t.core.PostQuitMessage(0);
             t.Post({3});
         }},
        {"paint and timer after the rest",
         {"1", "2", "paint", "timer"},
         [](MessageCoreTest& t) {
             t.Post({1, 2});
             t.core.SetTimer(t.window, 1, 10);
             t.now += 10;
         },
         [](MessageCoreTest& t) {
             t.core.InvalidateRect(t.window, {0, 0, 9, 9});
         }},
        {"given back after the last was taken, ahead of a due paint",
         {"1", "11", "paint"},
         [](MessageCoreTest& t) { t.Post({1}); },
         [](MessageCoreTest& t) {
             t.core.InvalidateRect(t.window, {0, 0, 9, 9});
             t.GiveBack({11});
         }},
    };
    // Each taker answers the next message, or nothing.
    using Taker = std::function<std::optional<YMessage>(MessageCoreTest&)>;
    // The same cases run through each way of taking a message, since a look without removal or a
    // blocking read must not change the order that a plain removal gives.
    const std::vector<std::pair<const char*, Taker>> takers = {
        {"PeekMessage",
         [](MessageCoreTest& t) -> std::optional<YMessage> {
             YMessage message;
             return t.core.PeekMessage(message, PM_REMOVE) ? std::optional(message) : std::nullopt;
         }},
        {"PeekMessage looking first",
         [](MessageCoreTest& t) -> std::optional<YMessage> {
             YMessage seen, taken;
             if (!t.core.PeekMessage(seen, PM_NOREMOVE)) {
                 return std::nullopt;
             }
             // A look must not cost a message its place, so the removal that follows has to answer
             // the very message that was seen.
             EXPECT_TRUE(t.core.PeekMessage(taken, PM_REMOVE));
             EXPECT_EQ(Tag(seen), Tag(taken));
             return taken;
         }},
        {"GetMessage",
         [](MessageCoreTest& t) -> std::optional<YMessage> {
             YMessage message;
             // It would wait for ever with nothing due.
             if (!t.core.PeekMessage(message, PM_NOREMOVE)) {
                 return std::nullopt;
             }
             // GetMessage answers false for a quit and true otherwise. The look above has already
             // filled the record with the message about to be taken, so the id is right whichever
             // argument is evaluated first.
             EXPECT_EQ(t.core.GetMessage(message), message.id != WM_QUIT);
             return message;
         }},
    };
    for (const auto& [takerName, take] : takers) {
        for (const Case& c : cases) {
            MessageCoreTest* self = this;
            Drain();
            core.KillTimer(window, 1);
            c.before(*self);
            std::vector<std::string> taken;
            // Takes no more than the case expects, so a surplus message does not lengthen the
            // list; it is caught by the look for leftovers after the loop.
            while (taken.size() < c.expected.size()) {
                const std::optional<YMessage> message = take(*self);
                if (!message) {
                    break;
                }
                taken.push_back(Tag(*message));
                // Without this the window would stay invalid and the paint would be answered again
                // in place of the timer expected after it.
                if (message->id == WM_PAINT) {
                    core.ValidateWindow(message->window);
                }
                // Only now has the thread begun to take what was posted, so the second step meets
                // a queue that is partly read. Running it earlier would test plain posting order
                // instead.
                if (taken.size() == 1) {
                    c.afterFirst(*self);
                }
            }
            EXPECT_EQ(taken, c.expected) << takerName << ": " << c.name;
            YMessage left;
            EXPECT_FALSE(core.PeekMessage(left, PM_REMOVE)) << takerName << ": " << c.name;
            core.KillTimer(window, 1);
        }
    }
}

// The procedure may post and give back while it handles a message, as the window system does
// with a message it refuses: both wait their turn behind what was taken with it.
TEST_F(MessageCoreTest, PostsAndGivenBackDuringDispatchKeepTheirPlace)
{
    // Runs inside the window procedure, while message 1 is being dispatched and 2 and 3 still
    // wait. Only tag 1 reacts, so the messages it adds start no further round and the loop can
    // come to rest.
    recorder.SetReaction([this](const Received& r) {
        if (r.lParam == 1) {
            Post({4});
            GiveBack({11});
        }
    });
    Post({1, 2, 3});
    EXPECT_TRUE(core.RunUntilIdle());
    std::vector<intptr_t> dispatched;
    for (const Received& r : recorder.Get()) {
        dispatched.push_back(r.lParam);
    }
    // 11 was given back and goes ahead of the waiting 2 and 3; 4 was posted and goes behind them.
    EXPECT_EQ(dispatched, (std::vector<intptr_t>{1, 11, 2, 3, 4}));
}

// A thread may post to itself, or be posted to, far more than it reads at once: nothing blocks,
// nothing is lost, and the order holds across what was given back, input, thread messages and a
// quit posted behind them all.
TEST_F(MessageCoreTest, PostsFarBeyondWhatIsReadKeepTheirOrder)
{
    constexpr intptr_t Flood = 5000;
    const std::thread::id self = std::this_thread::get_id();
    intptr_t tag = 0;
    // The tag is captured by reference and runs on from call to call: the first flood posts 0 to
    // 4999, the second 5000 to 9999. Its remainder by 3 picks a window, thread or input message,
    // so neighbours in the order arrive by different calls.
    const auto postMany = [&](intptr_t count) {
        for (const intptr_t end = tag + count; tag < end; ++tag) {
            switch (tag % 3) {
            case 0:
                ASSERT_TRUE(core.PostMessage(window, WM_USER, 0, tag));
                break;
            case 1:
                ASSERT_TRUE(core.PostThreadMessage(self, WM_USER, 0, tag));
                break;
            default:
                ASSERT_TRUE(core.PostInputMessage(YMessage{window, WM_USER, 0, tag, now, {1, 2}}));
            }
        }
    };
    std::vector<std::string> expected;
    for (intptr_t i = 0; i < 2 * Flood; ++i) {
        expected.push_back(std::to_string(i));
    }
    // Only tag 0 is out when 11 and 12 are given back, so they belong at the second place, ahead
    // of tag 1.
    expected.insert(expected.begin() + 1, {"11", "12"});
    expected.emplace_back("quit");

    postMany(Flood);
    std::vector<std::string> taken;
    YMessage message;
    ASSERT_TRUE(core.GetMessage(message));
    taken.push_back(Tag(message));
    GiveBack({11, 12});
    // These hundred reads take 11, 12 and then 1 to 98. The second flood is therefore posted while
    // 99 to 4999 are still unread, and must line up behind them.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(core.GetMessage(message));
        taken.push_back(Tag(message));
    }
    postMany(Flood);
    core.PostQuitMessage(0);
    // A plain loop rather than Drain, whose limit would stop it after 20 messages. It ends once
    // the quit, which waits behind both floods, has been taken.
    while (core.PeekMessage(message, PM_REMOVE)) {
        taken.push_back(Tag(message));
    }
    EXPECT_EQ(taken, expected);
}

TEST_F(MessageCoreTest, MessagesCarryTheirWindowTimeAndParameters)
{
    core.PostMessage(window, WM_USER + 3, 7, -8);
    // The clock moves between the two posts but before either is read. The first message still has
    // to carry 5000 and the second 5025, which shows that the time is that of posting and not of
    // retrieval.
    now += 25;
    core.PostThreadMessage(std::this_thread::get_id(), WM_USER + 4, 9, 10);
    core.PostQuitMessage(-5);
    YMessage posted;
    YMessage thread;
    YMessage quit;
    ASSERT_TRUE(core.PeekMessage(posted, PM_REMOVE));
    ASSERT_TRUE(core.PeekMessage(thread, PM_REMOVE));
    ASSERT_TRUE(core.PeekMessage(quit, PM_REMOVE));
    EXPECT_EQ(posted.window, window);
    EXPECT_EQ(posted.wParam, 7u);
    EXPECT_EQ(posted.lParam, -8);
    EXPECT_EQ(posted.time, 5000u);
    // A message posted to a thread has no window, which shows as handle 0.
    EXPECT_EQ(thread.window, 0u);
    EXPECT_EQ(thread.time, 5025u);
    EXPECT_EQ(quit.id, WM_QUIT);
    // The exit code travels in wParam, which is unsigned, so a negative code is only recognisable
    // after the cast back to a signed type.
    EXPECT_EQ(static_cast<intptr_t>(quit.wParam), -5);
}

TEST_F(MessageCoreTest, PeekOnAnEmptyQueueFindsNothingAndNoRemoveKeepsTheMessage)
{
    YMessage message;
    message.id = 77;
    EXPECT_FALSE(core.PeekMessage(message, PM_REMOVE));
    EXPECT_FALSE(core.PeekMessage(message, PM_NOREMOVE));
    core.PostMessage(window, WM_USER, 1, 2);
    // The look leaves the message in the queue for the removal after it; the last look then finds
    // nothing, so the message was there once and not twice.
    ASSERT_TRUE(core.PeekMessage(message, PM_NOREMOVE));
    ASSERT_TRUE(core.PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(message.id, WM_USER);
    EXPECT_FALSE(core.PeekMessage(message, PM_REMOVE));
}

TEST_F(MessageCoreTest, InvalidRectanglesCoalesceIntoOnePaint)
{
    core.InvalidateRect(window, {0, 0, 9, 9});
    core.InvalidateRect(window, {20, 5, 29, 14});
    core.InvalidateRect(window, {2, 2, 4, 4}); // inside the first
    core.InvalidateRect(window, {5, 5, 4, 4}); // empty
    YRect bounds;
    ASSERT_TRUE(core.GetUpdateRect(window, bounds));
    // The bounds span both separate rectangles, from 0, 0 to 29, 14. The region still holds two
    // entries: the third rectangle lies within the first, and the fourth has its right edge 4
    // before its left edge 5.
    EXPECT_EQ(bounds, (YRect{0, 0, 29, 14}));
    EXPECT_EQ(core.GetUpdateRegion(window).size(), 2u);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_PAINT}));
    // Drain validated the window when it took the paint, so no update rectangle is left to report.
    EXPECT_FALSE(core.GetUpdateRect(window, bounds));
}

TEST_F(MessageCoreTest, PaintsThatAreNotValidatedComeBackAndTakeTurnsAcrossWindows)
{
    const YWindowHandle second = core.CreateWindow("Plain");
    core.InvalidateRect(window, {0, 0, 1, 1});
    core.InvalidateRect(second, {0, 0, 1, 1});
    std::vector<YWindowHandle> painted;
    YMessage message;
    // Nothing validates here, so both windows stay invalid and the loop would not end without its
    // bound. Taking a paint moves the turn to the other window; otherwise the first one would keep
    // the second from ever being painted.
    for (int i = 0; i < 4 && core.PeekMessage(message, PM_REMOVE); ++i) {
        painted.push_back(message.window);
    }
    EXPECT_EQ(painted, (std::vector<YWindowHandle>{window, second, window, second}));
}

TEST_F(MessageCoreTest, UpdateWindowPaintsAtOnceOnlyWhenSomethingIsInvalid)
{
    // With nothing invalid the call still succeeds but reaches no procedure, so its result does
    // not tell whether a paint took place.
    EXPECT_TRUE(core.UpdateWindow(window));
    EXPECT_EQ(recorder.Count(), 0u);
    core.InvalidateRect(window, {0, 0, 3, 3});
    EXPECT_TRUE(core.UpdateWindow(window));
    EXPECT_EQ(recorder.Ids(), (std::vector<uint32_t>{WM_PAINT}));
    // The paint went straight to the procedure, and neither an invalid area nor a queued message
    // remains to bring a second one.
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{}));
}

TEST_F(MessageCoreTest, TimersFireWhenDueRestartAndStop)
{
    struct Case
    {
        const char* name;
        std::function<void(MessageCoreTest&)> act;
        size_t timers; // WM_TIMER messages due afterwards
    };
    // The cases build on one another: timer 4 and the clock carry over, so their order matters.
    // Started at 5000, the timer is silent at 5099, fires at 5100 and again at 5200; at 5550,
    // several periods late, it still gives one message and not three.
    const std::vector<Case> cases = {
        {"started for 100 ms, 99 later",
         [](MessageCoreTest& t) {
             t.core.SetTimer(t.window, 4, 100);
             t.now += 99;
         },
         0},
        {"at 100 ms", [](MessageCoreTest& t) { t.now += 1; }, 1},
        {"due again a period after it was taken", [](MessageCoreTest& t) { t.now += 100; }, 1},
        {"several periods late, one message", [](MessageCoreTest& t) { t.now += 350; }, 1},
        {"restarted at 30 ms, 29 later",
         [](MessageCoreTest& t) {
             // Setting a running timer again starts its period anew from the present moment with
             // the new length, so what remained of the old 100 ms no longer counts.
             t.core.SetTimer(t.window, 4, 30);
             t.now += 29;
         },
         0},
        {"restarted, at 30 ms", [](MessageCoreTest& t) { t.now += 1; }, 1},
        {"stopped",
         [](MessageCoreTest& t) {
             // A period of 0 stops the timer rather than making it due at once.
             t.core.SetTimer(t.window, 4, 0);
             t.now += 1000;
         },
         0},
        {"second timer beside a first",
         [](MessageCoreTest& t) {
             t.core.SetTimer(t.window, 4, 10);
             t.core.SetTimer(t.window, 5, 10);
             t.now += 10;
         },
         2},
        {"across the wrap of the tick count",
         [](MessageCoreTest& t) {
             // Timer 5 still runs from the case before and would add a message of its own.
             t.core.KillTimer(t.window, 5);
             t.now = 0xFFFFFFF0u;
             t.core.SetTimer(t.window, 4, 0x20);
             // 0xFFFFFFF0 + 0x20 wraps to 0x10, so the due time is a smaller number than the
             // start. A plain comparison of the two would fire early or not at all; the difference
             // in unsigned arithmetic is still 0x20.
             t.now += 0x20;
         },
         1},
    };
    for (const Case& c : cases) {
        c.act(*this);
        const std::vector<uint32_t> ids = Drain();
        EXPECT_EQ(ids, std::vector<uint32_t>(c.timers, WM_TIMER)) << c.name;
    }
}

TEST_F(MessageCoreTest, ADestroyedWindowTakesItsTimersAndPaintAndRefusesPosts)
{
    core.SetTimer(window, 1, 10);
    core.InvalidateRect(window, {0, 0, 5, 5});
    core.PostMessage(window, WM_USER, 0, 0);
    ASSERT_TRUE(core.DestroyWindow(window));
    // Makes the timer due had it survived. Together with the rectangle invalidated above, this
    // gives the look further down two things to find if the window had left anything behind.
    now += 10;
    // The message posted before stays queued and dispatches to nothing.
    YMessage message;
    ASSERT_TRUE(core.PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(message.id, WM_USER);
    EXPECT_EQ(core.DispatchMessage(message), 0);
    EXPECT_FALSE(core.PeekMessage(message, PM_REMOVE));
    EXPECT_EQ(recorder.Count(), 0u);
    // The handle is stale from here on, and each call that takes it answers false, a second
    // destruction included.
    EXPECT_FALSE(core.PostMessage(window, WM_USER, 0, 0));
    EXPECT_FALSE(core.SetTimer(window, 1, 10));
    EXPECT_FALSE(core.InvalidateRect(window, {0, 0, 1, 1}));
    EXPECT_FALSE(core.DestroyWindow(window));
}

TEST_F(MessageCoreTest, ClassesRegisterOnceAndStayWhileTheirWindowsExist)
{
    // A name can be taken once only, and the first registration stays in force. A window of an
    // unknown class is not made, which the handle 0 tells.
    EXPECT_FALSE(core.RegisterClass(YWindowClass{"Plain", {}, false}));
    EXPECT_EQ(core.CreateWindow("Unknown"), 0u);
    EXPECT_FALSE(core.UnregisterClass("Plain"));
    EXPECT_FALSE(core.UnregisterClass("Unknown"));
    // The window was what kept the class from being removed; once it is gone the same call
    // succeeds.
    core.DestroyWindow(window);
    EXPECT_TRUE(core.UnregisterClass("Plain"));
    EXPECT_FALSE(core.IsClassRegistered("Plain"));
}

TEST_F(MessageCoreTest, PostsToThreadsWithoutAQueueFail)
{
    std::thread::id other;
    // This thread ends without having called the core, so its id is a valid value that no queue
    // belongs to. Posting must not make a queue for it, as nobody would ever read it.
    std::thread([&] { other = std::this_thread::get_id(); }).join();
    EXPECT_FALSE(core.PostThreadMessage(other, WM_USER, 0, 0));
    EXPECT_FALSE(core.PostQuit(other, 0));
}

TEST_F(MessageCoreTest, DispatchRunsTheProcedureOnlyOnTheOwningThread)
{
    core.PostMessage(window, WM_USER, 0, 0);
    YMessage message;
    ASSERT_TRUE(core.PeekMessage(message, PM_REMOVE));
    // Dispatched on the wrong thread, the message reaches no procedure and the result is 0. The
    // record itself is untouched, so the owner can dispatch the same one afterwards.
    std::thread([&] { EXPECT_EQ(core.DispatchMessage(message), 0); }).join();
    EXPECT_EQ(recorder.Count(), 0u);
    core.DispatchMessage(message);
    ASSERT_EQ(recorder.Count(), 1u);
    EXPECT_EQ(recorder.Get()[0].thread, std::this_thread::get_id());
}

TEST_F(MessageCoreTest, SendingFromAnotherThreadHandsTheMessageToTheOwner)
{
    // The owner sits in join while the other thread sends, so a send that waited for the owner to
    // handle the message would hang both. It returns 0 instead, and the message waits in the
    // owner's queue.
    std::thread([&] { EXPECT_EQ(core.SendMessage(window, WM_USER + 9, 1, 2), 0); }).join();
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_USER + 9}));
    core.InvalidateRect(window, {0, 0, 1, 1});
    // The same holds for a paint asked for from outside: the call returns true at once, and the
    // owner finds the paint when it next looks.
    std::thread([&] { EXPECT_TRUE(core.UpdateWindow(window)); }).join();
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_PAINT}));
}

TEST_F(MessageCoreTest, DoubleClicksAtAndJustBeyondTheirLimits)
{
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Clicks", {}, true}));
    const YWindowHandle clicks = core.CreateWindow("Clicks");
    struct Case
    {
        const char* name;
        bool doubleClickClass;
        uint32_t secondDown;
        uint32_t delay;
        YPoint moved;
        std::vector<uint32_t> expected;
    };
    // The limits themselves still count as a double click: the second press at 500 ms and moved to
    // 104, 96 pairs, while 501 ms or 5 pixels along either axis does not. Each axis is judged by
    // itself and in both directions.
    const std::vector<Case> cases = {
        {"at 500 ms and 4 pixels",
         true,
         WM_LBUTTONDOWN,
         500,
         {4, -4},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"right button",
         true,
         WM_RBUTTONDOWN,
         10,
         {0, 0},
         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}},
        {"at 501 ms",
         true,
         WM_LBUTTONDOWN,
         501,
         {0, 0},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"5 pixels across",
         true,
         WM_LBUTTONDOWN,
         100,
         {5, 0},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"5 pixels down",
         true,
         WM_LBUTTONDOWN,
         100,
         {0, -5},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"a class without double clicks",
         false,
         WM_LBUTTONDOWN,
         10,
         {0, 0},
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        const YWindowHandle target = c.doubleClickClass ? clicks : window;
        // A fresh start: a press of another button in between never pairs.
        core.PostInputMessage(YMessage{target, WM_MBUTTONDOWN, 0, 0, now, {0, 0}});
        Drain();
        const uint32_t firstDown = c.secondDown;
        const YPoint start{100, 100};
        const YPoint second{start.x + c.moved.x, start.y + c.moved.y};
        core.PostInputMessage(YMessage{target, firstDown, 0, 0, now, start});
        // The message number of a button's release is the one after its press, for the left and
        // the right button alike, so one field is enough to describe the whole click.
        core.PostInputMessage(YMessage{target, firstDown + 1, 0, 0, now, start});
        // The delay falls between the two presses, since the first press and its release carry the
        // same time.
        now += c.delay;
        core.PostInputMessage(YMessage{target, c.secondDown, 0, 0, now, second});
        core.PostInputMessage(YMessage{target, c.secondDown + 1, 0, 0, now, second});
        EXPECT_EQ(Drain(), c.expected) << c.name;
    }
    // After a double click the next press starts a new pair.
    for (int i = 0; i < 3; ++i) {
        core.PostInputMessage(YMessage{clicks, WM_LBUTTONDOWN, 0, 0, now, {1, 1}});
    }
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST(MessageCoreThreads, FourPostersKeepTheirOrderAndLoseNothing)
{
    constexpr int Posters = 4;
    constexpr int PostsEach = 10000;
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle window = core.CreateWindow("Sink");
    std::vector<std::thread> posters;
    for (int p = 0; p < Posters; ++p) {
        // The poster's number travels in wParam and its running count in lParam. The reader can
        // thus check each poster's order by itself; how the four are interleaved is left open.
        posters.emplace_back([&, p] {
            for (int i = 0; i < PostsEach; ++i) {
                // Thread messages and window messages share the one order.
                if (i % 2 == 0) {
                    ASSERT_TRUE(core.PostMessage(window, WM_USER, p, i));
                } else {
                    ASSERT_TRUE(core.PostThreadMessage(core.GetWindowThread(window).value(), WM_USER, p, i));
                }
            }
        });
    }
    std::vector<intptr_t> next(Posters, 0);
    YMessage message;
    // Counts to exactly 40000, the number of posts, so GetMessage waits only while messages are
    // still to come. A lost message would leave the last read waiting.
    for (int received = 0; received < Posters * PostsEach; ++received) {
        ASSERT_TRUE(core.GetMessage(message));
        ASSERT_LT(message.wParam, static_cast<uintptr_t>(Posters));
        // Each poster's next expected count is kept apart. A message lost, doubled or overtaken by
        // one sent through the other posting call breaks the sequence at that spot.
        ASSERT_EQ(message.lParam, next[message.wParam]) << "poster " << message.wParam;
        ++next[message.wParam];
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_FALSE(core.PeekMessage(message, PM_REMOVE));
}

// A worker floods a thread that reads nothing meanwhile: the worker finishes, and the owner then
// finds every message in order.
TEST(MessageCoreThreads, AFloodToAThreadThatDoesNotReadNeverBlocksThePoster)
{
    constexpr intptr_t Flood = 100000;
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle window = core.CreateWindow("Sink");
    // Joined before the first read, so all 100000 posts are made with nobody taking any. A queue
    // that blocked when full would hang here.
    std::thread([&] {
        for (intptr_t i = 0; i < Flood; ++i) {
            ASSERT_TRUE(core.PostMessage(window, WM_USER, 0, i));
        }
    }).join();
    YMessage message;
    intptr_t next = 0;
    while (core.PeekMessage(message, PM_REMOVE)) {
        ASSERT_EQ(message.lParam, next);
        ++next;
    }
    // The loop also ends quietly when messages are missing at the end, so the count has to be
    // compared as well.
    EXPECT_EQ(next, Flood);
}

// Two threads answer each other's messages, so each waits for the other's post over and over: a
// wake lost between a thread's last look and its wait would stop both.
TEST(MessageCoreThreads, ThreadsThatTakeTurnsNeverMissAWake)
{
    constexpr intptr_t Rounds = 3000;
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle first = core.CreateWindow("Sink");
    std::atomic<YWindowHandle> second{0};
    // The window is made on the partner's thread, because the thread that creates a window owns it
    // and receives its messages. The handle is stored before the ready message is posted, so it
    // can be used once that message has arrived.
    std::thread partner([&] {
        second = core.CreateWindow("Sink");
        core.PostMessage(first, WM_USER, 0, -1); // ready
        YMessage message;
        while (core.GetMessage(message)) {
            core.PostMessage(first, WM_USER, 0, message.lParam + 1);
        }
    });
    YMessage message;
    // Until the partner reports, there is no second window to post to.
    ASSERT_TRUE(core.GetMessage(message));
    ASSERT_EQ(message.lParam, -1);
    intptr_t value = 0;
    // Each round sends the value and gets it back one higher: 0 comes back as 1, 1 as 2, up to
    // 3000. Never more than one message is under way, so nearly each read may have to wait for the
    // other thread.
    for (intptr_t round = 0; round < Rounds; ++round) {
        ASSERT_TRUE(core.PostMessage(second, WM_USER, 0, value));
        ASSERT_TRUE(core.GetMessage(message));
        ASSERT_EQ(message.lParam, value + 1);
        value = message.lParam;
    }
    // The partner is waiting for a message or about to. The quit wakes it and makes its GetMessage
    // answer false, which ends its loop; without it the join would not return.
    core.PostQuit(*core.GetWindowThread(second), 0);
    partner.join();
}

// Messages given back from another thread, while the owner is part way through what it took or
// waiting for more, come next, ahead of what the owner had taken and what was posted since.
TEST(MessageCoreThreads, MessagesGivenBackFromAnotherThreadComeNext)
{
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle window = core.CreateWindow("Sink");
    const auto message = [window](intptr_t tag) { return YMessage{window, WM_USER, 0, tag, 0, {}}; };
    const auto next = [&core] {
        YMessage taken;
        EXPECT_TRUE(core.GetMessage(taken));
        return taken.lParam;
    };
    for (intptr_t tag : {1, 2, 3}) {
        ASSERT_TRUE(core.PostMessage(window, WM_USER, 0, tag));
    }
    EXPECT_EQ(next(), 1);
    // Joined before the owner reads on, so the order is settled: 11 and 12 precede 2 and 3, which
    // were posted along with the 1 already taken, and 4 comes last.
    std::thread([&] {
        core.ReturnMessages({message(11), message(12)});
        core.PostMessage(window, WM_USER, 0, 4);
    }).join();
    std::vector<intptr_t> taken;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(next());
    }
    EXPECT_EQ(taken, (std::vector<intptr_t>{11, 12, 2, 3, 4}));

    // The owner waits with nothing queued; what is given back wakes it.
    std::thread giver([&] { core.ReturnMessages({message(13)}); });
    EXPECT_EQ(next(), 13);
    giver.join();
    YMessage left;
    EXPECT_FALSE(core.PeekMessage(left, PM_REMOVE));
}

// A thread that has posted to a window sees the window go at once: posts, paints and timers from
// it are refused and queue nothing, whichever way the window went, and a window of another core
// with the same handle gets its own messages.
TEST(MessageCoreThreads, APosterSeesItsWindowGoAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(YMessageCore&, YWindowHandle)> departure;
        // What the owner finds queued afterwards: the message posted before stays, unless the
        // queue itself went.
        std::vector<intptr_t> queued;
    };
    const Case cases[] = {
        {"destroyed by its owner",
         [](YMessageCore& core, YWindowHandle window) { core.DestroyWindow(window); },
         {1}},
        {"owner's queue released", [](YMessageCore& core, YWindowHandle) { core.ReleaseThreadQueue(); }, {}},
    };
    for (const Case& c : cases) {
        YMessageCore core;
        ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
        const YWindowHandle window = core.CreateWindow("Sink");
        std::latch posted(1), gone(1);
        // The results start out as true, so a refusal counts only if the call really answered
        // false. They are written on the poster's thread and read after the join, which is why
        // plain values are enough.
        bool first = false, afterwards[3] = {true, true, true};
        // One and the same thread posts before and after the window goes. A fresh thread would
        // have nothing remembered about the window and could not show whether such knowledge goes
        // stale.
        std::thread poster([&] {
            first = core.PostMessage(window, WM_USER, 0, 1);
            posted.count_down();
            gone.wait();
            afterwards[0] = core.PostMessage(window, WM_USER, 0, 2);
            afterwards[1] = core.InvalidateRect(window, {0, 0, 3, 3});
            afterwards[2] = core.SetTimer(window, 1, 10);
        });
        posted.wait();
        // Runs on the thread that owns the window, between the two latches: the first post is
        // certainly queued by now, and the later calls have not begun.
        c.departure(core, window);
        gone.count_down();
        poster.join();
        EXPECT_TRUE(first) << c.name;
        EXPECT_FALSE(afterwards[0]) << c.name;
        EXPECT_FALSE(afterwards[1]) << c.name;
        EXPECT_FALSE(afterwards[2]) << c.name;
        YMessage message;
        std::vector<intptr_t> queued;
        // Bounded: a paint of a window that is gone would never be validated.
        while (queued.size() < 4 && core.PeekMessage(message, PM_REMOVE)) {
            queued.push_back(message.lParam);
        }
        EXPECT_EQ(queued, c.queued) << c.name;
    }

    YMessageCore first, second;
    for (YMessageCore* core : {&first, &second}) {
        ASSERT_TRUE(core->RegisterClass(YWindowClass{"Sink", {}, false}));
    }
    const YWindowHandle handle = first.CreateWindow("Sink");
    // The rest depends on both cores giving their first window the same handle, so that is checked
    // first.
    ASSERT_EQ(second.CreateWindow("Sink"), handle);
    // One thread posts to both cores under the equal handle. A target remembered by handle alone
    // would send the second message to the first core.
    std::thread([&] {
        EXPECT_TRUE(first.PostMessage(handle, WM_USER, 0, 1));
        EXPECT_TRUE(second.PostMessage(handle, WM_USER, 0, 2));
    }).join();
    for (auto [core, expected] : {std::pair{&first, intptr_t{1}}, std::pair{&second, intptr_t{2}}}) {
        YMessage message;
        ASSERT_TRUE(core->PeekMessage(message, PM_REMOVE));
        EXPECT_EQ(message.lParam, expected);
        EXPECT_FALSE(core->PeekMessage(message, PM_REMOVE));
    }
}

// Bytes the program's heap holds for it now.
int64_t HeapInUse()
{
#ifdef Y_SANITIZER_HEAP
    // The sanitizer replaces the allocator, so the C library's own figures would not include what
    // the program allocates.
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // Blocks in use within the arenas and blocks mapped on their own are counted apart, and a
    // large buffer may be either, so both are added.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// A burst far larger than a thread reads at once: once it is read, the queue holds no more memory
// than it keeps for the next posts.
TEST(MessageCoreThreads, AReaderGivesBackTheMemoryOfABurstOnceItIsRead)
{
    constexpr intptr_t Burst = 200000;
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle window = core.CreateWindow("Sink");
    // Taken once the class and the window exist, so the difference at the end is due to the burst
    // and not to setting up.
    const int64_t before = HeapInUse();
    std::thread([&] {
        for (intptr_t i = 0; i < Burst; ++i) {
            ASSERT_TRUE(core.PostMessage(window, WM_USER, 0, i));
        }
    }).join();
    YMessage message;
    intptr_t next = 0;
    while (core.PeekMessage(message, PM_REMOVE)) {
        ASSERT_EQ(message.lParam, next);
        ++next;
    }
    EXPECT_EQ(next, Burst);
    // The limit is 1 MiB. The two parameters alone take 16 bytes a message on a 64-bit build, some
    // 3.2 million bytes for 200000, so a queue that kept the burst's storage would be well above
    // it.
    EXPECT_LT(HeapInUse() - before, int64_t{1} << 20);
}

// Posts from a destructor of a thread-local that outlives the thread's own posting records.
struct PostsAtThreadEnd
{
    YMessageCore* core = nullptr;
    YWindowHandle window = 0;
    std::thread::id owner;
    // Points to a pair outside the ending thread, since the object itself is gone by the time
    // anyone could ask it for the results.
    std::pair<bool, bool>* accepted = nullptr;

    ~PostsAtThreadEnd()
    {
        // Does nothing in a thread that has not filled the record in.
        if (core != nullptr) {
            accepted->first = core->PostMessage(window, WM_USER, 0, 4);
            accepted->second = core->PostThreadMessage(owner, WM_USER, 0, 5);
        }
    }
};
thread_local PostsAtThreadEnd postsAtThreadEnd;

// A thread posts once more as it ends, after its records for posting are gone: the posts arrive
// behind the thread's earlier ones.
TEST(MessageCoreThreads, APostAsThePostingThreadEndsIsServed)
{
    YMessageCore core;
    ASSERT_TRUE(core.RegisterClass(YWindowClass{"Sink", {}, false}));
    const YWindowHandle window = core.CreateWindow("Sink");
    // Written by the destructor as the thread ends. Thread-local destructors have run by the time
    // join returns, so the values can be read after it without further care.
    std::pair<bool, bool> lastPosts{false, false};
    std::latch posted(1), read(1);
    std::thread poster([&] {
        // Made before the thread's first post, so it is destroyed after what the posts made.
        postsAtThreadEnd.core = &core;
        postsAtThreadEnd.window = window;
        postsAtThreadEnd.owner = core.GetWindowThread(window).value();
        postsAtThreadEnd.accepted = &lastPosts;
        core.PostMessage(window, WM_USER, 0, 1);
        core.PostMessage(window, WM_USER, 0, 2);
        posted.count_down();
        // The records read come back to this thread's next post, which keeps what it does not use.
        read.wait();
        core.PostMessage(window, WM_USER, 0, 3);
    });
    posted.wait();
    std::vector<intptr_t> taken;
    YMessage message;
    // Exactly the two messages posted so far are taken, so the read is over before the poster is
    // let go on to its third post.
    for (int i = 0; i < 2 && core.GetMessage(message); ++i) {
        taken.push_back(message.lParam);
    }
    read.count_down();
    poster.join();
    // Allows one message more than the five expected, so a doubled one would show up in the list.
    while (taken.size() < 6 && core.PeekMessage(message, PM_REMOVE)) {
        taken.push_back(message.lParam);
    }
    EXPECT_TRUE(lastPosts.first);
    EXPECT_TRUE(lastPosts.second);
    EXPECT_EQ(taken, (std::vector<intptr_t>{1, 2, 3, 4, 5}));
}

TEST(MessageCoreThreads, AWorkerRunsItsOwnQueueAndWindowBesideTheMainThread)
{
    YMessageCore core;
    Recorder recorder;
    recorder.Register(core, "Shared");
    const YWindowHandle mainWindow = core.CreateWindow("Shared");
    std::atomic<YWindowHandle> workerWindow{0};
    std::latch ready(1);
    std::thread::id workerId;
    // The id and the window handle are set before the latch is released, and the main thread uses
    // them only after waiting on it. The loop then runs until the quit posted by the reaction.
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        workerWindow = core.CreateWindow("Shared");
        ready.count_down();
        guitest::RunLoop(core);
    });
    ready.wait();
    // The worker answers a message to its window with one to ours, then ends its loop.
    recorder.SetReaction([&](const Received& r) {
        if (r.window == workerWindow && r.id == WM_USER) {
            core.PostMessage(mainWindow, WM_USER + 1, 0, 0);
            core.PostQuitMessage(0);
        }
    });
    ASSERT_TRUE(core.PostMessage(workerWindow, WM_USER, 0, 0));
    YMessage message;
    // Waits for the worker's answer. It is recorded only when dispatched here, which makes it the
    // second of the two records and puts it on this thread.
    ASSERT_TRUE(core.GetMessage(message));
    core.DispatchMessage(message);
    worker.join();
    const std::vector<Received> received = recorder.Get();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, workerWindow.load());
    EXPECT_EQ(received[0].thread, workerId);
    EXPECT_EQ(received[1].window, mainWindow);
    EXPECT_EQ(received[1].id, WM_USER + 1);
    EXPECT_EQ(received[1].thread, std::this_thread::get_id());
    // The worker's queue and window ended with it.
    EXPECT_FALSE(core.HasQueue(workerId));
    EXPECT_FALSE(core.IsWindow(workerWindow));
}

} // namespace
