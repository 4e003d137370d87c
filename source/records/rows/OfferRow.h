#pragma once
// An offer row: an OfferData and the 33 validity flags of the offer columns that have
// one (0 to 26 and 28 to 33; PipCost has none), all set at construction. The offer row
// factory clears the flags of instrument fields the instrument lacked; clones set all.
#include "IZTGOfferRow.h"
#include "records/rows/OfferData.h"
#include "records/rows/RowBase.h"

#include <bitset>
#include <memory>

namespace ztg {

class OfferRow final : public RowBase<IZTGOfferTableRow2, OfferData, Offers>
{
public:
    OfferRow(std::unique_ptr<OfferData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    const char *getOfferID() override { return data().OfferID.c_str(); }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    const char *getQuoteID() override { return data().QuoteID.c_str(); }
    double getBid() override { return data().Bid; }
    double getAsk() override { return data().Ask; }
    double getLow() override { return data().Low; }
    double getHigh() override { return data().High; }
    int getVolume() override { return data().Volume; }
    DATE getTime() override { return data().Time; }
    const char *getBidTradable() override { return data().BidTradable.c_str(); }
    const char *getAskTradable() override { return data().AskTradable.c_str(); }
    double getSellInterest() override { return data().SellInterest; }
    double getBuyInterest() override { return data().BuyInterest; }
    const char *getContractCurrency() override { return data().ContractCurrency.c_str(); }
    int getDigits() override { return data().Digits; }
    double getPointSize() override { return data().PointSize; }
    const char *getSubscriptionStatus() override { return data().SubscriptionStatus.c_str(); }
    ZTGInstrumentType getInstrumentType() override { return static_cast<ZTGInstrumentType>(data().InstrumentType); }
    double getContractMultiplier() override { return data().ContractMultiplier; }
    const char *getTradingStatus() override { return data().TradingStatus.c_str(); }
    const char *getValueDate() override { return data().ValueDate.c_str(); }
    const char *getBidID() override { return data().BidID.c_str(); }
    const char *getAskID() override { return data().AskID.c_str(); }
    DATE getBidExpireDate() override { return data().BidExpireDate; }
    DATE getAskExpireDate() override { return data().AskExpireDate; }
    double getDividendSell() override { return data().DividendSell; }
    double getDividendBuy() override { return data().DividendBuy; }
    double getPipCost() override { return data().PipCost; }
    int getBidChangeDirection() override { return data().BidChangeDirection; }
    int getAskChangeDirection() override { return data().AskChangeDirection; }
    int getHiChangeDirection() override { return data().HiChangeDirection; }
    int getLowChangeDirection() override { return data().LowChangeDirection; }
    int getDefaultSortOrder() override { return data().DefaultSortOrder; }
    int getFractionalPipSize() override { return data().FractionalPipSize; }

    bool isOfferIDValid() override { return m_validity[0]; }
    bool isInstrumentValid() override { return m_validity[1]; }
    bool isQuoteIDValid() override { return m_validity[2]; }
    bool isBidValid() override { return m_validity[3]; }
    bool isAskValid() override { return m_validity[4]; }
    bool isLowValid() override { return m_validity[5]; }
    bool isHighValid() override { return m_validity[6]; }
    bool isVolumeValid() override { return m_validity[7]; }
    bool isTimeValid() override { return m_validity[8]; }
    bool isBidTradableValid() override { return m_validity[9]; }
    bool isAskTradableValid() override { return m_validity[10]; }
    bool isSellInterestValid() override { return m_validity[11]; }
    bool isBuyInterestValid() override { return m_validity[12]; }
    bool isContractCurrencyValid() override { return m_validity[13]; }
    bool isDigitsValid() override { return m_validity[14]; }
    bool isPointSizeValid() override { return m_validity[15]; }
    bool isSubscriptionStatusValid() override { return m_validity[16]; }
    bool isInstrumentTypeValid() override { return m_validity[17]; }
    bool isContractMultiplierValid() override { return m_validity[18]; }
    bool isTradingStatusValid() override { return m_validity[19]; }
    bool isValueDateValid() override { return m_validity[20]; }
    bool isBidIDValid() override { return m_validity[21]; }
    bool isAskIDValid() override { return m_validity[22]; }
    bool isBidExpireDateValid() override { return m_validity[23]; }
    bool isAskExpireDateValid() override { return m_validity[24]; }
    bool isDividendSellValid() override { return m_validity[25]; }
    bool isDividendBuyValid() override { return m_validity[26]; }
    bool isBidChangeDirectionValid() override { return m_validity[27]; }
    bool isAskChangeDirectionValid() override { return m_validity[28]; }
    bool isHiChangeDirectionValid() override { return m_validity[29]; }
    bool isLowChangeDirectionValid() override { return m_validity[30]; }
    bool isDefaultSortOrderValid() override { return m_validity[31]; }
    bool isFractionalPipSizeValid() override { return m_validity[32]; }

    const char *getPriceStreamName() override { return data().PriceStreamName.c_str(); }
    const char *getInstrumentAttribute() override { return data().InstrumentAttribute.c_str(); }
    double getBidAdj() override { return data().BidAdj; }
    double getAskAdj() override { return data().AskAdj; }
    double getAuxValue() override { return data().AuxValue; }

    double getRawLow() const { return data().RawLow; }
    double getRawHigh() const { return data().RawHigh; }

    static constexpr int kValidityFlags = 33;
    /// Flag n belongs to column n for n < 27, to column n + 1 above (PipCost has none).
    bool isValidityFlagSet(int flag) const { return flag >= 0 && flag < kValidityFlags && m_validity[flag]; }
    void setValidityFlag(int flag, bool valid)
    {
        if (flag >= 0 && flag < kValidityFlags)
            m_validity[flag] = valid;
    }

private:
    // Bits rather than 33 bools: the row stays at five words.
    std::bitset<kValidityFlags> m_validity = std::bitset<kValidityFlags>().set();
};

} // namespace ztg
