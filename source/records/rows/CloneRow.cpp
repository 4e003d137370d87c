/*
 * Copies a row in two steps: the table type picks the concrete row class, then a checked cast
 * reaches the record, whose copy goes into a new row.
 */
#include "records/rows/CloneRow.h"

#include "records/rows/OfferRow.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/SummariesRow.h"
#include "records/rows/TradeRow.h"

#include <memory>

namespace ztg {
namespace {

template <class Row>
IZTGRow *tableRowCopyOf(IZTGRow *source)
{
    // The cast checks type against the real class: an OrderRow passed with Trades gives null, not
    // a misread record.
    const Row *row = dynamic_cast<Row *>(source);
    if (!row)
        return nullptr;
    auto record = std::make_unique<typename Row::RecordType>(row->data());
    return makeRef<Row>(std::move(record), false).detach();
}

} // namespace

void cloneRow(IZTGRow **result, IZTGRow *source, ZTGTableType type)
{
    if (!result)
        return;
    *result = nullptr;
    if (!source)
        return;
    // There is no default case: a type outside these seven leaves the null stored above in
    // *result.
    switch (type) {
    case Offers: *result = tableRowCopyOf<OfferRow>(source); break;
    case Accounts: *result = tableRowCopyOf<AccountRow>(source); break;
    case Orders: *result = tableRowCopyOf<OrderRow>(source); break;
    case Trades: *result = tableRowCopyOf<TradeRow>(source); break;
    case ClosedTrades: *result = tableRowCopyOf<ClosedTradeRow>(source); break;
    case Messages: *result = tableRowCopyOf<MessageRow>(source); break;
    case Summary: *result = tableRowCopyOf<SummariesRow>(source); break;
    }
}

} // namespace ztg
