#pragma once
// TableEventsProcessor: what stands between a table's row store and the table's
// listeners. The store tells it of every inserted, replaced and removed row; it fills the
// row's calculated columns, works out the row's changed-columns mask against the row it
// replaces, and then fires its own added, changed or deleted event (rowID, row), to which
// the table connects the host's listeners and its event queues.
//
// Ownership: made by create for a table, owned by that table and destroyed with it; it
// keeps a plain pointer to the table and reaches the table's manager through the table's
// link (taken with a reference for each use: a host may keep the table longer).
// Threads: none of its own and no lock: it runs on the thread that writes the table,
// inside the row store's notification, and its events call the listeners there. Only
// the owning table switches the enabled flag, on that thread; while it is off the
// processor computes but fires nothing.
#include "IZTGTable.h"
#include "common/events/Event.h"
#include "protocols/desk/ICommonTableManager.h"
#include "tables/generic/ManagerLink.h"

#include <atomic>
#include <memory>

namespace ztg {

class TableEventsProcessor
{
public:
    using RowEvent = Cpp::Event<const char *, IZTGRow *>;

    /// The processor of the table's type (IZTGTable::getType), enabled; null for a type
    /// above Summary.
    static std::unique_ptr<TableEventsProcessor> create(IZTGTable &table, ICommonTableManager *manager);

    virtual ~TableEventsProcessor() = default;
    TableEventsProcessor(const TableEventsProcessor &) = delete;
    TableEventsProcessor &operator=(const TableEventsProcessor &) = delete;

    /// A row has been inserted.
    virtual void onAdded(const char *rowID, IZTGRow *row) = 0;
    /// The row has replaced the previous row of the same id (previous may be null).
    virtual void onChanged(const char *rowID, IZTGRow *row, IZTGRow *previous) = 0;
    /// The row has been removed.
    virtual void onDeleted(const char *rowID, IZTGRow *row) = 0;
    /// Recompute every row.
    virtual void onRecalculate() {}
    /// The table has become Refreshed, or the accounts' properties have changed.
    virtual void onAccountPropertiesChanged() {}

    RowEvent &addedEvent() noexcept { return m_added; }
    RowEvent &changedEvent() noexcept { return m_changed; }
    RowEvent &deletedEvent() noexcept { return m_deleted; }

    bool isEnabled() const noexcept { return m_enabled.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) noexcept { m_enabled.store(enabled, std::memory_order_relaxed); }

    IZTGTable &table() const noexcept { return m_table; }
    /// The manager, held; null once it is going.
    HeldManager manager() const { return m_link ? m_link->get() : HeldManager(Ref<ICommonTableManager>::share(m_manager)); }
    /// The owning table's link to the manager; set once, before any row arrives.
    void setManagerLink(Ref<ManagerLink> link) { m_link = std::move(link); }

protected:
    TableEventsProcessor(IZTGTable &table, ICommonTableManager *manager) noexcept : m_table(table), m_manager(manager)
    {
    }

    void fireAdded(const char *rowID, IZTGRow *row) { fireIfEnabled(m_added, rowID, row); }
    void fireChanged(const char *rowID, IZTGRow *row) { fireIfEnabled(m_changed, rowID, row); }
    void fireDeleted(const char *rowID, IZTGRow *row) { fireIfEnabled(m_deleted, rowID, row); }

private:
    void fireIfEnabled(RowEvent &event, const char *rowID, IZTGRow *row)
    {
        if (isEnabled())
            event.fire(rowID, row);
    }

    // Destroyed deleted first, added last: each disconnects what is still connected.
    RowEvent m_added;
    RowEvent m_changed;
    RowEvent m_deleted;
    std::atomic<bool> m_enabled{true};
    IZTGTable &m_table;
    ICommonTableManager *const m_manager; // used only without a link
    Ref<ManagerLink> m_link;
};

} // namespace ztg
