/*
 * Reads a symbol's bid and ask from its offer row; without a row, both outputs, each optional,
 * stay untouched.
 */
#include "calculators/BidAskProvider.h"

#include "calculators/OfferLookup.h"

namespace ztg {

bool BidAskProvider::getBidAsk(const char *symbol, double *bid, double *ask)
{
    const Ref<IZTGOfferTableRow> offer = findOfferByInstrument(m_manager.get(), symbol);
    if (!offer)
        return false;
    if (bid)
        *bid = offer->getBid();
    if (ask)
        *ask = offer->getAsk();
    return true;
}

} // namespace ztg
