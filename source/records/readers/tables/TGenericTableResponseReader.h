#pragma once
// TGenericTableResponseReader: the exported reader of one table's rows, in the order the
// server sent them, over the base column list of its table type. It is the sink its
// table parser fills (reader rows only); filled once on the thread that asks the factory
// for it, then read-only: any thread may read it. Holds one reference per row and one
// on its column list. A derived reader may own what fills it.
#include "IZTGTableResponseReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "records/ColumnCollectionRegistry.h"
#include "records/parsers/RowSink.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/TradeRow.h"

#include <vector>

namespace ztg {

template <class ReaderInterface, class RowInterface, class Row>
class TGenericTableResponseReader : public TThreadSafeAddRefImpl<ReaderInterface>, public RowSink<Row>
{
public:
    TGenericTableResponseReader()
        : m_columns(Ref<TableColumnCollection>::share(
              ColumnCollectionRegistry::instance().getBaseRowColumns(Row::kTableType)))
    {
    }

    int size() override { return static_cast<int>(m_rows.size()); }
    IZTGTableColumnCollection *getColumns() override { return m_columns.share(); }
    const void *getCell(int row, int column) override
    {
        const Column *found = columnAt(column);
        return found && inRange(row) ? found->getValue(m_rows[row].get()) : nullptr;
    }
    bool isCellValid(int row, int column) override
    {
        const Column *found = columnAt(column);
        return found && inRange(row) && found->isValid(m_rows[row].get());
    }
    ZTGTableType getType() override { return Row::kTableType; }
    IZTGRow *getGenericRow(int row) override { return inRange(row) ? m_rows[row].share() : nullptr; }
    RowInterface *getRow(int row) override { return inRange(row) ? m_rows[row].share() : nullptr; }

    bool takesReaderRows() const override { return true; }
    void addRow(Ref<Row> row) override
    {
        if (row)
            m_rows.push_back(std::move(row));
    }

protected:
    ~TGenericTableResponseReader() override = default;

private:
    bool inRange(int row) const { return row >= 0 && static_cast<std::size_t>(row) < m_rows.size(); }
    const Column *columnAt(int column) const { return m_columns ? m_columns->columnAt(column) : nullptr; }

    std::vector<Ref<Row>> m_rows;
    const Ref<TableColumnCollection> m_columns;
};

using OffersTableResponseReader = TGenericTableResponseReader<IZTGOffersTableResponseReader, IZTGOfferRow, OfferRow>;
using AccountsTableResponseReader =
    TGenericTableResponseReader<IZTGAccountsTableResponseReader, IZTGAccountRow, AccountRow>;
using OrdersTableResponseReader = TGenericTableResponseReader<IZTGOrdersTableResponseReader, IZTGOrderRow, OrderRow>;
using TradesTableResponseReader = TGenericTableResponseReader<IZTGTradesTableResponseReader, IZTGTradeRow, TradeRow>;
using ClosedTradesTableResponseReader =
    TGenericTableResponseReader<IZTGClosedTradesTableResponseReader, IZTGClosedTradeRow, ClosedTradeRow>;
using MessagesTableResponseReader =
    TGenericTableResponseReader<IZTGMessagesTableResponseReader, IZTGMessageRow, MessageRow>;

} // namespace ztg
