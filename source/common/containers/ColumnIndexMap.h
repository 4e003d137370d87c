#pragma once
// ColumnIndexMap<Cells>: one column index of a table (or of a column combination), from
// row id to the cell value record of that row's cell, walked by the table searches.
//
// Cells is the tables' value policy for their records:
//   using Record;
//   static uint64_t indexKey (const Record &);
//   static const Record *child (const Record &, std::size_t i);   // of a multi-column record
//   static bool matchesCondition (const Record &, int op, const void *value, const void *upper);
//   static void deleteCellValue (Record *);                       // children first, then it
// The index owns its records and deletes them with deleteCellValue, after the bucket is
// released.
//
// Walks return a Hit: a copy of the matching row id and the address of the record seen
// (an identity for eraseStale, never to be read: the record may be gone by then), and
// leave the iterator after that entry; at the end they clear the iterator. The match
// tests run under the bucket's read hold, so matchesCondition must not touch the index.
// Threads: written on the thread that writes the table's rows, walked from any thread.
#include "IZTGTableIterator.h"
#include "common/ConcurrentHashMap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ztg {

template <class Cells>
class ColumnIndexMap
{
public:
    using Record = typename Cells::Record;

    struct RecordDeleter
    {
        void operator()(Record *record) const noexcept { Cells::deleteCellValue(record); }
    };
    using RecordPtr = std::unique_ptr<Record, RecordDeleter>;

    struct Hit
    {
        std::string rowId;
        const Record *record = nullptr;
    };

    // Operators of the searches (the tables' relational operators) that the walks test
    // themselves; the others go to matchesCondition.
    static constexpr int kEqualTo = 0;
    static constexpr int kNotEqualTo = 1;
    // Modes of a multi-column walk with operators.
    static constexpr int kAllConditions = 0;
    static constexpr int kAnyCondition = 1;

    static uint64_t hashKey(const char *rowId) noexcept { return Map::hashKey(rowId); }

    std::size_t size() const noexcept { return m_entries.size(); }

    /// The first fill: false, with the record left to the caller, when the id is present.
    bool insert(const char *rowId, RecordPtr &&record) { return m_entries.insert(rowId, std::move(record)); }

    /// Adds (true) or replaces (false, the previous record deleted) the row's record.
    bool insertOrAssign(const char *rowId, RecordPtr record)
    {
        return m_entries.insertOrAssign(rowId, std::move(record));
    }

    /// Removes the row's entry and deletes its record; false when absent.
    bool erase(uint64_t hash, const char *rowId) { return m_entries.erase(hash, rowId); }

    /// For a hit whose row the store no longer has: erases the entry only while it still
    /// holds the record the walk saw, and then backs the iterator up so that the entry
    /// moved into its place is still walked. False when the entry changed or went.
    bool eraseStale(const Hit &hit, IZTGTableIterator &iterator)
    {
        const bool erased = m_entries.eraseIf(
            hashKey(hit.rowId.c_str()), hit.rowId.c_str(),
            [&](const RecordPtr &record) { return record.get() == hit.record; }, [](const char *, RecordPtr &&) {});
        if (erased)
            Map::backUpCursor(iterator);
        return erased;
    }

    /// The next entry whose record's index key is key.
    bool nextIndexEntry(uint64_t key, Hit &hit, IZTGTableIterator &iterator) const
    {
        return nextEntryWhere(hit, iterator, [key](const Record &record) { return Cells::indexKey(record) == key; });
    }

    /// EqualTo: the next entry whose index key is one of keys[0 .. count - 1]; NotEqualTo:
    /// one whose key is none of them. Any other operator, or a count below 1, matches none.
    bool nextIndexEntryIn(int op, int count, const uint64_t *keys, Hit &hit, IZTGTableIterator &iterator) const
    {
        if (count < 1 || (op != kEqualTo && op != kNotEqualTo))
            return endWalk(iterator);
        return nextEntryWhere(hit, iterator, [=](const Record &record) {
            const uint64_t key = Cells::indexKey(record);
            bool listed = false;
            for (int i = 0; i < count && !listed; ++i)
                listed = keys[i] == key;
            return listed == (op == kEqualTo);
        });
    }

    /// The next entry whose record satisfies matchesCondition (op, value, upper); upper is
    /// given for Between and null otherwise.
    bool nextIndexEntryMatching(Hit &hit, IZTGTableIterator &iterator, int op, const void *value,
                                const void *upper) const
    {
        return nextEntryWhere(hit, iterator, [=](const Record &record) {
            return Cells::matchesCondition(record, op, value, upper);
        });
    }

    /// Multi-column index. With operators: condition i is matchesCondition (child i, ops[i],
    /// values[i], null); mode all needs every one, mode any one of them; another mode or a
    /// count below 1 matches none. Without operators (null): the record's index key equals
    /// the composite key.
    bool nextIndexEntryMulti(const int *ops, int count, const void *const *values, uint64_t compositeKey, int mode,
                             Hit &hit, IZTGTableIterator &iterator) const
    {
        if (!ops)
            return nextIndexEntry(compositeKey, hit, iterator);
        if (count < 1 || (mode != kAllConditions && mode != kAnyCondition))
            return endWalk(iterator);
        return nextEntryWhere(hit, iterator, [=](const Record &record) {
            const bool wantAll = mode == kAllConditions;
            for (int i = 0; i < count; ++i) {
                const Record *child = Cells::child(record, static_cast<std::size_t>(i));
                const bool holds = child && Cells::matchesCondition(*child, ops[i], values[i], nullptr);
                if (holds != wantAll)
                    return holds; // all: the first false fails; any: the first true matches
            }
            return wantAll;
        });
    }

    /// The next entry whose record satisfies matches (const Record &), asked under the
    /// bucket's read hold.
    template <class Matches>
    bool nextEntryWhere(Hit &hit, IZTGTableIterator &iterator, Matches matches) const
    {
        return m_entries.nextMatching(iterator, [&](const char *rowId, const RecordPtr &record) {
            if (!record || !matches(*record))
                return false;
            hit.rowId = rowId;
            hit.record = record.get();
            return true;
        });
    }

private:
    using Map = ConcurrentHashMap<CStringKey, RecordPtr>;

    // A walk that can match nothing: ends at once, leaving the iterator cleared.
    static bool endWalk(IZTGTableIterator &iterator)
    {
        iterator = IZTGTableIterator(); // drops the table it held
        return false;
    }

    Map m_entries;
};

} // namespace ztg
