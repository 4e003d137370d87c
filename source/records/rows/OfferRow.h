/*
 * Presents one offer record through typed getters and keeps beside it one word of bits that says
 * which columns are valid. The two are independent: a getter returns what the record holds even
 * when its flag is clear, so a caller that cares must ask the matching validity query as well.
 * Writers reach the record through data() and the flags through setValidityFlag(). Numbers and
 * flags are loaded with readCell because a row in a table can be read while it is being updated.
 */
#pragma once
// An offer row: an OfferData and the 33 validity flags of the offer columns that have
// one (0 to 26 and 28 to 33; PipCost has none), all set at construction. The offer row
// factory clears the flags of instrument fields the instrument lacked; clones set all.
#include "IZTGOfferRow.h"
#include "records/rows/OfferData.h"
#include "records/rows/RowBase.h"

#include <cstdint>
#include <memory>

namespace ztg {

class OfferRow final : public RowBase<IZTGOfferTableRow2, OfferData, Offers>
{
public:
    explicit OfferRow(bool readerRow) : RowBase(readerRow) {}
    // Moves the record into the row, and a null pointer gives an empty record. Validity is no part
    // of OfferData, so the flags start all set here, whatever the row that held the record before
    // had cleared.
    OfferRow(std::unique_ptr<OfferData> data, bool readerRow) : RowBase(std::move(data), readerRow) {}

    // Text getters hand out a pointer, not a copy. "EUR/USD" has seven characters and fits the
    // text's own word, so getInstrument() then returns an address inside this row; a longer text
    // gives the address of its heap block. Either one ends with the row, or sooner if the text is
    // rewritten.
    const char *getOfferID() override { return data().OfferID.c_str(); }
    const char *getInstrument() override { return data().Instrument.c_str(); }
    const char *getQuoteID() override { return data().QuoteID.c_str(); }
    double getBid() override { return readCell(data().Bid); }
    double getAsk() override { return readCell(data().Ask); }
    double getLow() override { return readCell(data().Low); }
    double getHigh() override { return readCell(data().High); }
    int getVolume() override { return readCell(data().Volume); }
    DATE getTime() override { return readCell(data().Time); }
    const char *getBidTradable() override { return data().BidTradable.c_str(); }
    const char *getAskTradable() override { return data().AskTradable.c_str(); }
    double getSellInterest() override { return readCell(data().SellInterest); }
    double getBuyInterest() override { return readCell(data().BuyInterest); }
    const char *getContractCurrency() override { return data().ContractCurrency.c_str(); }
    int getDigits() override { return readCell(data().Digits); }
    double getPointSize() override { return readCell(data().PointSize); }
    const char *getSubscriptionStatus() override { return data().SubscriptionStatus.c_str(); }
    ZTGInstrumentType getInstrumentType() override
    {
        // The record keeps the type as a plain int32_t, so the number is loaded first and cast
        // afterwards. A number without an enumerator is passed on unchecked.
        return static_cast<ZTGInstrumentType>(readCell(data().InstrumentType));
    }
    double getContractMultiplier() override { return readCell(data().ContractMultiplier); }
    const char *getTradingStatus() override { return data().TradingStatus.c_str(); }
    const char *getValueDate() override { return data().ValueDate.c_str(); }
    const char *getBidID() override { return data().BidID.c_str(); }
    const char *getAskID() override { return data().AskID.c_str(); }
    DATE getBidExpireDate() override { return readCell(data().BidExpireDate); }
    DATE getAskExpireDate() override { return readCell(data().AskExpireDate); }
    double getDividendSell() override { return readCell(data().DividendSell); }
    double getDividendBuy() override { return readCell(data().DividendBuy); }
    double getPipCost() override { return readCell(data().PipCost); }
    int getBidChangeDirection() override { return readCell(data().BidChangeDirection); }
    int getAskChangeDirection() override { return readCell(data().AskChangeDirection); }
    int getHiChangeDirection() override { return readCell(data().HiChangeDirection); }
    int getLowChangeDirection() override { return readCell(data().LowChangeDirection); }
    int getDefaultSortOrder() override { return readCell(data().DefaultSortOrder); }
    int getFractionalPipSize() override { return readCell(data().FractionalPipSize); }

    bool isOfferIDValid() override { return isValidityFlagSet(0); }
    bool isInstrumentValid() override { return isValidityFlagSet(1); }
    bool isQuoteIDValid() override { return isValidityFlagSet(2); }
    bool isBidValid() override { return isValidityFlagSet(3); }
    bool isAskValid() override { return isValidityFlagSet(4); }
    bool isLowValid() override { return isValidityFlagSet(5); }
    bool isHighValid() override { return isValidityFlagSet(6); }
    bool isVolumeValid() override { return isValidityFlagSet(7); }
    bool isTimeValid() override { return isValidityFlagSet(8); }
    bool isBidTradableValid() override { return isValidityFlagSet(9); }
    bool isAskTradableValid() override { return isValidityFlagSet(10); }
    bool isSellInterestValid() override { return isValidityFlagSet(11); }
    bool isBuyInterestValid() override { return isValidityFlagSet(12); }
    bool isContractCurrencyValid() override { return isValidityFlagSet(13); }
    bool isDigitsValid() override { return isValidityFlagSet(14); }
    bool isPointSizeValid() override { return isValidityFlagSet(15); }
    bool isSubscriptionStatusValid() override { return isValidityFlagSet(16); }
    bool isInstrumentTypeValid() override { return isValidityFlagSet(17); }
    bool isContractMultiplierValid() override { return isValidityFlagSet(18); }
    bool isTradingStatusValid() override { return isValidityFlagSet(19); }
    bool isValueDateValid() override { return isValidityFlagSet(20); }
    bool isBidIDValid() override { return isValidityFlagSet(21); }
    bool isAskIDValid() override { return isValidityFlagSet(22); }
    bool isBidExpireDateValid() override { return isValidityFlagSet(23); }
    bool isAskExpireDateValid() override { return isValidityFlagSet(24); }
    bool isDividendSellValid() override { return isValidityFlagSet(25); }
    bool isDividendBuyValid() override { return isValidityFlagSet(26); }
    // From here on the flag is the column number less one, because PipCost, column 27, has no
    // flag: BidChangeDirection is column 28 but flag 27, FractionalPipSize column 33 but flag 32.
    // Passing the column number instead would ask about the following column, and 33 would be out
    // of range and give false.
    bool isBidChangeDirectionValid() override { return isValidityFlagSet(27); }
    bool isAskChangeDirectionValid() override { return isValidityFlagSet(28); }
    bool isHiChangeDirectionValid() override { return isValidityFlagSet(29); }
    bool isLowChangeDirectionValid() override { return isValidityFlagSet(30); }
    bool isDefaultSortOrderValid() override { return isValidityFlagSet(31); }
    bool isFractionalPipSizeValid() override { return isValidityFlagSet(32); }

    // No column shows these five fields, so getCell() cannot reach them and these getters are the
    // way to read them. They have no validity flag either.
    const char *getPriceStreamName() override { return data().PriceStreamName.c_str(); }
    const char *getInstrumentAttribute() override { return data().InstrumentAttribute.c_str(); }
    double getBidAdj() override { return readCell(data().BidAdj); }
    double getAskAdj() override { return readCell(data().AskAdj); }
    double getAuxValue() override { return readCell(data().AuxValue); }

    // The raw pair is for code that holds an OfferRow itself; getLow() and getHigh() return the
    // values the columns show.
    double getRawLow() const { return readCell(data().RawLow); }
    double getRawHigh() const { return readCell(data().RawHigh); }

    // Has to stay below 64: the flags share one uint64_t, and the initial mask is made by shifting
    // a 1 left by this number.
    static constexpr int kValidityFlags = 33;
    /// Flag n belongs to column n for n < 27, to column n + 1 above (PipCost has none).
    bool isValidityFlagSet(int flag) const
    {
        // The range test must come before the shift, since shifting a 64-bit word by a negative
        // count or by 64 and more is undefined. With all flags set the word is 0x1FFFFFFFF; for
        // flag 27 the shift leaves 0x3F, whose lowest bit is 1, so the answer is true. An unknown
        // flag reads as not valid.
        return flag >= 0 && flag < kValidityFlags && ((readCell(m_validity) >> flag) & 1u);
    }
    /// All flags at once, bit n for flag n.
    uint64_t validityFlags() const { return readCell(m_validity); }
    /// Stored whole: the writer thread sets flags of a published row while hosts ask them.
    void setValidityFlag(int flag, bool valid)
    {
        if (flag < 0 || flag >= kValidityFlags)
            return;
        // The 1 has to be 64 bits wide, because flag 32 lies beyond a 32-bit int. Clearing flag 0
        // of the full word 0x1FFFFFFFF leaves 0x1FFFFFFFE.
        const uint64_t bit = uint64_t{1} << flag;
        // The new word is built from the current one and then stored, which are two steps. Only
        // one thread at a time may set flags of a row; with two, one could overwrite the other's
        // change.
        writeCell(m_validity, valid ? m_validity | bit : m_validity & ~bit);
    }

private:
    // One word of bits rather than 33 bools: the row stays at five words.
    uint64_t m_validity = (uint64_t{1} << kValidityFlags) - 1;
};

} // namespace ztg
