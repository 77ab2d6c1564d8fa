// Events: connect, fire, post, execute, cancel, disconnect and forward, and the safety of handlers
// that destroy targets or events, disconnect themselves or run while other threads connect and post.
#include "windowing/YEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/CoreTexts.h"
#include "core/YException.h"
#include "core/YSemaphore.h"
#include "windowing/YEventProcessor.h"

namespace {

using ItemEvent = YEvent<YOnItemParams<int>>;

// Sets only the item. The processor field stays null, which the tests use to tell a fired record
// from a posted one.
YOnItemParams<int> Item(int item)
{
    YOnItemParams<int> params;
    params.item = item;
    return params;
}

// Records the items it sees, with the processor field of each record.
class Recorder : public YEventTarget
{
public:
    // Pushes to both lists, so equal indexes belong to one call as long as only this handler is
    // connected.
    void OnItem(YOnItemParams<int>& params)
    {
        items.push_back(params.item);
        processors.push_back(params.processor);
    }
    // The factor of ten shows in the list which handler ran. The return value is there to show
    // that Connect also takes handlers that return something.
    int OnItemWithResult(YOnItemParams<int>& params)
    {
        items.push_back(params.item * 10);
        return 1;
    }

    std::vector<int> items;
    std::vector<YEventProcessor*> processors;
};

} // namespace

TEST(YEvent, PostWithoutHandlerQueuesNothing)
{
    YEventProcessor processor;
    ItemEvent event;
    // With no handler the post is refused outright: it returns false and leaves the count, the
    // event's processor and the queue untouched.
    EXPECT_FALSE(event.Post(&processor, Item(1)));
    EXPECT_EQ(0, event.GetPostedCount());
    EXPECT_EQ(nullptr, event.GetProcessor());
    EXPECT_EQ(0, processor.GetQueueLength());
    EXPECT_FALSE(event.Fire(Item(1)));

    Recorder recorder;
    event.Connect(&recorder, &Recorder::OnItem);
    EXPECT_TRUE(event.Post(&processor, Item(1)));
    EXPECT_EQ(1, event.GetPostedCount());
    EXPECT_EQ(&processor, event.GetProcessor());
    // The record stays queued at the end of the test. Locals go in reverse order, so the event is
    // destroyed, and takes its record out of the queue, while the processor still exists.
    EXPECT_EQ(1, processor.GetQueueLength());
}

TEST(YEvent, PostedRecordsRunInOrderAndAFireBetweenRunsAtOnce)
{
    YEventProcessor processor;
    Recorder recorder;
    ItemEvent event;
    event.Connect(&recorder, &Recorder::OnItem);
    event.Post(&processor, Item(1));
    event.Post(&processor, Item(2));
    // Fire calls the handlers before it returns and passes by the two records that are waiting, so
    // 3 is seen first.
    EXPECT_TRUE(event.Fire(Item(3)));
    EXPECT_EQ((std::vector<int>{3}), recorder.items);
    EXPECT_EQ(nullptr, recorder.processors[0]) << "a fired record keeps the caller's processor field";
    EXPECT_EQ(2, event.GetPostedCount());
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{3, 1, 2}), recorder.items);
    // Post fills in the processor field of the queued record, which Item left null.
    EXPECT_EQ(&processor, recorder.processors[1]);
    EXPECT_EQ(&processor, recorder.processors[2]);
    EXPECT_EQ(0, processor.GetQueueLength());
    EXPECT_EQ(0, event.GetPostedCount());
}

TEST(YEvent, SamePairConnectedTwiceRunsTwiceAndLeavesTogether)
{
    Recorder recorder;
    Recorder other;
    ItemEvent event;
    event.Connect(&recorder, &Recorder::OnItem);
    event.Connect(&other, &Recorder::OnItem);
    // Connected between two equal pairs, so the expected 4, 40, 4 also proves that handlers run in
    // the order of connection.
    event.Connect(&recorder, &Recorder::OnItemWithResult);
    event.Connect(&recorder, &Recorder::OnItem);
    EXPECT_EQ(1, recorder.GetEventCount()) << "an event is listed once per target";
    event.Fire(Item(4));
    EXPECT_EQ((std::vector<int>{4, 40, 4}), recorder.items);
    // One call removes all three handlers of this target, the doubled pair included, and unlists
    // the event on the target's side too.
    event.DisconnectTarget(&recorder);
    EXPECT_EQ(1, event.GetHandlerCount());
    EXPECT_FALSE(recorder.ListsEvent(&event));
    EXPECT_TRUE(other.ListsEvent(&event));
    event.DisconnectTarget(&recorder); // nothing left of it: nothing happens
    event.Fire(Item(5));
    EXPECT_EQ((std::vector<int>{4, 5}), other.items);
}

TEST(YEvent, DestroyedTargetIsNotCalledAndTheRecordStillReachesTheOthers)
{
    YEventProcessor processor;
    Recorder survivor;
    ItemEvent event;
    auto leaving = std::make_unique<Recorder>();
    event.Connect(leaving.get(), &Recorder::OnItem);
    event.Connect(&survivor, &Recorder::OnItem);
    event.Post(&processor, Item(1));
    // The target dies with the record already queued. Its destructor must take its handler off the
    // event, or the record would later call into freed memory.
    leaving.reset();
    EXPECT_EQ(1, event.GetHandlerCount());
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{1}), survivor.items);

    auto alone = std::make_unique<Recorder>();
    ItemEvent lonely;
    lonely.Connect(alone.get(), &Recorder::OnItem);
    // Accepted because a handler exists at this moment. Once the target is gone the record has
    // nobody to go to, but it must still leave both the queue and the event's count.
    lonely.Post(&processor, Item(2));
    alone.reset();
    processor.ExecutePendingEvents(); // consumed silently
    EXPECT_EQ(0, lonely.GetPostedCount());
    EXPECT_EQ(0, processor.GetQueueLength());
}

TEST(YEvent, DestroyedEventLeavesTheQueueAndItsTargets)
{
    YEventProcessor processor;
    Recorder recorder;
    ItemEvent kept;
    kept.Connect(&recorder, &Recorder::OnItem);
    {
        // Its own scope destroys this event while its records lie between those of the other one.
        ItemEvent doomed;
        doomed.Connect(&recorder, &Recorder::OnItem);
        kept.Post(&processor, Item(1));
        doomed.Post(&processor, Item(2));
        kept.Post(&processor, Item(3));
        doomed.Post(&processor, Item(4));
        EXPECT_EQ(4, processor.GetQueueLength());
        EXPECT_EQ(2, recorder.GetEventCount());
    }
    // Only items 2 and 4 are taken out. Items 1 and 3 keep their places, and the recorder no
    // longer lists the destroyed event.
    EXPECT_EQ(2, processor.GetQueueLength());
    EXPECT_EQ(1, recorder.GetEventCount());
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{1, 3}), recorder.items);
}

TEST(YEvent, CancelPostedDropsRecordsAndKeepsHandlers)
{
    YEventProcessor processor;
    Recorder recorder;
    ItemEvent event;
    ItemEvent other;
    event.Connect(&recorder, &Recorder::OnItem);
    other.Connect(&recorder, &Recorder::OnItem);
    event.Post(&processor, Item(1));
    other.Post(&processor, Item(2));
    event.Post(&processor, Item(3));
    // Takes out items 1 and 3 from around the other event's record. The handler stays connected,
    // so the event can be posted again.
    event.CancelPosted();
    EXPECT_EQ(0, event.GetPostedCount());
    EXPECT_EQ(1, processor.GetQueueLength());
    EXPECT_EQ(1, event.GetHandlerCount());
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{2}), recorder.items);
    event.CancelPosted(); // nothing posted: untouched
}

TEST(YEvent, ExecutePostedWithNothingPostedThrows)
{
    ItemEvent event;
    try {
        // Called directly here, without a processor. With no record to take it throws instead of
        // returning quietly.
        event.ExecutePosted();
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_TRUE(e.GetMessage() == CoreTexts::IndexOutOfRange);
    }
}

TEST(YEvent, ForwardKeepsTheWayTheFirstEventWasRaised)
{
    YEventProcessor processor;
    Recorder recorder;
    ItemEvent source;
    ItemEvent forwarded;
    forwarded.Connect(&recorder, &Recorder::OnItem);
    // An event is itself a target, so it can be connected like any other and lists the events that
    // feed it.
    source.Connect(&forwarded, &ItemEvent::OnForward);
    EXPECT_TRUE(forwarded.ListsEvent(&source));

    // A fired source fires the second event in turn: the recorder has run by the time this
    // returns, and the processor field is still null.
    source.Fire(Item(1));
    EXPECT_EQ((std::vector<int>{1}), recorder.items);
    EXPECT_EQ(nullptr, recorder.processors[0]);

    ItemEvent later;
    later.Connect(&recorder, &Recorder::OnItem);
    // Running this record posts it afresh from the second event, to the same processor. By then
    // item 3 is already waiting, so the order is 1, 3, 2.
    source.Post(&processor, Item(2));
    later.Post(&processor, Item(3));
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{1, 3, 2}), recorder.items) << "the forwarded post runs after what was queued";
    EXPECT_EQ(&processor, recorder.processors[2]);
}

TEST(YEvent, HandlerPostsRunInTheSamePassAfterTheQueuedOnes)
{
    class Reposter : public YEventTarget
    {
    public:
        void OnItem(YOnItemParams<int>& params)
        {
            seen.push_back(params.item);
            // The bound ends the chain: 1 and 2 post 11 and 12, which post nothing. Without it the
            // queue would never run empty and the pass would not end.
            if (params.item < 3) {
                // The record carries the processor that runs it, so the handler needs no pointer
                // of its own to post back to the same queue.
                event->Post(params.processor, Item(params.item + 10));
            }
        }
        ItemEvent* event = nullptr;
        std::vector<int> seen;
    } reposter;
    YEventProcessor processor;
    ItemEvent event;
    reposter.event = &event;
    event.Connect(&reposter, &Reposter::OnItem);
    event.Post(&processor, Item(1));
    event.Post(&processor, Item(2));
    processor.ExecutePendingEvents();
    // New records join at the end, behind item 2, and one pass still runs them all.
    EXPECT_EQ((std::vector<int>{1, 2, 11, 12}), reposter.seen);
}

TEST(YEvent, ThrowingHandlerLeavesTheRestQueuedAndTheLockFree)
{
    class Thrower : public YEventTarget
    {
    public:
        void OnItem(YOnItemParams<int>& params)
        {
            if (params.item == 2) {
                throw std::runtime_error("handler failed");
            }
            seen.push_back(params.item);
        }
        std::vector<int> seen;
    } thrower;
    YEventProcessor processor;
    ItemEvent event;
    event.Connect(&thrower, &Thrower::OnItem);
    for (int i = 1; i <= 3; ++i) {
        event.Post(&processor, Item(i));
    }
    // Item 1 has run and item 2 is taken off the queue before its handler throws, so only item 3
    // is left for the next pass.
    EXPECT_THROW(processor.ExecutePendingEvents(), std::runtime_error);
    // Starts at -1 so that 0 can only come from a successful Lock.
    int32_t lockedElsewhere = -1;
    // Tried from a second thread, because a thread that already holds a lock may be let in again
    // and would then prove nothing. The timeout of 0 makes a held lock fail the test instead of
    // hanging it.
    std::thread other([&] {
        lockedElsewhere = YFrameworkLock().Lock(0);
        if (lockedElsewhere == 0) {
            YFrameworkLock().Unlock();
        }
    });
    other.join();
    EXPECT_EQ(0, lockedElsewhere);
    EXPECT_EQ(1, processor.GetQueueLength());
    // The second pass goes on with item 3. Item 2 is not tried again.
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<int>{1, 3}), thrower.seen);
}

TEST(YEvent, PostedCopyHoldsItsOwnText)
{
    class TextRecorder : public YEventTarget
    {
    public:
        void OnText(YOnStringParams& params) { texts.push_back(params.text.ToStdUtf8()); }
        std::vector<std::string> texts;
    } recorder;
    YEventProcessor processor;
    YEvent<YOnStringParams> event;
    // The caller's record and its string are destroyed here, before the queue runs, so the queued
    // copy has to own its text.
    event.Connect(&recorder, &TextRecorder::OnText);
    {
        YOnStringParams params;
        params.text = YString::FromUtf8("kept");
        event.Post(&processor, params);
    }
    processor.ExecutePendingEvents();
    EXPECT_EQ((std::vector<std::string>{"kept"}), recorder.texts);
}

// A handler that destroys another target, disconnects itself or destroys the very event that calls
// it: the rest of the loop must not call a dead handler or touch a dead event (ASan watches).
TEST(YEvent, HandlersThatDestroyOrDisconnectAreSafe)
{
    enum class Action
    {
        DestroyNextTarget,
        DisconnectSelf,
        DestroyEvent
    };
    class Actor : public YEventTarget
    {
    public:
        void OnItem(YOnItemParams<int>& params)
        {
            ++calls;
            switch (action) {
            case Action::DestroyNextTarget:
                // Destroys the recorder that is next in line in the very loop that is calling this
                // handler.
                next->reset();
                break;
            case Action::DisconnectSelf:
                (*event)->DisconnectTarget(this);
                break;
            case Action::DestroyEvent:
                // Destroys the event whose Fire or posted run is still on the call stack. Nothing
                // in the handler may use the event after this.
                event->reset();
                break;
            }
            (void)params;
        }
        Action action = Action::DisconnectSelf;
        // Points to the test's own unique_ptr and not to the object, so the handler can destroy it
        // and the test afterwards finds the pointer null.
        std::unique_ptr<Recorder>* next = nullptr;
        std::unique_ptr<ItemEvent>* event = nullptr;
        int calls = 0;
    };
    struct Case
    {
        const char* name;
        Action action;
        bool posted;
        int nextCalls; // calls of the recorder connected after the actor
    };
    const Case cases[] = {
        {"fire, destroy next target", Action::DestroyNextTarget, false, 0},
        {"post, destroy next target", Action::DestroyNextTarget, true, 0},
        {"fire, disconnect self", Action::DisconnectSelf, false, 1},
        {"post, disconnect self", Action::DisconnectSelf, true, 1},
        {"fire, destroy event", Action::DestroyEvent, false, 0},
        {"post, destroy event", Action::DestroyEvent, true, 0},
    };
    for (const Case& c : cases) {
        // Declared before the event so that it outlives it: a destroyed event takes its records
        // out of this queue.
        YEventProcessor processor;
        auto event = std::make_unique<ItemEvent>();
        auto next = std::make_unique<Recorder>();
        Recorder* nextSeen = next.get();
        std::vector<int> nextItems;
        Actor actor;
        actor.action = c.action;
        actor.next = &next;
        actor.event = &event;
        // The actor is connected first, so its action always comes before the recorder's turn.
        event->Connect(&actor, &Actor::OnItem);
        event->Connect(next.get(), &Recorder::OnItem);
        if (c.posted) {
            event->Post(&processor, Item(1));
            processor.ExecutePendingEvents();
        } else {
            event->Fire(Item(1));
        }
        EXPECT_EQ(1, actor.calls) << c.name;
        // Once the recorder has been destroyed, nextSeen points to freed memory, so the count is
        // read only while the owner still holds it.
        if (next) {
            EXPECT_EQ(c.nextCalls, static_cast<int>(nextSeen->items.size())) << c.name;
        }
        if (event) {
            // A second fire shows the event is still usable. A disconnected actor stays at one
            // call. In the other case it is called again, and resetting the already empty pointer
            // does nothing.
            event->Fire(Item(2));
            EXPECT_EQ(c.action == Action::DisconnectSelf ? 1 : 2, actor.calls) << c.name << ": later fire";
        }
        EXPECT_EQ(0, processor.GetQueueLength()) << c.name;
    }
}

TEST(YEventTarget, DestroyedTargetLeavesEveryEvent)
{
    ItemEvent a;
    ItemEvent b;
    ItemEvent c;
    Recorder stays;
    {
        Recorder leaves;
        for (ItemEvent* event : {&a, &b, &c}) {
            event->Connect(&leaves, &Recorder::OnItem);
            event->Connect(&stays, &Recorder::OnItem);
        }
        // A second connection to the same event: the target still lists three events, and on its
        // way out both of its handlers must go from this one.
        a.Connect(&leaves, &Recorder::OnItem);
        EXPECT_EQ(3, leaves.GetEventCount());
    }
    for (ItemEvent* event : {&a, &b, &c}) {
        EXPECT_EQ(1, event->GetHandlerCount());
    }
    EXPECT_EQ(3, stays.GetEventCount());
}

TEST(YEventTarget, AddEventListsOnceAndRemoveEventOfAnUnlistedEventDoesNothing)
{
    Recorder target;
    ItemEvent a;
    ItemEvent b;
    // Used directly, without Connect, to test the target's list by itself.
    target.AddEvent(&a);
    target.AddEvent(&a);
    EXPECT_EQ(1, target.GetEventCount());
    target.RemoveEvent(&b);
    EXPECT_EQ(1, target.GetEventCount());
    // Being added twice left a single entry, so one removal empties the list. It also has to be
    // empty before the events are destroyed, which happens before the target is.
    target.RemoveEvent(&a);
    EXPECT_EQ(0, target.GetEventCount());
}

// Four threads post 10,000 records each to one processor; one thread drains it. Every record
// arrives, and each poster's records arrive in the order it posted them.
TEST(YEventProcessor, FourPostersAndOneDrainerLoseNothingAndKeepOrder)
{
    constexpr int Posters = 4;
    constexpr int PerPoster = 10000;
    class Collector : public YEventTarget
    {
    public:
        void OnItem(YOnItemParams<int>& params)
        {
            const int poster = params.value;
            // Each poster numbers its records 0, 1, 2 and so on, and next holds the number due
            // from it. After a gap the count picks up from the number that came, so one missing
            // record is reported once and not for all that follow.
            if (params.item != next[poster]) {
                ++outOfOrder;
            }
            next[poster] = params.item + 1;
            ++received;
        }
        int next[Posters] = {};
        // Plain ints are enough: the handlers run on the drainer's thread alone, and the test
        // reads the results after joining it.
        int outOfOrder = 0;
        int received = 0;
    } collector;
    YEventProcessor processor;
    // Raised once for each pair of records. The drainer sleeps on it instead of spinning, and a
    // wake-up that finds the queue already emptied does no harm.
    YSemaphore posted;
    ItemEvent shared; // all posters on one event
    ItemEvent own[Posters];
    shared.Connect(&collector, &Collector::OnItem);
    for (ItemEvent& event : own) {
        event.Connect(&collector, &Collector::OnItem);
    }

    std::thread drainer([&] {
        // Runs until 2 * 4 * 10000 = 80000 records have come in. Each pair is queued before its
        // Unlock, so the last wake-up cannot come too early to see the last records.
        while (collector.received < 2 * Posters * PerPoster) {
            posted.Lock(-1);
            processor.ExecutePendingEvents();
        }
    });
    std::vector<std::thread> posters;
    for (int p = 0; p < Posters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < PerPoster; ++i) {
                YOnItemParams<int> params;
                params.item = 2 * i;
                params.value = p;
                // The two records of a pair take different events, and which goes first
                // alternates: 0 shared, 1 own, 2 own, 3 shared. The order therefore has to hold
                // across events in the processor, and not just within one event.
                ItemEvent& event = (i % 2 == 0) ? shared : own[p];
                event.Post(&processor, params);
                params.item = 2 * i + 1;
                ((i % 2 == 0) ? own[p] : shared).Post(&processor, params);
                posted.Unlock();
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // The drainer leaves its loop only when everything has arrived. Joining it also makes its
    // plain counters visible to this thread.
    drainer.join();
    EXPECT_EQ(2 * Posters * PerPoster, collector.received);
    EXPECT_EQ(0, collector.outOfOrder);
    EXPECT_EQ(0, processor.GetQueueLength());
}

// Firing on one thread while another connects: every fire sees a consistent snapshot.
TEST(YEventProcessor, FireWhileAnotherThreadConnects)
{
    constexpr int Handlers = 200;
    class Counter : public YEventTarget
    {
    public:
        void OnItem(YOnItemParams<int>&) { calls.fetch_add(1, std::memory_order_relaxed); }
        std::atomic<int> calls{0};
    };
    // Held by pointer because an atomic member cannot be moved when the vector grows, and because
    // the event keeps the address of each target.
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < Handlers; ++i) {
        counters.push_back(std::make_unique<Counter>());
    }
    ItemEvent event;
    // True before the thread starts, so the loop below cannot end merely because the connector has
    // not begun yet.
    std::atomic<bool> connecting{true};
    std::thread connector([&] {
        for (auto& counter : counters) {
            event.Connect(counter.get(), &Counter::OnItem);
        }
        connecting = false;
    });
    int fires = 0;
    while (connecting) {
        // Each fire may meet any number of handlers between 0 and 200, depending on how far the
        // connector has got.
        event.Fire(Item(fires++));
    }
    connector.join();
    // Fired after the join, with every handler in place, so each one gets at least this call
    // however the threads were timed.
    event.Fire(Item(fires));
    EXPECT_EQ(Handlers, event.GetHandlerCount());
    for (auto& counter : counters) {
        // Only a lower bound can be checked: early handlers have seen more fires than late ones,
        // and how many differs from run to run.
        EXPECT_GE(counter->calls.load(), 1);
    }
}
