#pragma once
// RowStore<Row, Insertion>: the rows of one table by row id (the text of its key column,
// copied by the store), holding one reference per row, with the table's row events.
//
// Insertion is the store's policy for an id that is present: ReplacingInsertion (six
// tables) replaces the row and fires changed; AddOnlyInsertion (the summary table) refuses
// it: nothing stored, nothing fired, no present mark ever.
//
// References: writes take over the caller's reference (insertRow always takes it: a row
// the store refuses is released); reads return a reference for the caller.
// Events: added, changed, deleted and eachRow fire on the calling thread with no bucket
// held. An exception from a handler reaches the caller; the change is made, and the
// references and the count are as if the handler had returned. The count includes an
// added row only once its added handlers have run.
// Threads: reads from any thread; writes from the threads that apply the table's answers
// and updates. Between findLocked and replaceLocked (or the drop of the held row) the
// caller holds the entry's bucket for writing and must not wait for another thread that
// may need it. While lockAll is held every write waits, on the holder's thread too.
// Destruction releases every row and fires no deleted event; no other thread may use the
// store then.
#include "IZTGRow.h"
#include "IZTGTableIterator.h"
#include "common/ConcurrentHashMap.h"
#include "common/Ref.h"
#include "common/containers/RowStoreEvents.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace ztg {

struct ReplacingInsertion
{
    static constexpr bool kReplacesPresentRow = true;
};

struct AddOnlyInsertion
{
    static constexpr bool kReplacesPresentRow = false;
};

template <class Row, class Insertion = ReplacingInsertion>
class RowStore
{
    static_assert(std::is_base_of_v<IZTGRow, Row>);
    using Map = ConcurrentHashMap<CStringKey, Ref<Row>>;

public:
    using RowRef = Ref<Row>;

    /// The entry a successful findLocked found, its bucket held until replaceLocked
    /// consumes it or it is dropped. Belongs to the finding thread.
    class HeldRow
    {
    public:
        explicit operator bool() const noexcept { return static_cast<bool>(m_entry); }

    private:
        friend class RowStore;
        explicit HeldRow(typename Map::HeldEntry &&entry) noexcept : m_entry(std::move(entry)) {}
        typename Map::HeldEntry m_entry;
    };

    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    static uint64_t hashKey(const char *rowId) noexcept { return Map::hashKey(rowId); }

    RowStoreEvents &events() noexcept { return m_events; }

    /// Number of rows (exact when no other thread writes).
    std::size_t size() const noexcept { return m_rows.size(); }

    bool find(const char *rowId, RowRef &row) const { return m_rows.find(rowId, row); }

    /// The n-th row in walk order, counting from 1; false for 0 and beyond the last.
    bool getNth(std::size_t n, RowRef &row) const
    {
        if (n == 0)
            return false;
        IZTGTableIterator cursor;
        std::size_t seen = 0;
        return m_rows.nextMatching(cursor, [&](const char *, const RowRef &entry) {
            if (++seen != n)
                return false;
            row = entry;
            return true;
        });
    }

    /// The next row of a walk; false at the end (the iterator is cleared).
    bool next(RowRef &row, IZTGTableIterator &iterator) const
    {
        return m_rows.nextMatching(iterator, [&](const char *, const RowRef &entry) {
            row = entry;
            return true;
        });
    }

    /// The next row of a walk with a copy of its id.
    bool nextWithKey(std::string &rowId, RowRef &row, IZTGTableIterator &iterator) const
    {
        return m_rows.nextPair(rowId, row, iterator);
    }

    /// Fires eachRow for every row, one walk step at a time, with no bucket held; walks
    /// nothing unless the receiver list holds an each-row connection.
    void forEach()
    {
        if (!m_events.receivers.contains(m_events.eachRow))
            return;
        IZTGTableIterator cursor;
        std::string rowId;
        RowRef row;
        while (nextWithKey(rowId, row, cursor))
            m_events.eachRow.fire(rowId.c_str(), row.get());
    }

    /// Adds the row (true, added fired) or, by the insertion policy, replaces the present
    /// one (false, changed fired with the previous row) or refuses it (false, nothing
    /// fired, the row released). Marks the entry present during a refresh cycle.
    bool insertRow(const char *rowId, RowRef row)
    {
        const RowRef announced = row;
        auto fireAdded = [&] { m_events.added.fire(rowId, announced.get()); };
        if constexpr (Insertion::kReplacesPresentRow) {
            RowRef previous;
            if (m_rows.insertOrAssign(rowId, std::move(row), &previous, fireAdded))
                return true;
            m_events.changed.fire(rowId, announced.get(), previous.get());
            return false;
        } else {
            return m_rows.insert(rowId, std::move(row), fireAdded);
        }
    }

    /// Finds the row under a write hold, with a reference for the caller, and keeps the
    /// hold in the returned object when found (false: nothing held, row untouched).
    HeldRow findLocked(const char *rowId, RowRef &row)
    {
        typename Map::HeldEntry entry = m_rows.findLocked(rowId);
        if (entry)
            row = entry.value();
        return HeldRow(std::move(entry));
    }

    /// Completes a successful findLocked: stores the row in the held entry (no present
    /// mark), releases the bucket and fires changed with the stored id. Does nothing but
    /// release the row when held found nothing.
    void replaceLocked(HeldRow &&held, RowRef row)
    {
        if (!held)
            return;
        const std::string rowId = held.m_entry.key();
        const RowRef announced = row;
        const RowRef previous = m_rows.replaceLocked(std::move(held.m_entry), std::move(row));
        m_events.changed.fire(rowId.c_str(), announced.get(), previous.get());
    }

    /// Removes the row of the id (hash is hashKey (rowId)) and fires deleted with the
    /// stored id while the store's reference still holds the row; false when absent.
    bool removeRow(uint64_t hash, const char *rowId)
    {
        return m_rows.eraseIf(
            hash, rowId, [](const RowRef &) { return true; },
            [this](const char *storedId, RowRef &&removed) { m_events.deleted.fire(storedId, removed.get()); });
    }

    /// Refresh cycle: markAllStale, insertRow of the refreshed rows, purgeStale, which
    /// removes (firing deleted) every row that no insertRow marked since.
    void markAllStale() noexcept { m_rows.markAllStale(); }
    void purgeStale()
    {
        m_rows.purgeStale([this](const char *rowId, RowRef &&removed) { m_events.deleted.fire(rowId, removed.get()); });
    }

    /// The table lock: every write waits until unlockAll, readers go on.
    void lockAll() { m_rows.lockAll(); }
    bool unlockAll() { return m_rows.unlockAll(); }

private:
    RowStoreEvents m_events; // destroyed after the rows
    Map m_rows;
};

} // namespace ztg
