#pragma once
// Level2MarketDataUpdatesReader: the quotes of a level-2 snapshot and their price
// entries, read from the snapshot its response holds (one reference on the response for
// the reader's life). A quote or entry position outside its list gives 0, false or null.
// Read-only: any thread.
#include "IZTGMarketDataReaders.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/responses/Level2MarketDataSnapshotResponse.h"

namespace ztg {

class Level2MarketDataUpdatesReader final : public TThreadSafeAddRefImpl<IZTGLevel2MarketDataUpdatesReader>
{
public:
    explicit Level2MarketDataUpdatesReader(Level2MarketDataSnapshotResponse *response)
        : m_response(Ref<Level2MarketDataSnapshotResponse>::share(response)), m_snapshot(response->getSnapshot())
    {
    }

    int size() override { return static_cast<int>(m_snapshot.getQuotes().size()); }
    DATE getDate(int quote) override;
    int getSymbolID(int quote) override;
    int getVolume(int quote) override;
    int getPriceEntriesCount(int quote) override;
    bool isBid(int quote, int entry) override { return typeOf(quote, entry) == CMDPriceEntry::Bid; }
    bool isAsk(int quote, int entry) override { return typeOf(quote, entry) == CMDPriceEntry::Ask; }
    bool isLow(int quote, int entry) override { return typeOf(quote, entry) == CMDPriceEntry::Low; }
    bool isHigh(int quote, int entry) override { return typeOf(quote, entry) == CMDPriceEntry::High; }
    double getRate(int quote, int entry) override;
    double getAmount(int quote, int entry) override;
    const char *getQuoteCondition(int quote, int entry) override;
    const char *getOriginator(int quote, int entry) override;

private:
    ~Level2MarketDataUpdatesReader() override = default;

    /// Null outside the lists.
    const CMDQuote *quoteAt(int quote) const;
    const CMDPriceEntry *entryAt(int quote, int entry) const;
    int typeOf(int quote, int entry) const;

    const Ref<Level2MarketDataSnapshotResponse> m_response;
    const CLevel2MarketDataSnapshot &m_snapshot; // owned by m_response
};

} // namespace ztg
