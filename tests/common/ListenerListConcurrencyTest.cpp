/*
 * Puts one listener list under load from four subscribing threads while another thread keeps
 * taking snapshots and calling through them. Once all have joined, the list must be empty and each
 * listener back at its one initial reference, so a lost removal or an unbalanced count fails a
 * check.
 */
#include "common/ListenerList.h"
#include "common/ThreadSafeAddRef.h"
#include "IAddRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ztg {
namespace {

class Counter : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    std::atomic<int> calls{0};
};

TEST(ListenerListConcurrency, SubscribersAndNotifiersShareTheListSafely)
{
    constexpr int kListeners = 4;
    constexpr int kRounds = 2000;
    Counter listeners[kListeners];
    ListenerList<Counter> list;
    std::atomic<bool> stop{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kListeners; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // Each round adds the same listener twice, the second time at either end in turn,
                // and removes it twice, so a thread leaves no entry behind.
                list.add(&listeners[t]);
                (i % 2 ? list.add(&listeners[t]) : list.addFront(&listeners[t]));
                list.remove(&listeners[t]);
                list.remove(&listeners[t]);
            }
        });
    }
    std::thread notifier([&] {
        ListenerList<Counter>::Snapshot snapshot;
        while (!stop) {
            list.getSnapshot(snapshot);
            for (const Ref<Counter> &entry : snapshot)
                ++entry->calls;
        }
    });
    for (std::thread &thread : threads)
        thread.join();
    // Set only after the subscribers are done, so the notifier keeps reading while they write. Its
    // join also ends its snapshot, whose references would upset the counts below.
    stop = true;
    notifier.join();

    EXPECT_EQ(list.size(), 0u);
    for (Counter &listener : listeners) {
        EXPECT_EQ(listener.addRef(), 2) << "every reference taken was dropped";
        listener.release();
    }
}

} // namespace
} // namespace ztg
