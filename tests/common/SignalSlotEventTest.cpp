/*
 * Pins down what an event does when its connections change, above all while it is firing.
 * Receivers append their names to one shared list, so each test compares the exact order of calls,
 * and a receiver's action can connect, disconnect, throw or fire again from inside the call. The
 * last tests cover the locks behind the lists: receivers made on another thread, and the shared
 * lock that threads adopt or publish. The fixture allocates the thread's lock slot before each
 * test and clears the shared lock afterwards.
 */
#include "common/events/Event.h"

#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Cpp::Event;
using Cpp::Private::Events::ConnectionList;
using Cpp::Private::Events::ConnectionTarget;

// A receiver that records its name on each call and may run an action first.
struct Receiver
{
    std::string name;
    // Not owned; it points to the fixture's list, which must outlive the receiver.
    std::vector<std::string> *calls;
    std::function<void()> action;
    // The receiver's end of its connections. Destroying it with the receiver removes them from the
    // event too.
    ConnectionList side;

    void onFire(int) // the operation connected to the events below
    {
        // The name goes in before the action runs, so a nested fire or an exception still leaves
        // this call recorded ahead of what follows.
        calls->push_back(name);
        if (action)
            action();
    }
    // Never connected; it gives a key with the right object but the wrong operation.
    void other(int) {}
};

class SignalSlotEvents : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture before SetUp and destroys it after TearDown, so the event
    // is older than this slot and outlives it, while receivers made in a test body are created
    // with the slot in place.
    void SetUp() override { ztg::allocateThreadEventLockSlot(); }
    void TearDown() override
    {
        // Otherwise a lock published by one test would still be shared in the next, and the test
        // that needs none to be shared would fail.
        ztg::releaseSharedEventLock();
        ztg::freeThreadEventLockSlot();
    }

    Receiver &receiver(const std::string &name)
    {
        // Held by pointer because connections keep the receiver's address, which must not change
        // when the vector grows.
        receivers.push_back(std::make_unique<Receiver>());
        receivers.back()->name = name;
        receivers.back()->calls = &calls;
        return *receivers.back();
    }

    void connect(Receiver &r) { event.connect(r.side, &r, &Receiver::onFire); }
    // A connection is found by three things together: the receiver list, the object and the
    // operation.
    bool disconnect(Receiver &r) { return event.disconnect(r.side, ConnectionTarget::of(&r, &Receiver::onFire)); }
    std::vector<std::string> fire()
    {
        // Clearing first makes the result show this one fire only.
        calls.clear();
        event.fire(1);
        return calls;
    }

    // Members are destroyed in reverse order: the event first, then the receivers, and last the
    // list they write to.
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Receiver>> receivers;
    Event<int> event;
};

using Calls = std::vector<std::string>;

TEST_F(SignalSlotEvents, DisconnectingTheFirstMovesTheLastIntoItsPlace)
{
    for (const char *name : {"A", "B", "C", "D"})
        connect(receiver(name));
    EXPECT_EQ(fire(), (Calls{"A", "B", "C", "D"}));
    // Removal fills the gap with the last connection instead of shifting the rest, so the order A
    // B C D becomes D B C. Callers can't rely on the order of connection once something has been
    // disconnected.
    EXPECT_TRUE(disconnect(*receivers[0]));
    EXPECT_EQ(fire(), (Calls{"D", "B", "C"}));
}

TEST_F(SignalSlotEvents, ATargetConnectedTwiceIsCalledTwiceAndOneDisconnectRemovesOne)
{
    Receiver &a = receiver("A");
    connect(a);
    connect(a);
    EXPECT_EQ(fire(), (Calls{"A", "A"}));
    EXPECT_TRUE(disconnect(a));
    EXPECT_EQ(fire(), (Calls{"A"}));
}

// An event left without connections (the last one removed from inside its own fire, or
// its receiver list destroyed) fires nothing, and one connected again is called.
TEST_F(SignalSlotEvents, AnEventWhoseConnectionsAreAllGoneFiresAgainOnceOneIsConnected)
{
    Receiver &a = receiver("A");
    a.action = [&] { disconnect(a); };
    connect(a);
    EXPECT_EQ(fire(), (Calls{"A"}));
    EXPECT_EQ(fire(), Calls{});
    a.action = nullptr;
    connect(a);
    EXPECT_EQ(fire(), (Calls{"A"}));
    {
        // Its list is destroyed at the end of this block, which must remove the connection, or the
        // later fires would call a receiver that no longer exists.
        Receiver gone;
        gone.name = "G";
        gone.calls = &calls;
        connect(gone);
        EXPECT_EQ(fire(), (Calls{"A", "G"}));
    }
    EXPECT_TRUE(disconnect(a));
    EXPECT_EQ(fire(), Calls{});
    connect(a);
    EXPECT_EQ(fire(), (Calls{"A"}));
}

TEST_F(SignalSlotEvents, DisconnectOfAnUnknownKeyIsRefused)
{
    Receiver &a = receiver("A");
    Receiver &b = receiver("B");
    connect(a);
    // Each of the three refusals has one part of the key wrong: a receiver never connected,
    // another operation of the same object, and the right target under another receiver's list.
    // The fire afterwards shows that none of them removed A.
    EXPECT_FALSE(disconnect(b));
    EXPECT_FALSE(event.disconnect(a.side, ConnectionTarget::of(&a, &Receiver::other)));
    EXPECT_FALSE(event.disconnect(b.side, ConnectionTarget::of(&a, &Receiver::onFire)));
    EXPECT_EQ(fire(), (Calls{"A"}));
}

TEST_F(SignalSlotEvents, AConnectionMadeDuringAFireIsCalledFromTheNextFireOn)
{
    Receiver &a = receiver("A");
    Receiver &late = receiver("late");
    // A fire covers the connections present when it began, so "late" is appended but not reached
    // until the second fire. The action clears itself so that "late" is connected only once.
    a.action = [&] {
        connect(late);
        a.action = nullptr;
    };
    connect(a);
    connect(receiver("B"));
    EXPECT_EQ(fire(), (Calls{"A", "B"}));
    EXPECT_EQ(fire(), (Calls{"A", "B", "late"}));
}

TEST_F(SignalSlotEvents, AnOperationThatDisconnectsItselfLetsTheFireGoOn)
{
    Receiver &a = receiver("A");
    // Removing A moves B into the first place. A walk by index over the changed list would then
    // step past B, so the fire must not depend on the live positions.
    a.action = [&] { EXPECT_TRUE(disconnect(a)); };
    connect(a);
    connect(receiver("B"));
    EXPECT_EQ(fire(), (Calls{"A", "B"}));
    EXPECT_FALSE(event.contains(a.side));
    EXPECT_EQ(fire(), (Calls{"B"}));
}

TEST_F(SignalSlotEvents, ALaterConnectionUnlinkedMidFireIsNotCalled)
{
    Receiver &a = receiver("A");
    Receiver &b = receiver("B");
    connect(a);
    connect(b);
    connect(receiver("C"));
    // Destroying B's list frees its connection's receiver side while the fire holds it.
    a.action = [&] {
        // B is due later in this same fire, so it has to be passed over even though it was
        // connected when the fire began, and C must still be reached.
        b.side.disconnectAll();
        a.action = nullptr;
    };
    EXPECT_EQ(fire(), (Calls{"A", "C"}));
    EXPECT_EQ(fire(), (Calls{"A", "C"}));
}

TEST_F(SignalSlotEvents, AThrowingOperationEndsTheFireAndKeepsTheConnections)
{
    Receiver &a = receiver("A");
    a.action = [] { throw std::runtime_error("handler failed"); };
    connect(a);
    connect(receiver("B"));
    // Fires the event directly, since the fixture's fire() would not get to return its list. The
    // calls show that B was not reached, and the next fire that the exception left the event
    // usable.
    EXPECT_THROW(event.fire(1), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"A"}));
    a.action = nullptr;
    EXPECT_EQ(fire(), (Calls{"A", "B"}));
}

TEST_F(SignalSlotEvents, AFireFromInsideItsOwnFireCallsEveryConnectionAndLosesNone)
{
    Receiver &a = receiver("A");
    connect(a);
    connect(receiver("B"));
    a.action = [&] {
        a.action = nullptr;
        event.fire(2);
    };
    // The outer fire calls A, whose action starts the nested fire; that one calls A and B to the
    // end, and then the outer fire goes on with B.
    EXPECT_EQ(fire(), (Calls{"A", "A", "B", "B"}));
    EXPECT_EQ(fire(), (Calls{"A", "B"}));
}

TEST_F(SignalSlotEvents, ContainsAnswersFromTheCopyBeingFired)
{
    Receiver &a = receiver("A");
    bool seen = false;
    // Asks from inside the call, when the event is working from its copy; the connection must be
    // visible then as well.
    a.action = [&] { seen = event.contains(a.side); };
    connect(a);
    fire();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(a.side.contains(event));
}

TEST_F(SignalSlotEvents, DestroyingAReceiverListOfAnotherThreadsLockDisconnectsBothSides)
{
    std::unique_ptr<Receiver> remote;
    // Constructed on another thread so that its list belongs to that thread's lock, though it is
    // connected and destroyed on this one after the thread has ended.
    std::thread([&] {
        remote = std::make_unique<Receiver>();
        remote->name = "remote";
        remote->calls = &calls;
    }).join();
    connect(*remote);
    connect(receiver("B"));
    EXPECT_TRUE(event.contains(remote->side));
    remote.reset();
    EXPECT_EQ(fire(), (Calls{"B"}));
    event.disconnectAll();
    // Index 0 is "B", because remote is not among the fixture's receivers. Disconnecting from the
    // event's side must clear the receiver's side as well.
    EXPECT_FALSE(receivers[0]->side.contains(event));
    EXPECT_EQ(fire(), Calls{});
}

int references(ztg::EventLock *lock)
{
    // addRef() returns the count including the new reference, so one less is the count before. The
    // answer holds only while no other thread takes or drops a reference.
    const int count = lock->addRef() - 1;
    lock->release();
    return count;
}

TEST_F(SignalSlotEvents, AThreadAdoptingTheSharedLockHoldsAReferenceInItsSlot)
{
    ztg::publishThreadEventLockAsShared();
    ztg::EventLock *shared = ztg::sharedEventLock().get();
    const int before = references(shared);
    std::thread([&] {
        ztg::adoptSharedEventLock();
        EXPECT_EQ(ztg::threadEventLock(), shared);
        // Checked before the event and receiver are made, so that the slot's reference is the only
        // one added.
        EXPECT_EQ(references(shared), before + 1);
        Event<int> made; // constructed under the shared lock
        Receiver r{"r", &calls, nullptr, {}};
        made.connect(r.side, &r, &Receiver::onFire);
        made.fire(1);
    }).join();
    EXPECT_EQ(references(shared), before); // the slot's reference went with its thread
    EXPECT_EQ(calls, Calls{"r"});
}

TEST_F(SignalSlotEvents, AThreadWithALockKeepsItAndPublishesItWhenNoneIsShared)
{
    std::thread([&] {
        ztg::acquireThreadEventLock(); // a new lock, with the slot's reference only
        ztg::EventLock *own = ztg::threadEventLock();
        ztg::adoptSharedEventLock();
        EXPECT_EQ(ztg::threadEventLock(), own);
        EXPECT_EQ(ztg::sharedEventLock().get(), own);
    }).join();
    // The thread has ended and given up its slot, yet the lock remains, held by the shared place
    // alone.
    ASSERT_TRUE(ztg::sharedEventLock());
}

} // namespace
