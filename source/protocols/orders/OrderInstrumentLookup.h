#pragma once
// The instrument checks of the order builders, over the login's instruments table: an
// OfferID found from a Symbol (or a Symbol from an OfferID) and whether the instrument
// is open for trading. What they find goes into the factory's resolved values
// (OrderRequestFactory::resolveValue), never into the host's map.
// Run inside OrderRequestFactory::createRequest, on its thread, with the trade desk
// taken; the table guards itself, and the record a lookup shares never changes.
#include "protocols/orders/OrderRequestFactory.h"

namespace ztg {

/// The login's table manager with a reference, or null.
Ref<ICommonTableManager> tableManagerOf(OrderRequestFactory &factory);

/// True when OfferID has a text, or Symbol names a known instrument (its OfferID is then
/// resolved), or the login has no table manager (nothing resolved: the tradability check
/// fails next). False when neither has a text or the Symbol is unknown.
bool resolveOfferId(OrderRequestFactory &factory);
/// True only for an instrument found by OfferID whose trading status is exactly "T".
bool isInstrumentTradable(OrderRequestFactory &factory);
/// Fills the missing one of OfferID and Symbol from the other. False when neither has a
/// text or the lookup finds nothing; true without a table manager (nothing filled).
bool completeOfferAndSymbol(OrderRequestFactory &factory);

} // namespace ztg
