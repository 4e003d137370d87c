#pragma once
// TableIndexes<Store>: the column indexes of one table, by name (a column id, or for a
// group the column ids each followed by "|"), built on the first search that needs one
// and kept until the table ends.
//
// An index is built under the row store's table-wide lock, so no row changes during the
// walk, and only then published; each publication bumps the generation. A row operation
// reads the generation before it updates the indexes and, when it has changed by the time
// the store has changed, updates them again: a row written while an index was being built
// is never missed.
// Threads: searches from any thread, upkeep from the thread that writes the rows.
#include "IZTGTableIterator.h"
#include "common/ConcurrentHashMap.h"
#include "tables/search/TableCells.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ztg {

template <class Store>
class TableIndexes
{
public:
    static constexpr char kGroupSeparator = '|';

    explicit TableIndexes(Store &store) : m_store(store) {}

    uint64_t generation() const noexcept { return m_generation.load(std::memory_order_seq_cst); }

    /// Every built index takes a fresh record of the row under its id.
    void putRow(const char *rowId, IZTGRow &row)
    {
        forEachIndex([&](ColumnIndex &index) { index.entries.insertOrAssign(rowId, index.recordOf(row)); });
    }

    /// Every built index forgets the id.
    void eraseRow(const char *rowId)
    {
        const uint64_t hash = TableColumnIndexMap::hashKey(rowId);
        forEachIndex([&](ColumnIndex &index) { index.entries.erase(hash, rowId); });
    }

    /// The index of that name, built over the columns when it does not exist yet.
    ColumnIndex &indexFor(const std::string &name, const std::vector<IndexedColumn> &columns, bool group)
    {
        ColumnIndex *found = nullptr;
        if (m_indexes.find(name.c_str(), found))
            return *found;
        TableLock lock(m_store);
        if (m_indexes.find(name.c_str(), found)) // built by another thread while we waited
            return *found;
        auto index = std::make_unique<ColumnIndex>(columns, group);
        fill(*index);
        found = index.get();
        m_indexes.insert(name.c_str(), std::move(index)); // the lock keeps other builders out
        m_generation.fetch_add(1, std::memory_order_seq_cst);
        return *found;
    }

private:
    class TableLock
    {
    public:
        explicit TableLock(Store &store) : m_store(store) { m_store.lockAll(); }
        ~TableLock() { m_store.unlockAll(); }
        TableLock(const TableLock &) = delete;
        TableLock &operator=(const TableLock &) = delete;

    private:
        Store &m_store;
    };

    void fill(ColumnIndex &index)
    {
        IZTGTableIterator cursor;
        std::string rowId;
        typename Store::RowRef row;
        while (m_store.nextWithKey(rowId, row, cursor))
            index.entries.insert(rowId.c_str(), index.recordOf(*row));
    }

    template <class Visit>
    void forEachIndex(Visit visit)
    {
        // No index was ever published (indexes are never dropped): nothing to walk. A
        // publication racing with a row operation is caught by the generation re-check.
        if (generation() == 0)
            return;
        IZTGTableIterator cursor;
        std::string name;
        ColumnIndex *index = nullptr;
        while (m_indexes.nextPair(name, index, cursor))
            visit(*index);
    }

    Store &m_store;
    ConcurrentHashMap<CStringKey, std::unique_ptr<ColumnIndex>> m_indexes;
    std::atomic<uint64_t> m_generation{0};
};

} // namespace ztg
