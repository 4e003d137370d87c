#include "common/containers/ColumnIndexDirectory.h"
#include "common/containers/ColumnIndexMap.h"
#include "common/containers/InstrumentsMap.h"
#include "common/containers/KeySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ztg {
namespace {

// A cell record as the tables make them: an index key and, for a multi-column index, one
// child per column. Deletions are counted.
struct Cell
{
    uint64_t key = 0;
    std::vector<std::unique_ptr<Cell>> children;
};

// Shared by the tests that use cells, so a test that checks it sets it to 0 first.
int g_deletedCells = 0;

// GreaterThan (2) on the key; anything else compares keys for equality.
struct Cells
{
    using Record = Cell;
    static uint64_t indexKey(const Cell &cell) { return cell.key; }
    static const Cell *child(const Cell &cell, std::size_t i)
    {
        // A column beyond the children gives null, not an out-of-range read.
        return i < cell.children.size() ? cell.children[i].get() : nullptr;
    }
    static bool matchesCondition(const Cell &cell, int op, const void *value, const void *)
    {
        const uint64_t wanted = *static_cast<const uint64_t *>(value);
        return op == 2 ? cell.key > wanted : cell.key == wanted;
    }
    // The owning pointers dispose of a cell through this function, so the count includes records
    // that never got into an index.
    static void deleteCellValue(Cell *cell)
    {
        ++g_deletedCells;
        delete cell;
    }
};

using Index = ColumnIndexMap<Cells>;

Index::RecordPtr cell(uint64_t key, std::vector<uint64_t> children = {})
{
    Index::RecordPtr record(new Cell{key, {}});
    for (uint64_t child : children)
        record->children.push_back(std::make_unique<Cell>(Cell{child, {}}));
    return record;
}

// Runs a walk to its end and returns the row ids sorted, because the order of the entries depends
// on their hashes.
template <class Step>
std::vector<std::string> walk(Step step)
{
    std::vector<std::string> ids;
    IZTGTableIterator cursor;
    Index::Hit hit;
    while (step(hit, cursor))
        ids.push_back(hit.rowId);
    // An unfinished walk may hold on to the table's state through the cursor; the step that
    // returns false has to let it go.
    EXPECT_EQ(cursor.heldState, nullptr) << "a finished walk holds no table";
    std::sort(ids.begin(), ids.end());
    return ids;
}

using Ids = std::vector<std::string>;

TEST(ColumnIndexMap, InWalksMatchByOperatorAndKeyList)
{
    Index index;
    index.insert("r1", cell(5));
    index.insert("r2", cell(6));
    index.insert("r3", cell(7));
    index.insert("r4", cell(7));
    // Two keys, one of them shared by two rows: EqualTo means equal to any of them, and NotEqualTo
    // means different from all of them.
    const uint64_t keys[] = {5, 7};
    const struct
    {
        int op, count;
        Ids expected;
    } cases[] = {
        {0, 2, {"r1", "r3", "r4"}}, // EqualTo
        {1, 2, {"r2"}},             // NotEqualTo
        {2, 2, {}},                 // another operator: never
        {1, 0, {}},                 // no keys: never
        {0, 0, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(walk([&](Index::Hit &hit, IZTGTableIterator &it) {
                      return index.nextIndexEntryIn(c.op, c.count, keys, hit, it);
                  }),
                  c.expected)
            << "operator " << c.op << ", count " << c.count;
    }
    EXPECT_EQ(walk([&](Index::Hit &hit, IZTGTableIterator &it) { return index.nextIndexEntry(7, hit, it); }),
              (Ids{"r3", "r4"}));
    const uint64_t six = 6;
    // Here the operator goes to the policy's matchesCondition, so 2 works as greater-than: the
    // keys above 6 are those of r3 and r4. The key list walk above rejects the same operator.
    EXPECT_EQ(walk([&](Index::Hit &hit, IZTGTableIterator &it) {
                  return index.nextIndexEntryMatching(hit, it, 2, &six, nullptr);
              }),
              (Ids{"r3", "r4"}));
}

TEST(ColumnIndexMap, MultiColumnWalksCombineTheChildConditionsByMode)
{
    Index index;
    // The record's own key 99 serves as the composite key, and the children 1, 2 and 3 are the
    // separate columns.
    index.insert("row", cell(99, {1, 2, 3}));
    const int ops[] = {0, 0, 0};
    const uint64_t v0 = 9, v1 = 9, v2 = 3;
    const void *values[] = {&v0, &v1, &v2}; // only the third condition holds
    auto multi = [&](const int *operators, int mode, uint64_t composite) {
        return walk([&](Index::Hit &hit, IZTGTableIterator &it) {
            return index.nextIndexEntryMulti(operators, 3, values, composite, mode, hit, it);
        });
    };
    EXPECT_EQ(multi(ops, 1, 0), Ids{"row"}) << "any";
    EXPECT_EQ(multi(ops, 0, 0), Ids{}) << "all";
    EXPECT_EQ(multi(ops, 2, 0), Ids{}) << "no such mode";
    // Without operators the walk compares the composite key with the record's own key and ignores
    // the mode, so even the unknown mode 7 finds the row.
    EXPECT_EQ(multi(nullptr, 7, 99), Ids{"row"}) << "composite key";
    EXPECT_EQ(multi(nullptr, 0, 98), Ids{});
}

TEST(ColumnIndexMap, InsertOrAssignDeletesTheReplacedRecordOnce)
{
    g_deletedCells = 0;
    {
        Index index;
        EXPECT_TRUE(index.insertOrAssign("r", cell(1)));
        // False means an existing record was replaced, not that the call failed. The old record is
        // deleted at that moment.
        EXPECT_FALSE(index.insertOrAssign("r", cell(2)));
        EXPECT_EQ(g_deletedCells, 1);
        Index::RecordPtr refused = cell(3);
        // std::move only offers the record. insert takes it over on success, so after a refusal
        // the pointer still owns it.
        EXPECT_FALSE(index.insert("r", std::move(refused)));
        ASSERT_TRUE(refused) << "a refused record stays with the caller";
        EXPECT_EQ(g_deletedCells, 1);
        EXPECT_FALSE(index.erase(Index::hashKey("x"), "x"));
        EXPECT_TRUE(index.erase(Index::hashKey("r"), "r"));
        EXPECT_EQ(g_deletedCells, 2);
        index.insert("s", cell(4));
    }
    // The four are the replaced record, the erased one, and the two named below, which go when the
    // scope ends.
    EXPECT_EQ(g_deletedCells, 4) << "the refused record and the one left in the index";
}

// Row ids whose hash falls into one bucket of a new (4-bucket) index.
Ids idsInOneBucket(std::size_t count)
{
    Ids ids;
    for (int n = 0; ids.size() < count; ++n) {
        std::string id = "row-" + std::to_string(n);
        // The low two bits of the hash choose among four buckets. Keeping only ids that land in
        // bucket 1 forces the entries into one chain.
        if ((hashText(id.c_str()) & 3) == 1)
            ids.push_back(id);
    }
    return ids;
}

TEST(ColumnIndexMap, ErasingStaleHitsDuringAWalkSkipsNoEntryMovedIntoTheirPlace)
{
    Index index;
    const Ids ids = idsInOneBucket(6); // three inline slots and three overflow nodes
    for (const std::string &id : ids)
        index.insert(id.c_str(), cell(1));
    Ids erased;
    IZTGTableIterator cursor;
    Index::Hit hit;
    while (index.nextIndexEntry(1, hit, cursor)) {
        // Erasing may move another entry into the freed place. The cursor is passed along so that
        // the next step looks at that place again and does not skip the entry.
        EXPECT_TRUE(index.eraseStale(hit, cursor));
        erased.push_back(hit.rowId);
    }
    std::sort(erased.begin(), erased.end());
    Ids expected = ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(erased, expected);
    EXPECT_EQ(index.size(), 0u);
}

TEST(ColumnIndexMap, AStaleHitWhoseEntryWasRewrittenIsNotErased)
{
    Index index;
    index.insert("r", cell(1));
    IZTGTableIterator cursor;
    Index::Hit hit;
    ASSERT_TRUE(index.nextIndexEntry(1, hit, cursor));
    // The new record has the same id and key as the old one, so comparing those would not be
    // enough: eraseStale must notice that the entry itself was written again.
    index.insertOrAssign("r", cell(1)); // the row came back meanwhile
    EXPECT_FALSE(index.eraseStale(hit, cursor));
    EXPECT_EQ(index.size(), 1u);
    EXPECT_FALSE(index.nextIndexEntry(1, hit, cursor)) << "the walk goes on after the entry";
}

TEST(KeySet, APresentKeyIsRefusedAndLeavesOneEntry)
{
    KeySet pending;
    EXPECT_TRUE(pending.insert("request-1", std::string()));
    // The return value tells the caller whether the key was new, and a refused insert does not add
    // a second entry.
    EXPECT_FALSE(pending.insert("request-1", std::string()));
    EXPECT_EQ(pending.size(), 1u);
    KeySet names;
    names.insert("EUR/USD", std::string("1"));
    std::string offerId;
    // The stored text is copied into offerId, so it can still be used after the key is erased.
    ASSERT_TRUE(names.find("EUR/USD", offerId));
    EXPECT_EQ(offerId, "1");
    EXPECT_TRUE(names.erase(KeySet::hashKey("EUR/USD"), "EUR/USD"));
}

TEST(ColumnIndexDirectory, HoldsOneIndexPerColumnAndDestroysThem)
{
    g_deletedCells = 0;
    {
        ColumnIndexDirectory<Cells> directory;
        auto built = std::make_unique<Index>();
        built->insert("r", cell(1));
        EXPECT_TRUE(directory.insert("OfferID", std::move(built)));
        auto late = std::make_unique<Index>();
        // If two threads build the same column's index, the first one inserted stays. The loser
        // keeps its own, as the check below shows, and can drop it.
        EXPECT_FALSE(directory.insert("OfferID", std::move(late))) << "another thread built it first";
        EXPECT_TRUE(late);
        Index *found = nullptr;
        ASSERT_TRUE(directory.find("OfferID", found));
        EXPECT_EQ(found->size(), 1u);
    }
    // Destroying the directory destroys its index, which in turn deletes the one cell through the
    // policy.
    EXPECT_EQ(g_deletedCells, 1);
}

struct Entry
{
    std::string name;
};
int g_deletedEntries = 0;
struct Entries
{
    using Entry = ztg::Entry;
    // The map must delete through this function; a plain delete would leave the count at 0.
    static void deleteInstrumentEntry(Entry *entry)
    {
        ++g_deletedEntries;
        delete entry;
    }
};

TEST(InstrumentsMap, DisposesOfItsEntriesWithTheTablesPolicy)
{
    {
        InstrumentsMap<Entries> instruments;
        instruments.insert("1", std::unique_ptr<Entry, InstrumentEntryDeleter<Entries>>(new Entry{"EUR/USD"}));
        Entry *found = nullptr;
        // The map lends a pointer and keeps ownership, so found is valid only while the map holds
        // the entry.
        ASSERT_TRUE(instruments.find("1", found));
        EXPECT_EQ(found->name, "EUR/USD");
    }
    EXPECT_EQ(g_deletedEntries, 1);
}

} // namespace
} // namespace ztg
