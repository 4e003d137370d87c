/*
 * Checks the map from a single thread, where bucket layout, growth points and return values can be
 * predicted exactly. The capacity helpers turn the table's constants into entry counts, so a test
 * can fill a table to its last free place and watch the next insertion grow it. Integer keys hash
 * to themselves, which puts multiples of 16 in bucket 0 of a 4- or 16-bucket table and explains
 * calls such as erase(16, 16), whose arguments are hash and key. Walks keep their position in an
 * iterator owned by the caller, so entries can be erased, or the table grown, between two steps.
 */
#include "common/ConcurrentHashMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ztg {
namespace {

using TextMap = ConcurrentHashMap<CStringKey, int>;
using AddressMap = ConcurrentHashMap<IntegerKey, uint64_t>;

// A new map has 4 buckets and 2 pools; each growth makes 4 times as many of both.
constexpr std::size_t nodesOfTable(std::size_t buckets) { return buckets / 2 * kNodesPerPool; }
// Entries that one bucket takes before the map grows: its inline slots and every node.
constexpr std::size_t oneBucketLimit(std::size_t buckets) { return kInlineSlots + nodesOfTable(buckets); }
// Entries a new map takes when its keys spread evenly: the inline slots of all 4 buckets plus
// every node. With 3 inline slots to a bucket, that is 9 more than oneBucketLimit(4), which counts
// the slots of one bucket.
constexpr std::size_t kNewMapLimit = 4 * kInlineSlots + nodesOfTable(4);

// Keys whose hash falls into the given bucket of a 4-bucket table.
std::vector<std::string> keysInBucket(uint64_t bucket, std::size_t count, const char *prefix = "offer-")
{
    std::vector<std::string> keys;
    // Tries prefix plus 0, 1, 2 and so on until enough candidates match. The numbers differ, so
    // the returned keys are distinct, and the same arguments give the same keys in every run.
    for (int n = 0; keys.size() < count; ++n) {
        std::string key = prefix + std::to_string(n);
        // The mask 3 is the bucket count less one, so these keys share a bucket only while the
        // table has 4 buckets; a grown table looks at more bits and may part them.
        if ((hashText(key.c_str()) & 3) == bucket)
            keys.push_back(key);
    }
    return keys;
}

// Pins exact hash values, because callers pass hashes to erase themselves and a changed hash
// function would alter the bucket layouts that other tests build on.
TEST(ConcurrentHashMap, HashesTextLikeBoostHashRangeOverSignedBytes)
{
    EXPECT_EQ(TextMap::hashKey(""), 0u);
    EXPECT_EQ(TextMap::hashKey("abc"), 0x591bb2c715e44a7bULL);
    EXPECT_EQ(TextMap::hashKey("\xE9"), 0xb2743b6c937200b8ULL);
    EXPECT_EQ(AddressMap::hashKey(0x7f00deadbeefULL), 0x7f00deadbeefULL);
    // Starts at 1 because a zero byte would end the text and leave nothing to hash.
    for (int byte = 1; byte < 256; ++byte) {
        const char text[2] = {static_cast<char>(byte), '\0'};
        // The byte is widened through int64_t to keep its sign: where char is signed, 0xE9 is -23
        // and enters the hash as 0xFFFFFFFFFFFFFFE9, not as 0xE9. ASCII bytes come out the same
        // either way.
        EXPECT_EQ(hashText(text), hashCombineStep(0, static_cast<uint64_t>(static_cast<int64_t>(text[0]))))
            << "byte " << byte << " is hashed as a signed 8-bit value";
    }
}

TEST(ConcurrentHashMap, ProbeHashesAsTheMapAndHoldsTheImageOfTextsThatFitInline)
{
    // Fourteen letters and one byte above 0x7F make exactly 15 bytes, the longest text that fits
    // inline. The high byte sits last, so an error in its sign or at the boundary shows up here.
    const std::string fifteen = "ABCDEFGHIJKLMN\xE9";
    for (const std::string &text : {std::string(), std::string("\xE9"), std::string("\x80\xFF\x7F\x01"),
                                    fifteen.substr(0, 14), fifteen, fifteen + "\x80", fifteen + "\xE9z",
                                    std::string(64, '\xE9')}) {
        SCOPED_TRACE(text.size());
        const TextProbe probe = probeText(text.c_str());
        EXPECT_EQ(probe.hash, hashText(text.c_str())) << "a probe hashes every byte, past the 15th too";
        EXPECT_EQ(probe.fitsInline, text.size() <= 15);
        // The comparison with a stored text is made only for probes that fit inline; for the 16,
        // 17 and 64 byte texts the test checks the hash and the flag alone.
        if (probe.fitsInline) {
            EXPECT_EQ(StoredText::of(text.c_str()).matchesUnheld(probe), UnheldMatch::Yes);
        }
    }
}

TEST(ConcurrentHashMap, InsertFindEraseKeepOneValuePerKey)
{
    TextMap map;
    EXPECT_TRUE(map.insert("EUR/USD", 1));
    EXPECT_FALSE(map.insert("EUR/USD", 2)) << "a present key is not replaced";
    int value = -1;
    ASSERT_TRUE(map.find("EUR/USD", value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(map.find("EUR/USD ", value));
    EXPECT_FALSE(map.find("", value));
    EXPECT_EQ(value, 1) << "a miss leaves out untouched";

    // The result tells whether the key was added, not whether the call succeeded: false here means
    // that the value 2 refused above is now followed by a real replacement with 3.
    EXPECT_FALSE(map.insertOrAssign("EUR/USD", 3));
    ASSERT_TRUE(map.find("EUR/USD", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(map.insertOrAssign("", 4)) << "the empty text is a key like any other";
    EXPECT_EQ(map.size(), 2u);

    EXPECT_FALSE(map.erase(TextMap::hashKey("GBP/USD"), "GBP/USD"));
    EXPECT_TRUE(map.erase(TextMap::hashKey("EUR/USD"), "EUR/USD"));
    EXPECT_FALSE(map.find("EUR/USD", value));
    EXPECT_EQ(map.size(), 1u);
}

TEST(ConcurrentHashMap, KeepsItsOwnCopyOfTextKeys)
{
    TextMap map;
    for (std::string key : {"4001", "a row id longer than the fifteen bytes kept in the slot"}) {
        map.insert(key.c_str(), 7);
        // Takes a copy before the buffer handed to the map is overwritten. For "4001" the buffer
        // then reads "9001"; a map that had kept the pointer would now hold the changed text and
        // miss the original.
        const std::string original = key;
        key[0] = '9';
        int value = 0;
        EXPECT_TRUE(map.find(original.c_str(), value)) << original;
        EXPECT_FALSE(map.find(key.c_str(), value)) << key;
        IZTGTableIterator iterator;
        std::string walked;
        // Collects the walked keys to show that the walk, too, yields the text as it was at
        // insertion.
        std::set<std::string> seen;
        while (map.nextPair(walked, value, iterator))
            seen.insert(walked);
        EXPECT_EQ(seen.count(original), 1u);
        EXPECT_TRUE(map.erase(TextMap::hashKey(original.c_str()), original.c_str()));
    }
}

TEST(ConcurrentHashMap, TextsOfUpTo15BytesAreKeptInTheSlotAndLongerOnesOnTheHeap)
{
    const struct
    {
        std::string text;
        bool inlineExpected;
    } cases[] = {
        {"", true},
        {"12345678901234", true},
        {"123456789012345", true},
        {"1234567890123456", false},
        {std::string(200, 'x'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.size());
        StoredText stored = StoredText::of(c.text.c_str());
        EXPECT_EQ(stored.isInline(), c.inlineExpected);
        EXPECT_EQ(stored.get(), c.text);
        // An inline text starts at the first byte of the object, so get() returns the object's own
        // address. A pointer taken from get() therefore belongs to that object's location and does
        // not follow the text when it is moved.
        EXPECT_EQ(stored.get() == reinterpret_cast<const char *>(&stored), c.inlineExpected);
        StoredText moved(std::move(stored));
        EXPECT_EQ(moved.get(), c.text) << "a move keeps the text";
        EXPECT_STREQ(stored.get(), "") << "and leaves an empty inline text behind";
    }
}

// Text keys that all share one full hash, so that every comparison is decided by the key.
struct CollidingTextKey : CStringKey
{
    // Hides the base's hash with a constant. It must agree with probe below, since a lookup and an
    // erase that used different hashes would search different buckets. 42 falls in bucket 2 of 4
    // and bucket 10 of 16, so growth does not separate the keys.
    static uint64_t hash(Lookup) noexcept { return 42; }
    static Probe probe(Lookup key) noexcept
    {
        // The text's image and its inline flag are still the real ones; only the hash is
        // overwritten, which leaves the key comparison as the sole way to tell entries apart.
        Probe probe = probeText(key);
        probe.hash = 42;
        return probe;
    }
};

TEST(ConcurrentHashMap, KeysOfOneHashAreToldApartAcrossTheInlineBoundary)
{
    using CollidingMap = ConcurrentHashMap<CollidingTextKey, int>;
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    // Lengths 0, 14, 15, 16, 16, 17 and 64 surround the inline boundary, and several keys share
    // their first 15 bytes, so a comparison that stopped there would confuse them.
    std::vector<std::string> keys = {"", fifteen.substr(0, 14), fifteen, fifteen + "P", fifteen + "Q",
                                     fifteen + "PQ", std::string(64, 'z')};
    // Even numbers stay short and inline, while odd ones get the 15 letters appended and go to the
    // heap: "0", then "1ABCDEFGHIJKLMNO" with 16 bytes. Both kinds thus mix in one bucket. The
    // leading digit keeps them distinct from the seven keys above.
    for (int n = 0; keys.size() < oneBucketLimit(4) + 7; ++n)
        keys.push_back(std::to_string(n) + (n % 2 ? fifteen : ""));
    CollidingMap map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(map.insert(keys[i].c_str(), static_cast<int>(i))) << keys[i];
    EXPECT_EQ(map.bucketCount(), 16u) << "one bucket took its inline slots and every node, then grew";
    // Near misses: a shorter prefix, a 16-byte text that differs from two stored keys in its last
    // byte, an extension of the 17-byte key, and a prefix of the 64 z's.
    for (const char *absent : {"ABCDEFGHIJKLM", "ABCDEFGHIJKLMNOR", "ABCDEFGHIJKLMNOPQR", "zz"}) {
        int value = -1;
        EXPECT_FALSE(map.find(absent, value)) << absent;
        EXPECT_FALSE(map.erase(42, absent)) << absent;
    }
    EXPECT_EQ(map.size(), keys.size());

    // Removes the even positions, which makes the bucket fill its gaps with other entries; the odd
    // positions must survive those moves with key and value still paired.
    for (std::size_t i = 0; i < keys.size(); i += 2)
        ASSERT_TRUE(map.erase(42, keys[i].c_str())) << keys[i];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int value = -1;
        EXPECT_EQ(map.find(keys[i].c_str(), value), i % 2 == 1) << keys[i];
        if (i % 2 == 1) {
            EXPECT_EQ(value, static_cast<int>(i)) << keys[i];
            EXPECT_FALSE(map.insertOrAssign(keys[i].c_str(), -static_cast<int>(i)));
            // The handle is scoped to this branch, so it is gone before the next pass calls the
            // map again.
            auto held = map.findLocked(keys[i].c_str());
            ASSERT_TRUE(held) << keys[i];
            EXPECT_STREQ(held.key(), keys[i].c_str());
        } else {
            EXPECT_FALSE(map.findLocked(keys[i].c_str())) << keys[i];
        }
    }
    std::map<std::string, int> walked;
    IZTGTableIterator iterator;
    std::string key;
    int value = 0;
    while (map.nextPair(key, value, iterator))
        walked.emplace(key, value);
    // The odd positions of n keys number n / 2 rounded down, for instance 1, 3 and 5 out of seven.
    ASSERT_EQ(walked.size(), keys.size() / 2);
    for (std::size_t i = 1; i < keys.size(); i += 2)
        EXPECT_EQ(walked[keys[i]], -static_cast<int>(i)) << keys[i];
}

// Follows four objects through one counter: the first "a" dies when previous is reset (1), "b"
// dies in the erase (2), and the second "a" and "c" die with the map (4). A leak or a double
// disposal would change the count.
TEST(ConcurrentHashMap, RefusedInsertTakesNothingAndOwnedValuesAreDisposedOnce)
{
    struct Probe
    {
        explicit Probe(int *deaths) : deaths(deaths) {}
        ~Probe() { ++*deaths; }
        int *deaths;
    };
    int deaths = 0;
    {
        ConcurrentHashMap<CStringKey, std::unique_ptr<Probe>> map;
        EXPECT_TRUE(map.insert("a", std::make_unique<Probe>(&deaths)));
        auto second = std::make_unique<Probe>(&deaths);
        // std::move is only a cast; ownership passes when the map actually takes the value. The
        // insert must therefore settle whether the key is present before it moves from its
        // argument.
        EXPECT_FALSE(map.insert("a", std::move(second)));
        EXPECT_NE(second, nullptr) << "the refused value stays with the caller";
        // For owning values the lookup hands out a plain pointer while the map keeps ownership. It
        // is good only as long as the entry keeps this value, so the test reads it before the
        // replacement below.
        Probe *found = nullptr;
        ASSERT_TRUE(map.find("a", found));
        EXPECT_EQ(found->deaths, &deaths);

        std::unique_ptr<Probe> previous;
        EXPECT_FALSE(map.insertOrAssign("a", std::move(second), &previous));
        EXPECT_NE(previous, nullptr) << "the replaced value is handed back";
        previous.reset();
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(map.insert("b", std::make_unique<Probe>(&deaths)));
        EXPECT_TRUE(map.erase(TextMap::hashKey("b"), "b"));
        EXPECT_EQ(deaths, 2);
        EXPECT_TRUE(map.insert("c", std::make_unique<Probe>(&deaths)));
    }
    EXPECT_EQ(deaths, 4) << "the map's destruction disposes of what is left";
}

// Bucket 0, 1, 2, 3, 0, 1, ... for count keys.
std::vector<uint64_t> roundRobin(std::size_t count)
{
    std::vector<uint64_t> buckets;
    for (std::size_t i = 0; i < count; ++i)
        buckets.push_back(i % 4);
    return buckets;
}

struct GrowthCase
{
    const char *name;
    std::vector<uint64_t> bucketOfEachKey; // in a 4-bucket table
    // The number of insertions that fit in 4 buckets; the one after it must grow the table.
    std::size_t entriesBeforeGrowth;
};

TEST(ConcurrentHashMap, GrowsFourfoldOnlyWhenABucketIsFullAndEveryPoolIsEmpty)
{
    const GrowthCase cases[] = {
        {"one bucket: its inline slots and every node", std::vector<uint64_t>(oneBucketLimit(4) + 1, 2),
         oneBucketLimit(4)},
        {"spread: every inline slot and every node", roundRobin(kNewMapLimit + 1), kNewMapLimit},
    };
    for (const GrowthCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::map<uint64_t, std::vector<std::string>> pool;
        std::map<uint64_t, std::size_t> used;
        // Prepares enough keys for the case that sends all of them to one bucket; the spread case
        // draws fewer from each.
        for (uint64_t b = 0; b < 4; ++b)
            pool[b] = keysInBucket(b, oneBucketLimit(4) + 1);
        TextMap map;
        std::vector<std::string> inserted;
        for (uint64_t b : c.bucketOfEachKey) {
            // Checked before the insertion, so even the last pass, with entriesBeforeGrowth
            // entries present, still sees 4 buckets. The step to 16 is checked after the loop.
            EXPECT_EQ(map.bucketCount(), inserted.size() < c.entriesBeforeGrowth + 1 ? 4u : 16u);
            inserted.push_back(pool[b][used[b]++]);
            // The value is the key's position counted from 1, which the lookups after the growth
            // compare with i + 1.
            ASSERT_TRUE(map.insert(inserted.back().c_str(), static_cast<int>(inserted.size())));
        }
        EXPECT_EQ(inserted.size(), c.entriesBeforeGrowth + 1);
        EXPECT_EQ(map.bucketCount(), 16u) << "the insertion past the threshold grew the map";
        for (std::size_t i = 0; i < inserted.size(); ++i) {
            int value = 0;
            ASSERT_TRUE(map.find(inserted[i].c_str(), value)) << inserted[i];
            EXPECT_EQ(value, static_cast<int>(i + 1));
        }
    }
}

// Multiples of 16 have four zero low bits, so masks 3 and 15 both send them to bucket 0 and the
// first growth does not relieve it. Mask 63 finally tells them apart: 16, 32 and 48 go to buckets
// of their own, and 64 returns to bucket 0.
TEST(ConcurrentHashMap, AlignedAddressesShareBucketZeroUntilTheMaskReachesTheirBits)
{
    constexpr uint64_t kFirst = oneBucketLimit(4), kSecond = oneBucketLimit(16);
    AddressMap map;
    for (uint64_t i = 1; i <= kFirst; ++i)
        ASSERT_TRUE(map.insert(i * 16, i));
    EXPECT_EQ(map.bucketCount(), 4u);
    ASSERT_TRUE(map.insert((kFirst + 1) * 16, kFirst + 1));
    EXPECT_EQ(map.bucketCount(), 16u) << "mask 15 still puts every multiple of 16 in bucket 0";
    for (uint64_t i = kFirst + 2; i <= kSecond; ++i)
        ASSERT_TRUE(map.insert(i * 16, i));
    EXPECT_EQ(map.bucketCount(), 16u) << "bucket 0 holds its inline slots and every node";
    ASSERT_TRUE(map.insert((kSecond + 1) * 16, kSecond + 1));
    EXPECT_EQ(map.bucketCount(), 64u);
    for (uint64_t i = 1; i <= kSecond + 1; ++i) {
        uint64_t value = 0;
        ASSERT_TRUE(map.find(i * 16, value));
        EXPECT_EQ(value, i);
    }
}

// Fails every allocation once armed.
struct FailingMemory
{
    // Shared by every map that uses this policy, so a test must clear it before it expects an
    // allocation to succeed.
    static inline bool failing = false;
    // Reports failure with a null pointer and does not throw; turning that into an exception is
    // left to the map. Deallocation ignores the flag, so memory can be given back while
    // allocations fail.
    static void *allocate(std::size_t size) noexcept { return failing ? nullptr : HeapMemory::allocate(size); }
    static void deallocate(void *block) noexcept { HeapMemory::deallocate(block); }
};

TEST(ConcurrentHashMap, FailedGrowthThrowsBadAllocationAndLeavesTheMapUsable)
{
    using Map = ConcurrentHashMap<IntegerKey, uint64_t, FailingMemory>;
    FailingMemory::failing = true;
    try {
        Map refused;
        ADD_FAILURE() << "a map without a table must not be made";
    } catch (const std::bad_alloc &error) {
        // The standard leaves the text of std::bad_alloc to the implementation, so this pins the
        // message of what the map throws, here and in the failed growth below.
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    FailingMemory::failing = false;

    constexpr uint64_t kFull = oneBucketLimit(4);
    Map map;
    for (uint64_t i = 1; i <= kFull; ++i)
        ASSERT_TRUE(map.insert(i * 16, i));
    FailingMemory::failing = true;
    try {
        map.insert((kFull + 1) * 16, kFull + 1);
        ADD_FAILURE() << "the growth cannot succeed";
    } catch (const std::bad_alloc &error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_EQ(map.size(), kFull);
    EXPECT_EQ(map.bucketCount(), 4u);
    uint64_t value = 0;
    EXPECT_FALSE(map.find((kFull + 1) * 16, value));
    // Memory is still failing, so the next insertion can succeed only without a growth. Key 16
    // sits in an inline slot; erasing it moves an overflow entry into that slot and frees the
    // entry's node.
    EXPECT_TRUE(map.erase(16, 16));
    EXPECT_TRUE(map.insert((kFull + 1) * 16, kFull + 1)) << "the node the erase freed takes the entry";
    FailingMemory::failing = false;
    // The map is full again with kFull entries, so this insertion needs the growth that failed
    // before. The earlier failure must not have left anything that prevents it.
    EXPECT_TRUE(map.insert((kFull + 2) * 16, kFull + 2));
    EXPECT_EQ(map.bucketCount(), 16u);
    // Starts at 2 because key 16 was erased.
    for (uint64_t i = 2; i <= kFull + 2; ++i)
        EXPECT_TRUE(map.find(i * 16, value)) << i;
}

// Walks from wherever the iterator stands to the end. It expects maps whose values are key / 16,
// and the multiset keeps repeated keys, so a caller's size check also catches an entry returned
// twice.
std::multiset<uint64_t> walkAll(const AddressMap &map, IZTGTableIterator &iterator)
{
    std::multiset<uint64_t> seen;
    uint64_t key = 0, value = 0;
    while (map.nextPair(key, value, iterator)) {
        EXPECT_EQ(value, key / 16);
        seen.insert(key);
    }
    return seen;
}

TEST(ConcurrentHashMap, WalkReturnsEveryEntryOnceAndEndsWithAClearedIterator)
{
    AddressMap map;
    std::multiset<uint64_t> expected;
    for (uint64_t i = 1; i <= 500; ++i) {
        // The added multiple of 4096 varies the higher bits without making two keys equal: 1 gives
        // 4112, 7 gives 112. Storing the key as its own value lets the walk check that pairs stay
        // together.
        map.insert(i * 16 + (i % 7) * 4096, i * 16 + (i % 7) * 4096);
        expected.insert(i * 16 + (i % 7) * 4096);
    }
    IZTGTableIterator iterator;
    std::multiset<uint64_t> seen;
    uint64_t key = 0, value = 0;
    while (map.nextPair(key, value, iterator)) {
        EXPECT_EQ(key, value);
        EXPECT_NE(iterator.heldState, nullptr);
        seen.insert(key);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(iterator, IZTGTableIterator()) << "the end clears every field";
    EXPECT_EQ(iterator.heldState, nullptr);
    ASSERT_TRUE(map.nextPair(key, value, iterator)) << "a cleared iterator starts again";
}

TEST(ConcurrentHashMap, WalkReturnsTheEntryThatAnEraseBehindTheCursorMovesIntoPlace)
{
    AddressMap map;
    // All in bucket 0: slots 16, 32, 48; overflow list 80 -> 64 (new nodes go in front).
    for (uint64_t i = 1; i <= 5; ++i)
        map.insert(i * 16, i);
    IZTGTableIterator iterator;
    uint64_t key = 0, value = 0;
    ASSERT_TRUE(map.nextPair(key, value, iterator));
    ASSERT_EQ(key, 16u);
    // The cursor has already passed slot 0. Stepping back before the erase makes the walk look at
    // that slot again, where 80 has moved in; otherwise it would continue with 32 and miss 80.
    AddressMap::backUpCursor(iterator);
    ASSERT_TRUE(map.erase(16, 16));
    std::vector<uint64_t> rest;
    while (map.nextPair(key, value, iterator))
        rest.push_back(key);
    EXPECT_EQ(rest, (std::vector<uint64_t>{80, 32, 48, 64})) << "the head node took slot 0";

    // Erasing every entry as it is returned empties the map and visits each once.
    std::vector<uint64_t> erased;
    // The finished walk cleared the iterator, so this one starts from the beginning. Erasures
    // shift entries as it goes, which is why the keys are sorted before the comparison.
    while (map.nextPair(key, value, iterator)) {
        erased.push_back(key);
        AddressMap::backUpCursor(iterator);
        ASSERT_TRUE(map.erase(key, key));
    }
    std::sort(erased.begin(), erased.end());
    EXPECT_EQ(erased, (std::vector<uint64_t>{32, 48, 64, 80}));
    EXPECT_EQ(map.size(), 0u);
}

TEST(ConcurrentHashMap, WalkCarriesOnInTheGrownTableWithoutMissingAnEntry)
{
    // Held by pointer so that the map can be destroyed while an iterator copy is still alive.
    auto map = std::make_unique<AddressMap>();
    std::set<uint64_t> original;
    for (uint64_t i = 1; i <= 200; ++i) {
        map->insert(i * 48, i * 3);
        original.insert(i * 48);
    }
    const uint64_t bucketsBefore = map->bucketCount();
    IZTGTableIterator iterator;
    std::multiset<uint64_t> seen;
    uint64_t key = 0, value = 0;
    for (int step = 0; step < 60 && map->nextPair(key, value, iterator); ++step)
        seen.insert(key);
    IZTGTableIterator copy = iterator; // holds the table that is about to be retired
    for (uint64_t i = 201; i <= 3000; ++i)
        map->insert(i * 48, i * 3);
    ASSERT_GT(map->bucketCount(), bucketsBefore) << "the test needs a growth in mid-walk";
    // Keys added after the pause may turn up here as well, so the checks below look only at the
    // 200 that were present when the walk began.
    while (map->nextPair(key, value, iterator)) {
        EXPECT_EQ(value, key / 16);
        seen.insert(key);
    }
    for (uint64_t k : original)
        EXPECT_GE(seen.count(k), 1u) << k;
    std::size_t duplicates = 0;
    for (uint64_t k : original)
        duplicates += seen.count(k) - 1;
    EXPECT_LE(duplicates, 3u * 16) << "only the bucket under the cursor may come twice";
    map.reset();
    EXPECT_NE(copy.heldState, nullptr) << "a copy keeps the retired table alive past the map";
}

TEST(ConcurrentHashMap, ResetIteratorStartsTheWalkAgain)
{
    AddressMap map;
    for (uint64_t i = 1; i <= 40; ++i)
        map.insert(i * 16 * 3, i * 3);
    IZTGTableIterator iterator;
    uint64_t key = 0, value = 0;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(map.nextPair(key, value, iterator));
    // Ten entries were already returned; the full 40 afterwards show that the reset drops the
    // position. The values are i * 3 because walkAll expects key / 16.
    iterator.reset();
    EXPECT_EQ(walkAll(map, iterator).size(), 40u);
}

// Two nested locks need two unlocks, and the third unlock returns false because the caller no
// longer holds the lock.
TEST(ConcurrentHashMap, TableLockIsReentrantAndOnlyItsHolderUnlocksIt)
{
    TextMap map;
    map.insert("a", 1);
    EXPECT_FALSE(map.unlockAll()) << "nobody holds it";
    map.lockAll();
    map.lockAll();
    int value = 0;
    EXPECT_TRUE(map.find("a", value)) << "readers go on under the table lock";
    EXPECT_TRUE(map.unlockAll());
    EXPECT_TRUE(map.unlockAll());
    EXPECT_FALSE(map.unlockAll());
    EXPECT_TRUE(map.insert("b", 2)) << "writers go on once it is released";
}

TEST(ConcurrentHashMap, RefreshCycleKeepsOnlyTheEntriesWrittenSinceMarkAllStale)
{
    AddressMap map;
    // 16-aligned keys crowd bucket 0, so inline slots and overflow nodes both take part.
    for (uint64_t i = 1; i <= 60; ++i)
        map.insert(i * 16, i);
    map.purgeStale([](uint64_t, uint64_t) { ADD_FAILURE() << "no cycle is pending"; });
    EXPECT_EQ(map.size(), 60u);

    map.markAllStale();
    map.markAllStale(); // a second mark before the purge changes nothing
    std::set<uint64_t> kept;
    for (uint64_t i = 1; i <= 60; ++i) {
        // Rewrites the 20 multiples of 3 plus 56, 58 and 59, so 23 entries are kept; the new key
        // 61 * 16 makes 24. Of 61 entries the purge must then remove 37.
        if (i % 3 == 0 || i > 55) {
            EXPECT_FALSE(map.insertOrAssign(i * 16, i * 100)) << "replaced, and marked present";
            kept.insert(i * 16);
        }
    }
    EXPECT_TRUE(map.insertOrAssign(61 * 16, 6100u)) << "added, and marked present";
    kept.insert(61 * 16);
    // Key 16 was not rewritten in this cycle, and the refusal leaves it stale. The purge removes
    // it, which is why the same insertion succeeds at the end of the test.
    EXPECT_FALSE(map.insert(1 * 16, 1u)) << "a refused insert marks nothing";

    std::set<uint64_t> purged;
    map.purgeStale([&](uint64_t key, uint64_t value) {
        // Rewritten entries hold i * 100, so a value of key / 16 shows that the purge hands over
        // an entry left from before the mark. The insertion below it fails if a key is reported
        // twice.
        EXPECT_EQ(value, key / 16);
        EXPECT_TRUE(purged.insert(key).second);
    });
    EXPECT_FALSE(map.purgePending());
    EXPECT_EQ(purged.size(), 61u - kept.size());
    EXPECT_EQ(map.size(), kept.size());
    IZTGTableIterator iterator;
    std::set<uint64_t> left;
    uint64_t key = 0, value = 0;
    while (map.nextPair(key, value, iterator))
        left.insert(key);
    EXPECT_EQ(left, kept);
    for (uint64_t k : purged)
        EXPECT_EQ(kept.count(k), 0u);
    EXPECT_TRUE(map.insert(1 * 16, 1u)) << "the freed nodes and slots are usable again";
}

} // namespace
} // namespace ztg
