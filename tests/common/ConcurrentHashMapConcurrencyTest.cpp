#include "common/ConcurrentHashMap.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "IAddRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

constexpr int kThreads = 8;

std::string keyOf(int thread, int i) { return std::to_string(thread) + "-" + std::to_string(i); }
int valueOf(int thread, int i) { return thread * 1000000 + i; }

// Writers each own a key range and end with a known content; walkers and readers run
// through the map meanwhile and check every pair they see. The map starts with 4
// buckets, so the writers grow it many times under the walks.
TEST(ConcurrentHashMapConcurrency, EightThreadsOfInsertFindEraseAndWalksEndWithTheRightContent)
{
    constexpr int kWriters = 6;
    constexpr int kKeys = 1500;
    ConcurrentHashMap<CStringKey, int> map;
    std::atomic<int> writersDone{0};
    std::atomic<long> pairsWalked{0};
    std::vector<std::thread> threads;

    for (int t = 0; t < kWriters; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < kKeys; ++i)
                    map.insertOrAssign(keyOf(t, i).c_str(), valueOf(t, i));
                for (int i = 0; i < kKeys; ++i) {
                    int value = -1;
                    EXPECT_TRUE(map.find(keyOf(t, i).c_str(), value));
                    EXPECT_EQ(value, valueOf(t, i));
                }
                for (int i = 0; i < kKeys; i += 3) {
                    const std::string key = keyOf(t, i);
                    EXPECT_TRUE(map.erase(map.hashKey(key.c_str()), key.c_str()));
                }
                for (int i = 0; i < kKeys; i += 3)
                    EXPECT_FALSE(map.erase(map.hashKey(keyOf(t, i).c_str()), keyOf(t, i).c_str()));
            }
            // A contended key shared by every writer.
            for (int i = 0; i < 200; ++i) {
                map.insertOrAssign("shared", valueOf(t, i));
                map.erase(map.hashKey("shared"), "shared");
            }
            ++writersDone;
        });
    }
    for (int w = 0; w < kThreads - kWriters; ++w) {
        threads.emplace_back([&] {
            // At least one whole walk, even when a loaded machine runs the writers first.
            do {
                IZTGTableIterator iterator;
                std::string key;
                int value = 0;
                while (map.nextPair(key, value, iterator)) {
                    ++pairsWalked;
                    if (key == "shared") {
                        EXPECT_LT(value % 1000000, 200);
                        continue;
                    }
                    const auto dash = key.find('-');
                    ASSERT_NE(dash, std::string::npos) << key;
                    EXPECT_EQ(value, valueOf(std::stoi(key.substr(0, dash)), std::stoi(key.substr(dash + 1)))) << key;
                }
            } while (writersDone.load() < kWriters);
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    EXPECT_GT(pairsWalked.load(), 0);
    EXPECT_EQ(map.size(), static_cast<std::size_t>(kWriters * (kKeys - (kKeys + 2) / 3)));
    for (int t = 0; t < kWriters; ++t) {
        for (int i = 0; i < kKeys; ++i) {
            int value = -1;
            EXPECT_EQ(map.find(keyOf(t, i).c_str(), value), i % 3 != 0) << keyOf(t, i);
        }
    }
    int value = 0;
    EXPECT_FALSE(map.find("shared", value));
}

// A refresh cycle on one thread (mark, rewrite, purge) while other threads write and
// grow the map: the purge keeps what its cycle rewrote and removes the rest of its keys.
TEST(ConcurrentHashMapConcurrency, RefreshCycleRunsWhileOtherThreadsGrowTheMap)
{
    ConcurrentHashMap<CStringKey, int> map;
    std::atomic<bool> purged{false};
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000 && !purged.load(); ++i) {
                map.insertOrAssign(keyOf(t, i).c_str(), valueOf(t, i));
                if (i % 2)
                    map.erase(map.hashKey(keyOf(t, i - 1).c_str()), keyOf(t, i - 1).c_str());
            }
            while (!purged.load())
                std::this_thread::yield();
            for (int i = 0; i < 300; ++i) // after the cycle: a known content
                map.insertOrAssign(keyOf(t, i).c_str(), valueOf(t, i));
        });
    }
    for (int i = 0; i < 600; ++i)
        map.insertOrAssign(keyOf(0, i).c_str(), valueOf(0, i));
    map.markAllStale();
    for (int i = 0; i < 600; i += 2)
        map.insertOrAssign(keyOf(0, i).c_str(), valueOf(0, i));
    int removedOwn = 0;
    map.purgeStale([&](const char *key, int) { removedOwn += std::string(key).rfind("0-", 0) == 0 ? 1 : 0; });
    purged = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(removedOwn, 300);
    for (int i = 0; i < 600; ++i) {
        int value = -1;
        EXPECT_EQ(map.find(keyOf(0, i).c_str(), value), i % 2 == 0) << i;
    }
    for (int t = 1; t < kThreads; ++t) {
        for (int i = 0; i < 300; ++i) {
            int value = -1;
            EXPECT_TRUE(map.find(keyOf(t, i).c_str(), value));
            EXPECT_EQ(value, valueOf(t, i));
        }
    }
}

std::atomic<int> g_liveRows{0};

class Row : public TThreadSafeAddRefImpl<IAddRef>
{
public:
    Row() { ++g_liveRows; }
    ~Row() override { --g_liveRows; }
};

// Reference-counted values are released exactly once whichever thread replaces, erases
// or reads them; a walker that erases behind its cursor races with the writers.
TEST(ConcurrentHashMapConcurrency, ReferenceCountedValuesAreReleasedExactlyOnce)
{
    {
        ConcurrentHashMap<IntegerKey, Ref<Row>> map;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads - 1; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 3000; ++i) {
                    const uint64_t key = static_cast<uint64_t>((i * 7 + t) % 512) * 16;
                    switch (i % 4) {
                    case 0:
                    case 1:
                        map.insertOrAssign(key, makeRef<Row>());
                        break;
                    case 2: {
                        Ref<Row> row;
                        if (map.find(key, row)) {
                            EXPECT_NE(row.get(), nullptr);
                        }
                        break;
                    }
                    default:
                        map.erase(key, key);
                    }
                }
            });
        }
        threads.emplace_back([&] {
            for (int pass = 0; pass < 20; ++pass) {
                IZTGTableIterator iterator;
                uint64_t key = 0;
                Ref<Row> row;
                while (map.nextPair(key, row, iterator)) {
                    if (key % 64 == 0) {
                        decltype(map)::backUpCursor(iterator);
                        map.erase(key, key);
                    }
                }
            }
        });
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(g_liveRows.load(), static_cast<int>(map.size()));
    }
    EXPECT_EQ(g_liveRows.load(), 0);
}

// A second caller of lockAll waits for the holder's unlockAll; writers wait too, and
// readers go on meanwhile.
TEST(ConcurrentHashMapConcurrency, SecondTableLockCallerAndWritersWaitForTheHolder)
{
    ConcurrentHashMap<CStringKey, int> map;
    map.insert("a", 1);
    std::atomic<bool> holderUnlocking{false};
    std::atomic<bool> secondSawUnlock{false};
    std::atomic<bool> writerSawUnlock{false};
    std::atomic<int> readsDone{0};
    std::atomic<int> callersStarted{0};
    std::atomic<int> callersThrough{0};

    map.lockAll();
    std::thread second([&] {
        ++callersStarted;
        map.lockAll();
        secondSawUnlock = holderUnlocking.load();
        ++callersThrough;
        EXPECT_TRUE(map.unlockAll());
    });
    std::thread writer([&] {
        ++callersStarted;
        map.insertOrAssign("a", 2);
        writerSawUnlock = holderUnlocking.load();
        ++callersThrough;
    });
    std::thread reader([&] {
        int value = 0;
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(map.find("a", value));
            ++readsDone;
        }
    });
    reader.join();
    EXPECT_EQ(readsDone.load(), 100) << "readers are not held off by the table lock";
    // Both callers are on their way in; for a while none may get through the held lock.
    while (callersStarted < 2)
        std::this_thread::yield();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < until)
        ASSERT_EQ(callersThrough.load(), 0) << "a caller went through while the table lock was held";
    holderUnlocking = true;
    EXPECT_TRUE(map.unlockAll());
    second.join();
    writer.join();
    EXPECT_TRUE(secondSawUnlock.load()) << "the second caller never held it alongside the first";
    EXPECT_TRUE(writerSawUnlock.load()) << "the writer waited for the table lock";
    int value = 0;
    EXPECT_TRUE(map.find("a", value));
    EXPECT_EQ(value, 2);
}

// Values that say whose they are: the high word a write's round, the low word the key's
// number mixed with that round, so a value torn between two writes does not decode.
uint64_t encodeValue(uint32_t key, uint32_t round) { return uint64_t{round} << 32 | (key ^ (round * 0x9E3779B9u)); }
bool decodesTo(uint64_t value, uint32_t key)
{
    const auto round = static_cast<uint32_t>(value >> 32);
    return static_cast<uint32_t>(value) == (key ^ (round * 0x9E3779B9u));
}

// Key kinds for the race below: texts (short ones inline, every tenth on the heap) and numbers.
struct TextKeys
{
    using Map = ConcurrentHashMap<CStringKey, uint64_t>;
    std::vector<std::string> texts;
    explicit TextKeys(int count)
    {
        for (int i = 0; i < count; ++i)
            texts.push_back(i % 10 == 3 ? "a-long-key-kept-on-the-heap-" + std::to_string(i) : "k" + std::to_string(i));
    }
    const char *operator[](int i) const { return texts[static_cast<std::size_t>(i)].c_str(); }
};

struct NumberKeys
{
    using Map = ConcurrentHashMap<IntegerKey, uint64_t>;
    explicit NumberKeys(int) {}
    uint64_t operator[](int i) const { return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL; }
};

// Finds that take no hold race writers that insert, assign, replace under a held find,
// erase (moving other entries between slots), grow the map and purge it. A key present
// throughout is always found, and every value found is whole and its key's.
template <class Keys>
void findsWithoutHoldRaceEveryWrite()
{
    constexpr int kKeys = 160; // few buckets, so that the finds meet the writes
    constexpr int kWriters = 4;
    const Keys keys(kKeys);
    typename Keys::Map map;
    const auto stable = [](int i) { return i % 8 == 0; };
    for (int i = 0; i < kKeys; i += 8)
        map.insert(keys[i], encodeValue(static_cast<uint32_t>(i), 0));
    const uint64_t bucketsBefore = map.bucketCount();
    std::atomic<int> writersDone{0};
    std::atomic<bool> purged{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            for (uint32_t round = 1; round <= 801; ++round) { // ends with every key in
                for (int i = w; i < kKeys; i += kWriters) {
                    const auto key = static_cast<uint32_t>(i);
                    if (stable(i)) {
                        auto held = map.findLocked(keys[i]);
                        EXPECT_TRUE(static_cast<bool>(held)) << i;
                        if (held)
                            map.replaceLocked(std::move(held), encodeValue(key, round));
                    } else if (round % 2 == 1) {
                        map.insert(keys[i], encodeValue(key, round));
                        map.insertOrAssign(keys[i], encodeValue(key, round + 100));
                    } else {
                        map.erase(map.hashKey(keys[i]), keys[i]);
                    }
                }
            }
            ++writersDone;
        });
    }
    for (int r = 0; r < 8 - kWriters; ++r) {
        threads.emplace_back([&, r] {
            uint64_t step = 0;
            while (!purged.load()) {
                const int i = static_cast<int>((step++ * 7919 + static_cast<uint64_t>(r) * 131) % kKeys);
                uint64_t value = 0;
                const bool found = map.find(keys[i], value);
                if (stable(i)) {
                    ASSERT_TRUE(found) << i;
                }
                if (found) {
                    ASSERT_TRUE(decodesTo(value, static_cast<uint32_t>(i))) << i << " " << value;
                }
            }
        });
    }
    while (writersDone.load() < kWriters)
        std::this_thread::yield();
    map.markAllStale(); // a purge, under the finds, of every key but the stable ones
    for (int i = 0; i < kKeys; i += 8)
        map.insertOrAssign(keys[i], encodeValue(static_cast<uint32_t>(i), 99));
    map.purgeStale([](auto, uint64_t) {});
    purged = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_GT(map.bucketCount(), bucketsBefore) << "the map grew under the finds";
    EXPECT_EQ(map.size(), static_cast<std::size_t>(kKeys / 8));
    for (int i = 0; i < kKeys; i += 8) {
        uint64_t value = 0;
        EXPECT_TRUE(map.find(keys[i], value));
        EXPECT_EQ(value, encodeValue(static_cast<uint32_t>(i), 99)) << i;
    }
}

TEST(ConcurrentHashMapConcurrency, FindsWithoutHoldSeeWholeValuesUnderEveryWriteToTextKeys)
{
    findsWithoutHoldRaceEveryWrite<TextKeys>();
}

TEST(ConcurrentHashMapConcurrency, FindsWithoutHoldSeeWholeValuesUnderEveryWriteToNumberKeys)
{
    findsWithoutHoldRaceEveryWrite<NumberKeys>();
}

} // namespace
} // namespace ztg
