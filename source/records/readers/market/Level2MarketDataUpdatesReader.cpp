/*
 * Answers each query by looking the quote or price entry up afresh in the snapshot and turning a
 * failed lookup into 0 or null. Per-quote getters go through quoteAt and per-entry getters through
 * entryAt, which itself starts with quoteAt, so the range check sits in elementAt alone. Nothing
 * is cached or changed between calls, so the getters can be called in any order.
 */
#include "records/readers/market/Level2MarketDataUpdatesReader.h"

namespace ztg {
namespace {

template <class List>
auto *elementAt(const List &list, int index)
{
    // For a list of 3, positions 0 to 2 pass and 3 gives null; the sign test comes first, so a
    // negative index never reaches the cast.
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[index].get() : nullptr;
}

} // namespace

const CMDQuote *Level2MarketDataUpdatesReader::quoteAt(int quote) const
{
    return elementAt(m_snapshot.getQuotes(), quote);
}

const CMDPriceEntry *Level2MarketDataUpdatesReader::entryAt(int quote, int entry) const
{
    const CMDQuote *found = quoteAt(quote);
    return found ? elementAt(found->getPriceEntries(), entry) : nullptr;
}

// The is... tests of the header compare this result with their own constant, so the 0 of a missing
// entry gives false as long as none of those constants is 0.
int Level2MarketDataUpdatesReader::typeOf(int quote, int entry) const
{
    const CMDPriceEntry *found = entryAt(quote, entry);
    return found ? found->getType() : 0;
}

DATE Level2MarketDataUpdatesReader::getDate(int quote)
{
    const CMDQuote *found = quoteAt(quote);
    return found ? found->getDateTime() : 0.0;
}

int Level2MarketDataUpdatesReader::getSymbolID(int quote)
{
    const CMDQuote *found = quoteAt(quote);
    return found ? found->getSymbolID() : 0;
}

int Level2MarketDataUpdatesReader::getVolume(int quote)
{
    const CMDQuote *found = quoteAt(quote);
    return found ? found->getVolume() : 0;
}

int Level2MarketDataUpdatesReader::getPriceEntriesCount(int quote)
{
    const CMDQuote *found = quoteAt(quote);
    return found ? static_cast<int>(found->getPriceEntries().size()) : 0;
}

double Level2MarketDataUpdatesReader::getRate(int quote, int entry)
{
    const CMDPriceEntry *found = entryAt(quote, entry);
    return found ? found->getPrice() : 0.0;
}

double Level2MarketDataUpdatesReader::getAmount(int quote, int entry)
{
    const CMDPriceEntry *found = entryAt(quote, entry);
    return found ? found->getAmount() : 0.0;
}

// Null means that there is no such entry; an entry with an empty condition gives "" instead.
const char *Level2MarketDataUpdatesReader::getQuoteCondition(int quote, int entry)
{
    const CMDPriceEntry *found = entryAt(quote, entry);
    return found ? found->getQuoteCondition().c_str() : nullptr;
}

const char *Level2MarketDataUpdatesReader::getOriginator(int quote, int entry)
{
    const CMDPriceEntry *found = entryAt(quote, entry);
    return found ? found->getOriginator().c_str() : nullptr;
}

} // namespace ztg
