/*
 * Fills in a missing OfferID or Symbol from the other one and tells whether the offer's instrument
 * can be traded. Lookups go from the trade desk to its table manager and on to the instruments
 * table, and any of these may be absent. Results are written back into the factory's values, so
 * resolveOfferId has to run before isInstrumentTradable for a map that names only a symbol.
 */
#include "protocols/orders/OrderInstrumentLookup.h"

#include "protocols/requests/RequestParameterId.h"
#include "protocols/desk/InstrumentsTable.h"

#include <string>

namespace ztg {
namespace {

/// The value's text when it has one that is not empty, else null.
const char *nonEmptyText(OrderRequestFactory &factory, int id)
{
    const char *text = factory.textOf(id);
    return text && *text ? text : nullptr;
}

Ref<InstrumentsTable> instrumentsTableOf(ICommonTableManager &manager)
{
    return Ref<InstrumentsTable>::adopt(manager.getInstrumentsTable());
}

/// Resolves OfferID from the Symbol's instrument; false when there is none.
bool resolveOfferIdBySymbol(OrderRequestFactory &factory, InstrumentsTable &instruments, const char *symbol)
{
    // The shared pointer keeps the record alive while its OfferID text is handed to the factory.
    const std::shared_ptr<const InstrumentInfo> instrument = instruments.findByInstrument(symbol);
    if (!instrument)
        return false;
    factory.resolveValue(param::OfferID, instrument->OfferID.c_str());
    return true;
}

} // namespace

Ref<ICommonTableManager> tableManagerOf(OrderRequestFactory &factory)
{
    TradeDesk *tradeDesk = factory.tradeDesk();
    // Without a trade desk the result is an empty Ref, so callers need one test for both a missing
    // desk and a missing manager.
    return Ref<ICommonTableManager>::adopt(tradeDesk ? tradeDesk->getTablesManager() : nullptr);
}

bool resolveOfferId(OrderRequestFactory &factory)
{
    if (nonEmptyText(factory, param::OfferID))
        return true;
    const char *symbol = nonEmptyText(factory, param::Symbol);
    if (!symbol || !factory.tradeDesk())
        return false;
    const Ref<ICommonTableManager> manager = tableManagerOf(factory);
    // Without a manager this succeeds with OfferID still unset, so true does not prove that there
    // is one. In buildOrderByType the tradable check then refuses the order.
    if (!manager)
        return true;
    const Ref<InstrumentsTable> instruments = instrumentsTableOf(*manager);
    return instruments && resolveOfferIdBySymbol(factory, *instruments, symbol);
}

bool isInstrumentTradable(OrderRequestFactory &factory)
{
    const Ref<ICommonTableManager> manager = tableManagerOf(factory);
    const Ref<InstrumentsTable> instruments = manager ? instrumentsTableOf(*manager) : Ref<InstrumentsTable>();
    if (!instruments)
        return false;
    const std::shared_ptr<const InstrumentInfo> instrument = instruments->findByOfferID(factory.textOf(param::OfferID));
    // Only the exact status "T" passes; an unknown offer counts as not tradable.
    return instrument && instrument->TradingStatus == "T";
}

bool completeOfferAndSymbol(OrderRequestFactory &factory)
{
    const char *offerId = nonEmptyText(factory, param::OfferID);
    const char *symbol = nonEmptyText(factory, param::Symbol);
    if ((!offerId && !symbol) || !factory.tradeDesk())
        return false;
    // Two given values are taken as they are, without a lookup.
    if (offerId && symbol)
        return true;
    const Ref<ICommonTableManager> manager = tableManagerOf(factory);
    if (!manager)
        return true;
    const Ref<InstrumentsTable> instruments = instrumentsTableOf(*manager);
    if (!instruments)
        return false;
    // Exactly one of the two is missing from here on, so an absent OfferID means that symbol is
    // not null.
    if (!offerId)
        return resolveOfferIdBySymbol(factory, *instruments, symbol);
    const std::shared_ptr<const InstrumentInfo> instrument = instruments->findByOfferID(offerId);
    if (!instrument)
        return false;
    factory.resolveValue(param::Symbol, instrument->Instr.c_str());
    return true;
}

} // namespace ztg
