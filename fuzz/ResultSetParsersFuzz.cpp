// Feeds arbitrary server text to the result-set tokenizer and every QEL parser over it:
// the six table parsers (the offers one with a known instrument), the login instruments
// parser and the instrument update parser.
#include "protocols/responses/Response.h"
#include "records/instruments/InstrumentsParser.h"
#include "records/parsers/RowSink.h"
#include "records/parsers/TableResponseParsing.h"
#include "records/rows/AccountRow.h"
#include "records/rows/ClosedTradeRow.h"
#include "records/rows/MessageRow.h"
#include "records/rows/OfferRow.h"
#include "records/rows/OrderRow.h"
#include "records/rows/TradeRow.h"
#include "tables/instruments/InstrumentsTableImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace ztg;

// Stands in for a table: it takes each parsed row, counts it if it is not null, and lets it go
// when addRow returns, so no rows pile up during a long input.
template <class Row>
class CountingSink final : public RowSink<Row>
{
public:
    bool takesReaderRows() const override { return true; }
    void addRow(Ref<Row> row) override { rows += row ? 1 : 0; }
    size_t rows = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // adopt takes over the reference the new object starts with; adding another would leak the
    // response on every input. The seven response parsers below share this one object.
    const Ref<Response> response = Ref<Response>::adopt(new Response("r", GetOffers, text.c_str()));
    const Ref<InstrumentsTableImpl> instruments = makeRef<InstrumentsTableImpl>();
    // Filled in before the offers are parsed, so that an offer with id "1" can meet a known
    // instrument while other ids meet an unknown one.
    auto known = std::make_unique<InstrumentInfo>();
    known->OfferID = "1";
    known->Instr = "EUR/USD";
    instruments->update(std::move(known));

    CountingSink<OfferRow> offers;
    parseOffersTableResponse(response.get(), instruments, MarkupFlags{}, &offers);
    CountingSink<AccountRow> accounts;
    parseAccountsTableResponse(response.get(), &accounts);
    CountingSink<OrderRow> orders;
    parseOrdersTableResponse(response.get(), &orders);
    CountingSink<TradeRow> trades;
    parseTradesTableResponse(response.get(), &trades);
    CountingSink<ClosedTradeRow> closedTrades;
    parseClosedTradesTableResponse(response.get(), &closedTrades);
    CountingSink<MessageRow> messages;
    parseMessagesTableResponse(response.get(), &messages);
    // Runs after the offers parser, which therefore sees only the one instrument set up above. The
    // update parser that follows takes the bare text instead of the response and works on whatever
    // table this call leaves.
    parseInstrumentsResponse(response.get(), instruments);
    applyInstrumentsUpdate(text.c_str(), "!=", instruments);
    return 0;
}
