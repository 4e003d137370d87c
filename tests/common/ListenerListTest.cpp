/*
 * Pins down how the listener list behaves on one thread: the order of its entries, duplicates,
 * null and absent arguments, and who holds a reference when. The tests read the list through
 * snapshots, either joined into a string of names or walked as a notification pass. Listeners on
 * the stack keep the one reference they start with, so their counts can be compared. Those from
 * makeRef report from their destructor, which shows when the last reference goes.
 */
#include "common/ListenerList.h"
#include "common/ThreadSafeAddRef.h"
#include "IAddRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ztg {
namespace {

class Listener : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    explicit Listener(std::string name, bool *destroyed = nullptr) : name(std::move(name)), m_destroyed(destroyed) {}
    ~Listener() override
    {
        if (m_destroyed)
            *m_destroyed = true;
        if (onDestroy)
            onDestroy();
    }

    const std::string name;
    std::function<void()> onDestroy;
    std::function<void(Listener *)> onNotify;

private:
    bool *m_destroyed;
};

using List = ListenerList<Listener>;

int references(Listener &listener)
{
    // addRef returns the count after its own increment, so a listener held once gives 2 - 1 = 1.
    // The release then undoes the probe.
    const int count = listener.addRef() - 1;
    listener.release();
    return count;
}

std::string order(const List &list)
{
    List::Snapshot snapshot;
    list.getSnapshot(snapshot);
    std::string names;
    for (const Ref<Listener> &entry : snapshot)
        names += entry->name;
    return names;
}

// A notification pass as the session's message listener makes it.
void notifyAll(const List &list)
{
    // The loop walks the snapshot and not the list, so a callback may add or remove listeners
    // without disturbing it.
    List::Snapshot snapshot;
    list.getSnapshot(snapshot);
    for (const Ref<Listener> &entry : snapshot)
        if (entry->onNotify)
            entry->onNotify(entry.get());
}

TEST(ListenerList, AddFrontPutsAListenerFirst)
{
    Listener a("A"), b("B"), c("C"), d("D");
    List list;
    list.add(&b);
    list.add(&c);
    list.addFront(&a);
    EXPECT_EQ(order(list), "ABC");
    list.add(&d);
    EXPECT_EQ(order(list), "ABCD");
    list.remove(&a), list.remove(&b), list.remove(&c), list.remove(&d);
}

TEST(ListenerList, RemovingAnAbsentOrNullListenerChangesNothing)
{
    Listener a("A"), b("B");
    List list;
    list.add(&a);
    list.add(nullptr);
    list.remove(&b);
    list.remove(nullptr);
    EXPECT_EQ(order(list), "A");
    EXPECT_EQ(references(a), 2);
    EXPECT_EQ(references(b), 1);
    list.remove(&a);
}

TEST(ListenerList, ADuplicateStandsTwiceAndOneRemoveTakesTheFirst)
{
    Listener a("A"), b("B");
    List list;
    list.add(&a);
    list.add(&b);
    list.add(&a);
    // One reference is the listener's own and each of its two entries holds another: 1 + 2 = 3.
    EXPECT_EQ(references(a), 3);
    list.remove(&a);
    EXPECT_EQ(order(list), "BA");
    EXPECT_EQ(references(a), 2);
    list.remove(&a);
    list.remove(&b);
    EXPECT_EQ(references(a), 1);
}

TEST(ListenerList, ASnapshotKeepsARemovedListenerAliveUntilReleased)
{
    bool destroyed = false;
    List list;
    {
        Ref<Listener> owner = makeRef<Listener>("A", &destroyed);
        list.add(owner.get());
    }
    List::Snapshot snapshot;
    list.getSnapshot(snapshot);
    list.remove(snapshot.front().get());
    EXPECT_FALSE(destroyed);
    snapshot.clear();
    EXPECT_TRUE(destroyed);
}

TEST(ListenerList, DestroyingTheListReleasesItsEntries)
{
    bool destroyed = false;
    {
        // Declared before the owner and so destroyed after it: the list then holds the last two
        // references, and its destructor must drop both.
        List list;
        Ref<Listener> owner = makeRef<Listener>("A", &destroyed);
        list.add(owner.get());
        list.add(owner.get());
    }
    EXPECT_TRUE(destroyed);
}

TEST(ListenerList, AListenerMayUnsubscribeItselfDuringANotification)
{
    Listener a("A"), b("B");
    int calls = 0;
    List list;
    a.onNotify = [&](Listener *self) {
        ++calls;
        list.remove(self);
    };
    list.add(&a);
    list.add(&b);
    // The first pass calls A, which takes itself out; the second finds only B, so the count stays
    // at 1.
    notifyAll(list);
    notifyAll(list);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(order(list), "B");
    list.remove(&b);
}

TEST(ListenerList, AListenerDestroyedByRemoveMayUseTheList)
{
    Listener b("B"), c("C");
    List list;
    {
        Ref<Listener> a = makeRef<Listener>("A");
        a->onDestroy = [&] { list.remove(&b); };
        list.add(a.get());
    }
    list.add(&b);
    list.add(&c);
    Listener *a = nullptr;
    {
        // This snapshot must end before the remove below. While it lived it would hold A as well,
        // and A's destructor would not run inside remove.
        List::Snapshot snapshot;
        list.getSnapshot(snapshot);
        a = snapshot.front().get();
    }
    list.remove(a); // drops A's last reference: its destructor removes B
    EXPECT_EQ(order(list), "C");
    list.remove(&c);
}

} // namespace
} // namespace ztg
