#pragma once
// TGenericTable<I, RowClass, Insertion>: one of the seven tables. It keeps its rows (the
// library's RowClass objects) by the text of their column 0, tells its events processor
// and, through it, the host's listeners and event queues of every added, changed and
// deleted row, keeps its load status with its own listeners, answers the searches of
// IZTGTable through lazily built column indexes, and can be locked as a whole.
//
// Order of one row operation, on the writing thread, before it returns: the column
// indexes (before the store changes for an add or update), the row store's event, the
// processor (calculated columns and mask), the processor's event, then every connected
// listener and queue receiver in connection order; for a delete the indexes forget the
// row after the listeners.
//
// Locks, in the order they may be taken: the row-change mutex (held by the writer across
// each row operation, events included, and by lockTable; a search only tries it, before
// it erases an index entry whose row is gone, so a search never waits for it), the row
// store's table-wide lock and buckets, the index maps' buckets. The subscription mutex
// (TableSubscriptions) serialises connects and disconnects; events fire without it.
// Threads: rows are written by one thread at a time (the one that applies the login's
// answers and updates); everything else may be called from any thread.
#include "IZTGRequestFactory.h"
#include "IZTGTable.h"
#include "common/ThreadSafeAddRef.h"
#include "common/containers/RowStore.h"
#include "platform/Mutex.h"
#include "protocols/desk/ICommonTableManager.h"
#include "records/ColumnCollectionRegistry.h"
#include "tables/generic/TableEventQueues.h"
#include "tables/generic/TableStatusListenerList.h"
#include "tables/generic/TableSubscriptions.h"
#include "tables/processors/TableEventsProcessor.h"
#include "tables/search/TableIndexes.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace ztg {

template <class I, class RowClass, class Insertion = ReplacingInsertion>
class TGenericTable : public TThreadSafeAddRefImpl<I>
{
public:
    using R = typename I::RowInterface;
    using RowType = RowClass;
    using Store = RowStore<IZTGRow, Insertion>;
    static constexpr ZTGTableType kType = RowClass::kTableType;

    /// Makes a table's events processor (null for none).
    using ProcessorMaker = std::unique_ptr<TableEventsProcessor> (*)(IZTGTable &, ICommonTableManager *);

    explicit TGenericTable(ICommonTableManager *manager) : TGenericTable(manager, &TableEventsProcessor::create) {}

    // The generic reader.
    int size() override { return static_cast<int>(m_store.size()); }
    IZTGTableColumnCollection *getColumns() override { return m_columns.share(); }
    const void *getCell(int row, int column) override
    {
        const Ref<IZTGRow> found = rowAt(row);
        const Column *cellColumn = columnAt(column);
        return found && cellColumn ? cellColumn->getValue(found.get()) : nullptr;
    }
    bool isCellValid(int row, int column) override
    {
        const Ref<IZTGRow> found = rowAt(row);
        const Column *cellColumn = columnAt(column);
        return found && cellColumn && cellColumn->isValid(found.get());
    }
    ZTGTableType getType() override { return kType; }
    IZTGRow *getGenericRow(int row) override { return rowAt(row).detach(); }

    // Listeners and status.
    void subscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener) override
    {
        m_subscriptions.subscribeUpdate(type, listener);
    }
    void unsubscribeUpdate(ZTGTableUpdateType type, IZTGTableListener *listener) override
    {
        m_subscriptions.unsubscribeUpdate(type, listener);
    }
    void subscribeStatus(IZTGTableListener *listener) override { m_statusListeners.add(listener); }
    void unsubscribeStatus(IZTGTableListener *listener) override { m_statusListeners.remove(listener); }
    ZTGTableStatus getStatus() override { return m_status.load(std::memory_order_acquire); }
    void forEachRow(IZTGEachRowListener *listener) override
    {
        connectEachRowListener(listener);
        fireEachRow();
        disconnectEachRowListener(listener);
    }
    bool isCellChanged(int row, int column) override
    {
        const Ref<IZTGRow> found = rowAt(row);
        const Column *cellColumn = columnAt(column);
        return found && cellColumn && cellColumn->isChanged(found.get());
    }

    // Queues and the host's flag.
    IZTGUpdateEventQueue *createUpdateEventQueue(ZTGTableUpdateType type, bool copyRows) override
    {
        return m_queues.createUpdateEventQueue(type, copyRows);
    }
    void releaseUpdateEventQueue(IZTGUpdateEventQueue *queue) override { m_queues.releaseUpdateEventQueue(queue); }
    IZTGAllEventQueue *createAllEventQueue(bool copyRows) override { return m_queues.createAllEventQueue(copyRows); }
    void releaseAllEventQueue(IZTGAllEventQueue *queue) override { m_queues.releaseAllEventQueue(queue); }
    uint32_t isChangeNotificationSuppressed() override { return m_suppressed.load(std::memory_order_relaxed); }
    void setChangeNotificationSuppressed(uint32_t value) override { m_suppressed.store(value, std::memory_order_relaxed); }

    // Generic searches.
    bool getNextGenericRow(IZTGTableIterator &iterator, IZTGRow *&row) override
    {
        row = nullptr;
        Ref<IZTGRow> found;
        if (!m_store.next(found, iterator))
            return false;
        row = found.detach();
        return true;
    }

    bool getNextGenericRowByColumnValue(const char *columnID, const void *value, IZTGTableIterator &iterator,
                                        IZTGRow *&row) override
    {
        row = nullptr;
        IndexedColumn column{};
        if (!value || !findColumn(columnID, column))
            return false;
        ColumnIndex &index = m_indexes.indexFor(columnID, {column}, false);
        const uint64_t key = cellValueKey(column.type, value);
        return nextIndexedRow(index, iterator, row,
                              [&](const CellValue &record) { return record.key == key && holdsValue(record, value); });
    }

    bool getNextGenericRowByMultiColumnValues(int count, const char *const *columnIDs, const ZTGRelationalOperator *ops,
                                              const void *const *values, int mode, IZTGTableIterator &iterator,
                                              IZTGRow *&row) override
    {
        row = nullptr;
        if (count < 1 || count > m_columns->size() || !columnIDs || !values)
            return false;
        std::vector<IndexedColumn> columns(static_cast<std::size_t>(count));
        std::string name;
        for (int i = 0; i < count; ++i) {
            if (!findColumn(columnIDs[i], columns[i]))
                return false; // a column the table does not have matches nothing
            name.append(columnIDs[i]).push_back(TableIndexes<Store>::kGroupSeparator);
        }
        ColumnIndex &index = m_indexes.indexFor(name, columns, true);
        if (ops) {
            return nextIndexedRow(index, iterator, row, [&](const CellValue &record) {
                return partsSatisfy(record, count, ops, values, mode);
            });
        }
        const uint64_t key = compositeKey(columns, values);
        return nextIndexedRow(index, iterator, row, [&](const CellValue &record) {
            return record.key == key && partsHold(record, count, values);
        });
    }

    bool getNextGenericRowByColumnValues(const char *columnID, ZTGRelationalOperator op, int count,
                                         const void *const *values, IZTGTableIterator &iterator, IZTGRow *&row) override
    {
        row = nullptr;
        IndexedColumn column{};
        if (count < 1 || !values || (op != EqualTo && op != NotEqualTo) || !findColumn(columnID, column))
            return false;
        ColumnIndex &index = m_indexes.indexFor(columnID, {column}, false);
        std::vector<uint64_t> keys(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            keys[i] = cellValueKey(column.type, values[i]);
        return nextIndexedRow(index, iterator, row, [&](const CellValue &record) {
            bool listed = false;
            for (int i = 0; i < count && !listed; ++i)
                listed = record.key == keys[i] && holdsValue(record, values[i]);
            return listed == (op == EqualTo);
        });
    }

    bool getNextGenericRowByColumnCondition(const char *columnID, ZTGRelationalOperator op, const void *const *values,
                                            IZTGTableIterator &iterator, IZTGRow *&row) override
    {
        row = nullptr;
        IndexedColumn column{};
        if (!values || !findColumn(columnID, column))
            return false;
        ColumnIndex &index = m_indexes.indexFor(columnID, {column}, false);
        const void *value = values[0];
        const void *upper = op == Between ? values[1] : nullptr;
        return nextIndexedRow(index, iterator, row,
                              [&](const CellValue &record) { return matchesCondition(record, op, value, upper); });
    }

    // Typed forms: through the table's own generic operations.
    bool getNextRow(IZTGTableIterator &iterator, R *&row) override
    {
        return typed(row, [&](IZTGRow *&found) { return this->getNextGenericRow(iterator, found); });
    }
    bool getNextRowByColumnValue(const char *columnID, const void *value, IZTGTableIterator &iterator,
                                 R *&row) override
    {
        return typed(row, [&](IZTGRow *&found) {
            return this->getNextGenericRowByColumnValue(columnID, value, iterator, found);
        });
    }
    bool getNextRowByMultiColumnValues(int count, const char *const *columnIDs, const ZTGRelationalOperator *ops,
                                       const void *const *values, int mode, IZTGTableIterator &iterator,
                                       R *&row) override
    {
        return typed(row, [&](IZTGRow *&found) {
            return this->getNextGenericRowByMultiColumnValues(count, columnIDs, ops, values, mode, iterator, found);
        });
    }
    bool getNextRowByColumnValues(const char *columnID, ZTGRelationalOperator op, int count, const void *const *values,
                                  IZTGTableIterator &iterator, R *&row) override
    {
        return typed(row, [&](IZTGRow *&found) {
            return this->getNextGenericRowByColumnValues(columnID, op, count, values, iterator, found);
        });
    }
    bool getNextRowByColumnCondition(const char *columnID, ZTGRelationalOperator op, const void *const *values,
                                     IZTGTableIterator &iterator, R *&row) override
    {
        return typed(row, [&](IZTGRow *&found) {
            return this->getNextGenericRowByColumnCondition(columnID, op, values, iterator, found);
        });
    }
    R *getRow(int row) override { return asTyped(rowAt(row).detach()); }
    bool findRow(const char *rowID, R *&row) override
    {
        row = nullptr;
        Ref<IZTGRow> found;
        if (!rowID || !m_store.find(rowID, found))
            return false;
        row = asTyped(found.detach());
        return true;
    }

    // Operations of the table itself.
    virtual void fireEachRow() { m_store.forEach(); }
    /// Waits for the row operation under way, then keeps every other thread's row
    /// operations out until unlockTable (re-entrant for the holder), so a walk sees
    /// exactly size() rows. The holder may go on reading; it must not write rows.
    virtual void lockTable()
    {
        m_rowChangeMutex.lock();
        m_store.lockAll();
    }
    /// lockTable without waiting: false, with nothing held, while another thread holds the
    /// table or writes a row. What a writer of another table takes, so that it never
    /// waits against lockAllTables' order.
    bool tryLockTable()
    {
        if (!m_rowChangeMutex.try_lock())
            return false;
        m_store.lockAll();
        return true;
    }
    /// Undoes one lockTable of the calling thread; nothing for a thread that holds none.
    virtual void unlockTable()
    {
        if (m_store.unlockAll())
            m_rowChangeMutex.unlock();
    }
    /// Stores the status; Refreshed also lets the processor recompute what depends on the
    /// accounts' properties. Notifies no status listener: see notifyStatus.
    virtual void setStatus(ZTGTableStatus status)
    {
        m_status.store(status, std::memory_order_release);
        if (status == Refreshed && m_processor)
            m_processor->onAccountPropertiesChanged();
    }

    /// The request that refreshes the table (the per-account tables ask for their account).
    virtual IZTGRequest *createRefreshRequest(IZTGRequestFactory *factory)
    {
        return factory ? factory->createRefreshTableRequest(this->getType()) : nullptr;
    }

    /// Calls every status listener with the status (the callers of setStatus do).
    void notifyStatus(ZTGTableStatus status) { m_statusListeners.notifyStatus(status); }

    /// Sets Refreshing unless the table already is: of two threads that ask at once, one
    /// gets true. Tells no listener and stores through the plain status only.
    bool claimRefreshing()
    {
        ZTGTableStatus status = m_status.load(std::memory_order_acquire);
        do {
            if (status == Refreshing)
                return false;
        } while (!m_status.compare_exchange_weak(status, Refreshing, std::memory_order_acq_rel));
        return true;
    }

    /// A reload: every stored row is marked stale (a second mark before the purge does
    /// nothing); rows added again are present; purgeStaleRows removes the others, each
    /// with its deleted event.
    void markRowsStale() { m_store.markAllStale(); }
    void purgeStaleRows()
    {
        const std::lock_guard change(m_rowChangeMutex);
        m_store.purgeStale();
    }
    /// Switches the events processor (calculated columns and row events) off or on.
    void enableEventsProcessor(bool enabled) { setProcessorEnabled(enabled); }

    /// Adds the row (true, added fired) or replaces the row of its id (false, changed
    /// fired with the previous row). The summary table refuses a present id instead:
    /// false, nothing fired, the stored row stays and stays indexed.
    bool addRow(RowClass *row)
    {
        const char *key = keyOf(row);
        if (!key)
            return false;
        const std::lock_guard change(m_rowChangeMutex);
        const std::string rowId = key; // the store and the indexes keep copies; so does this
        const uint64_t generation = m_indexes.generation();
        m_indexes.putRow(rowId.c_str(), *row);
        const bool added = m_store.insertRow(rowId.c_str(), Ref<IZTGRow>::share(row));
        Ref<IZTGRow> stored;
        if (!added && !Insertion::kReplacesPresentRow && m_store.find(rowId.c_str(), stored))
            m_indexes.putRow(rowId.c_str(), *stored); // the refused row left its record
        else if (m_indexes.generation() != generation)
            m_indexes.putRow(rowId.c_str(), *row);
        return added;
    }

    /// Replaces the stored row of the row's id (changed fired); an unknown id does nothing.
    void updateRow(RowClass *row)
    {
        const char *key = keyOf(row);
        if (!key)
            return;
        const std::lock_guard change(m_rowChangeMutex);
        const std::string rowId = key;
        Ref<IZTGRow> previous;
        typename Store::HeldRow held = m_store.findLocked(rowId.c_str(), previous);
        if (!held)
            return;
        previous.reset();
        const uint64_t generation = m_indexes.generation();
        m_indexes.putRow(rowId.c_str(), *row);
        m_store.replaceLocked(std::move(held), Ref<IZTGRow>::share(row));
        if (m_indexes.generation() != generation)
            m_indexes.putRow(rowId.c_str(), *row);
    }

    /// Applies the row silently (calculated columns and mask against the stored row, no
    /// event), then removes it (deleted fired with this row); an unknown id does nothing.
    void removeRow(RowClass *row)
    {
        const char *key = keyOf(row);
        if (!key)
            return;
        const std::lock_guard change(m_rowChangeMutex);
        const std::string rowId = key;
        setProcessorEnabled(false);
        updateRow(row);
        setProcessorEnabled(true);
        if (m_store.removeRow(Store::hashKey(rowId.c_str()), rowId.c_str()))
            m_indexes.eraseRow(rowId.c_str());
    }

    void connectEachRowListener(IZTGEachRowListener *listener) { m_subscriptions.connectEachRowListener(listener); }
    void disconnectEachRowListener(IZTGEachRowListener *listener)
    {
        m_subscriptions.disconnectEachRowListener(listener);
    }

    TableEventsProcessor *eventsProcessor() const noexcept { return m_processor.get(); }
    /// The manager, held; null once it is going.
    HeldManager manager() const { return m_managerLink->get(); }
    /// The manager is going: the table, its processor and its queues no longer reach it.
    void cutManagerLink() { m_managerLink->cut(); }

protected:
    /// A table whose processor makeProcessor makes.
    TGenericTable(ICommonTableManager *manager, ProcessorMaker makeProcessor)
        : m_managerLink(makeRef<ManagerLink>(manager)),
          m_columns(Ref<TableColumnCollection>::share(ColumnCollectionRegistry::instance().getTableRowColumns(kType))),
          m_processor(makeProcessor(*this, manager)), m_subscriptions(m_store.events(), m_processor.get()),
          m_queues(kType, m_subscriptions, m_managerLink)
    {
        if (m_processor)
            m_processor->setManagerLink(m_managerLink);
    }

private:
    Ref<IZTGRow> rowAt(int position) const
    {
        Ref<IZTGRow> found;
        if (position >= 0)
            m_store.getNth(static_cast<std::size_t>(position) + 1, found);
        return found;
    }

    const Column *columnAt(int column) const { return m_columns ? m_columns->columnAt(column) : nullptr; }

    bool findColumn(const char *columnID, IndexedColumn &found) const
    {
        if (!columnID)
            return false;
        for (int n = 0; const Column *column = columnAt(n); ++n) {
            if (std::strcmp(column->id(), columnID) == 0) {
                found = IndexedColumn{n, column->type()};
                return true;
            }
        }
        return false;
    }

    // The row's id: the text of its column 0; null for a null row.
    const char *keyOf(RowClass *row) const
    {
        const Column *keyColumn = columnAt(0);
        return row && keyColumn ? static_cast<const char *>(keyColumn->getValue(row)) : nullptr;
    }

    void setProcessorEnabled(bool enabled)
    {
        if (m_processor)
            m_processor->setEnabled(enabled);
    }

    // The table stores only RowClass objects, which implement R.
    static R *asTyped(IZTGRow *row) { return static_cast<RowClass *>(row); }

    template <class Generic>
    static bool typed(R *&row, Generic generic)
    {
        row = nullptr;
        IZTGRow *found = nullptr;
        if (!generic(found))
            return false;
        row = asTyped(found);
        return true;
    }

    static bool partsSatisfy(const CellValue &record, int count, const ZTGRelationalOperator *ops,
                             const void *const *values, int mode)
    {
        constexpr int kAllConditions = 0;
        constexpr int kAnyCondition = 1;
        if (mode != kAllConditions && mode != kAnyCondition)
            return false;
        const bool wantAll = mode == kAllConditions;
        for (int i = 0; i < count; ++i) {
            const CellValue *part = TableCells::child(record, static_cast<std::size_t>(i));
            const bool holds = part && matchesCondition(*part, ops[i], values[i], nullptr);
            if (holds != wantAll)
                return holds;
        }
        return wantAll;
    }

    static bool partsHold(const CellValue &record, int count, const void *const *values)
    {
        for (int i = 0; i < count; ++i) {
            const CellValue *part = TableCells::child(record, static_cast<std::size_t>(i));
            if (values[i] && !(part && holdsValue(*part, values[i])))
                return false;
        }
        return true;
    }

    // The next entry of the index that matches and whose row the table holds.
    template <class Matches>
    bool nextIndexedRow(ColumnIndex &index, IZTGTableIterator &iterator, IZTGRow *&row, Matches matches)
    {
        TableColumnIndexMap::Hit hit;
        while (index.entries.nextEntryWhere(hit, iterator, matches)) {
            R *found = nullptr;
            if (this->findRow(hit.rowId.c_str(), found)) {
                row = found;
                return true;
            }
            eraseIfStale(index, hit, iterator);
        }
        return false;
    }

    // An entry whose row is gone: erased unless a row operation is under way (which may
    // be about to store the row), and only when the row is still absent once it is not.
    void eraseIfStale(ColumnIndex &index, const TableColumnIndexMap::Hit &hit, IZTGTableIterator &iterator)
    {
        const std::unique_lock change(m_rowChangeMutex, std::try_to_lock);
        Ref<IZTGRow> present;
        if (change.owns_lock() && !m_store.find(hit.rowId.c_str(), present))
            index.entries.eraseStale(hit, iterator);
    }

    // Destroyed last to first: queues, subscriptions (processor and listeners
    // disconnected), processor, indexes, rows, status listeners.
    TableStatusListenerList m_statusListeners;
    platform::Mutex m_rowChangeMutex;
    const Ref<ManagerLink> m_managerLink;
    const Ref<TableColumnCollection> m_columns;
    std::atomic<ZTGTableStatus> m_status{Initial};
    std::atomic<uint32_t> m_suppressed{0};
    Store m_store;
    TableIndexes<Store> m_indexes{m_store};
    const std::unique_ptr<TableEventsProcessor> m_processor;
    TableSubscriptions m_subscriptions;
    TableEventQueues m_queues;
};

} // namespace ztg
