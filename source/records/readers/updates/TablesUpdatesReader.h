#pragma once
// TablesUpdatesReader: the rows of one pushed update, each with its table and its kind,
// as the host (reader rows) or the table manager (table rows) reads them. The first
// update is held in the reader itself, so a push of one row (most are) takes no block of
// its own; a kind is set only for an appended row.
// Filled once by the update message processor on the thread that asks the factory for
// it, then read-only: any thread may read it. Holds one reference per row.
#include "IZTGTablesUpdatesReader.h"
#include "common/ExactTypeCast.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/TradeRow.h"

#include <cstdint>
#include <vector>

namespace ztg {

class TablesUpdatesReader final : public TThreadSafeAddRefImpl<IZTGTablesUpdatesReader>
{
public:
    double getServerTime() override { return m_serverTime; }
    int size() override { return static_cast<int>(m_size); }
    ZTGTableUpdateType getUpdateType(int index) override;
    ZTGTableType getUpdateTable(int index) override;
    IZTGOfferRow *getOfferRow(int index) override { return rowAs<IZTGOfferRow, OfferRow>(index); }
    IZTGAccountRow *getAccountRow(int index) override { return rowAs<IZTGAccountRow, AccountRow>(index); }
    IZTGOrderRow *getOrderRow(int index) override { return rowAs<IZTGOrderRow, OrderRow>(index); }
    IZTGTradeRow *getTradeRow(int index) override { return rowAs<IZTGTradeRow, TradeRow>(index); }
    IZTGClosedTradeRow *getClosedTradeRow(int index) override
    {
        return rowAs<IZTGClosedTradeRow, ClosedTradeRow>(index);
    }
    IZTGMessageRow *getMessageRow(int index) override { return rowAs<IZTGMessageRow, MessageRow>(index); }

    /// The row at index (null when out of range), for the table manager to insert.
    Ref<IZTGRow> getRow(int index) const { return inRange(index) ? at(index).row : nullptr; }

    void setServerTime(double serverTime) { m_serverTime = serverTime; }
    /// Appends the row (taking a reference) and its table.
    void addRow(IZTGRow *row, ZTGTableType table);
    /// The kind of the row appended last.
    void addUpdateType(ZTGTableUpdateType kind);
    /// Empty again, as made, for its sole holder to fill anew (its rows released).
    void clear();

private:
    ~TablesUpdatesReader() override = default;

    bool inRange(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_size; }

    // The row as RowInterface; it is normally the library's RowClass.
    template <class RowInterface, class RowClass>
    RowInterface *rowAs(int index) const
    {
        auto *row = inRange(index) ? castExpecting<RowInterface, RowClass>(at(index).row.get()) : nullptr;
        if (row)
            row->addRef();
        return row;
    }

    struct Update
    {
        Ref<IZTGRow> row;
        int32_t table;
        int32_t kind = -1; // -1 until the row's kind is known
    };

    // index in range
    const Update &at(int index) const { return index == 0 ? m_first : m_more[index - 1]; }
    Update &at(int index) { return index == 0 ? m_first : m_more[index - 1]; }

    Update m_first{nullptr, -1};
    std::vector<Update> m_more; // the updates after the first
    std::size_t m_size = 0;
    double m_serverTime = 0.0;
};

} // namespace ztg
