/*
 * Runs four writing threads and one walking thread on a single row store, then checks that the
 * events, the size and the reference count agree. The writers draw from the same 300 ids and mix
 * inserts, removals, replacements and lookups. The totals are compared after the threads are
 * joined, when nothing can change them.
 */
#include "common/containers/RowStore.h"

#include "CountedRow.h"
#include "common/EventLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using testing::CountedRow;

// Counts the store's events; its handlers run on the writing threads.
struct EventCounter
{
    // Relaxed increments are enough, as just the totals matter and they are read after the joins.
    std::atomic<long> added{0}, changed{0}, deleted{0};
    Cpp::Private::Events::ConnectionList side;
    void onAdded(const char *, IZTGRow *) { added.fetch_add(1, std::memory_order_relaxed); }
    void onChanged(const char *, IZTGRow *, IZTGRow *) { changed.fetch_add(1, std::memory_order_relaxed); }
    void onDeleted(const char *, IZTGRow *) { deleted.fetch_add(1, std::memory_order_relaxed); }
};

TEST(RowStoreConcurrency, WritersAndReadersOnSharedIdsKeepTheCountAndTheReferencesRight)
{
    // Adopted before the store and its connections exist, and released after the inner scope has
    // destroyed them.
    adoptSharedEventLock();
    {
        RowStore<CountedRow> store;
        EventCounter counter;
        store.events().added.connect(counter.side, &counter, &EventCounter::onAdded);
        store.events().changed.connect(counter.side, &counter, &EventCounter::onChanged);
        store.events().deleted.connect(counter.side, &counter, &EventCounter::onDeleted);
        // One row is stored under whichever id is inserted, so its single count adds up the
        // references of the whole store.
        const Ref<CountedRow> row = CountedRow::make("shared");
        constexpr int kIds = 300, kSteps = 20000;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kSteps; ++i) {
                    // Ids wrap at 300, so threads meet on them: thread 0 starts at id 0, thread 1
                    // at 13.
                    const std::string id = std::to_string((i * 7 + t * 13) % kIds);
                    Ref<CountedRow> found;
                    switch ((i + t) % 4) {
                    case 0:
                        store.insertRow(id.c_str(), row);
                        break;
                    case 1:
                        store.removeRow(RowStore<CountedRow>::hashKey(id.c_str()), id.c_str());
                        break;
                    case 2:
                        // A found row comes back with its slot held; replaceLocked takes the
                        // handle over. On a miss the handle is empty and nothing is replaced.
                        if (auto held = store.findLocked(id.c_str(), found))
                            store.replaceLocked(std::move(held), row);
                        break;
                    default:
                        store.find(id.c_str(), found);
                        store.getNth(3, found);
                    }
                }
            });
        }
        threads.emplace_back([&] {
            IZTGTableIterator cursor;
            Ref<CountedRow> found;
            // Rows change during the walk, so the number of rows seen is not checked.
            for (int pass = 0; pass < 20; ++pass)
                while (store.next(found, cursor)) {
                }
        });
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(counter.added - counter.deleted, static_cast<long>(store.size()));
        // The local row counts for 1 and each stored id for one more: 150 ids would give 151. A
        // higher number means a leaked reference, a lower one a release too many.
        EXPECT_EQ(row->references(), 1 + static_cast<int>(store.size()));
    }
    releaseSharedEventLock();
}

} // namespace
} // namespace ztg
