#pragma once
// With local subscription the price server keeps the offers' subscription states itself,
// and a price connection starts knowing none: once it opens, the states the login brought
// are told to it again, one SetSubscriptionStatus request per offer.
#include "IZTGLoginRules.h"
#include "IZTGRequestFactory.h"
#include "IZTGResponseReaderFactory.h"
#include "session/IRequestSender.h"

namespace ztg {

/// Sends, through sender, a SetSubscriptionStatus request (status, offer id and instrument
/// of the row) for every offer of the login's offers answer whose status is not "D".
/// Nothing is sent without that answer or a reader of it; an offer whose request cannot
/// be built is skipped. Returns how many requests were sent.
int replayOfferSubscriptions(IZTGLoginRules &rules, IZTGResponseReaderFactory &readers, IZTGRequestFactory &requests,
                             IRequestSender &sender);

} // namespace ztg
