/*
 * Checks what happens to an offer row on its way into the offers table: missing columns are filled
 * from the previous row, price directions are set, and the pip cost is converted into the base
 * currency. The conversion uses the offer's own price or the mid price of other pairs, so a change
 * to one pair can recalculate other offers. Tests set the base currency first, add instruments
 * with prices, then send quotes and read the stored rows. Where order matters, a shared log
 * records price events and table events together.
 */
#include "PricedTables.h"
#include "TableTestSupport.h"
#include "tables/processors/OffersTableEventsProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg::testing {
namespace {

// These six number the validity flags of an offer row, which tell whether an update carried the
// column.
constexpr int kBidFlag = 3;
constexpr int kAskFlag = 4;
constexpr int kLowFlag = 5;
constexpr int kHighFlag = 6;
constexpr int kVolumeFlag = 7;
constexpr int kTimeFlag = 8;
// These two index changedColumns, which is numbered separately from the validity flags.
constexpr int kBidDirectionBit = 28;
constexpr int kAskDirectionBit = 29;

/// Writes "price <offer>" into a shared log on each price event of one instrument, and
/// the table's events as "<kind> <row id>".
class EventLog final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    // Receives the price event of one instrument. The plain pointer back to the log is enough
    // because the log owns its watches.
    struct PriceWatch
    {
        EventLog *log;
        std::string offerId;
        Cpp::Private::Events::ConnectionList connections;
        void onPrice() { log->lines.push_back(std::string("price ").append(offerId)); }
    };

    void watchPrices(PricedTables &tables, const char *offerId)
    {
        auto watch = std::make_unique<PriceWatch>();
        watch->log = this;
        watch->offerId = offerId;
        // The instrument must already be known, as the entry is used without a check. The event
        // keeps the watch's address, which stays the same when the unique_ptr moves into the
        // vector.
        tables.instruments->findEntry(offerId)->priceEvent().connect(watch->connections, watch.get(),
                                                                     &PriceWatch::onPrice);
        m_watches.push_back(std::move(watch));
    }

    void onAdded(const char *rowID, IZTGRow *) override { lines.push_back(std::string("added ") + rowID); }
    void onChanged(const char *rowID, IZTGRow *) override { lines.push_back(std::string("changed ") + rowID); }
    void onDeleted(const char *rowID, IZTGRow *) override { lines.push_back(std::string("deleted ") + rowID); }
    void onStatusChanged(ZTGTableStatus) override {}

    std::vector<std::string> lines;

private:
    std::vector<std::unique_ptr<PriceWatch>> m_watches;
};

class OffersProcessor : public ::testing::Test
{
protected:
    // Called after the setup, so the log starts with the action under test. Price lines appear
    // only for the offer id given here; table events are logged for every row.
    void listen(const char *offerId = nullptr)
    {
        for (ZTGTableUpdateType type : {Insert, Update, Delete})
            tables->offers->subscribeUpdate(type, log.get());
        if (offerId)
            log->watchPrices(*tables, offerId);
    }

    Ref<PricedTables> tables = makeRef<PricedTables>("USD");
    Ref<EventLog> log = makeRef<EventLog>();
};

TEST_F(OffersProcessor, OwnPricePathFillsMidBidAndAskVariants)
{
    const Ref<OfferRow> offer = tables->addInstrument({"2", "USD/JPY", 1, 10000, 0.01}, 150.00, 150.02);
    const OfferData &d = offer->data();
    EXPECT_EQ(d.PipCostMode, 1);
    EXPECT_NEAR(d.PipCost, 0.666622, 1e-6);
    // One pip of 10000 units is 10000 * 0.01 = 100 JPY. Dividing by the price of USD/JPY gives
    // dollars: the mid price 150.01 for the main value, bid and ask for the two variants.
    EXPECT_DOUBLE_EQ(d.PipCost, 100 / 150.01);
    EXPECT_DOUBLE_EQ(d.PipCostBid, 100 / 150.00);
    EXPECT_DOUBLE_EQ(d.PipCostAsk, 100 / 150.02);
    EXPECT_DOUBLE_EQ(d.ConversionFactor, 1 / 150.01);
    // 100 / 150.00 is about 0.6667, so the ratio on the bid side is 15000.
    EXPECT_DOUBLE_EQ(d.PipCostRatioBid, 10000 / d.PipCostBid);
    EXPECT_TRUE(d.changedColumns.test(27));
}

TEST_F(OffersProcessor, ForexUnitsAreAtLeastTheLeastBaseUnitSize)
{
    // Raises the instrument's own 1000 units to 10000. One pip is then 10000 * 0.0001 = 1.0; with
    // 1000 units it would be 0.1.
    tables->leastBaseUnitSize = 10000;
    const Ref<OfferRow> offer = tables->addInstrument({"1", "EUR/USD", 1, 1000, 0.0001}, 1.1, 1.1002);
    EXPECT_EQ(offer->data().PipCostMode, 0);
    EXPECT_DOUBLE_EQ(offer->data().PipCost, 1.0);
    EXPECT_DOUBLE_EQ(offer->data().PipCostRatio, 10000);
    // The quote currency is already the base currency, so nothing is converted.
    EXPECT_DOUBLE_EQ(offer->data().ConversionFactor, 1.0);
}

TEST_F(OffersProcessor, QuotePairThroughTheInvertedBasePair)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    const Ref<OfferRow> gbp = tables->addInstrument({"12", "GBP/USD"}, 1.2500, 1.2502);
    EXPECT_EQ(gbp->data().PipCostMode, 2);
    // One pip is 1 USD, and EUR/USD has a mid price of 1.1. The pair has the base currency first,
    // so the cost is divided: 1 / 1.1 EUR.
    EXPECT_NEAR(gbp->data().PipCost, 0.909091, 1e-6);
    EXPECT_NEAR(gbp->data().PipCostRatio, 11000, 1e-9);
}

TEST(FractionalPipSize, IsDigitsLessThePointSizeDecimals)
{
    struct Case
    {
        int digits;
        double pointSize;
        int expected;
    };
    // A point size of 0.0001 has four decimals, so five digits leave 1, while 1.0 has none, so two
    // digits leave 2. A point size of zero or less has no usable decimals and gives the third
    // argument, 7 here.
    for (const Case &c : {Case{5, 0.0001, 1}, Case{3, 0.01, 1}, Case{4, 0.0001, 0}, Case{2, 1.0, 2},
                          Case{5, 0.0, 7}, Case{5, -0.01, 7}}) {
        EXPECT_EQ(fractionalPipSize(c.digits, c.pointSize, 7), c.expected) << c.digits << " " << c.pointSize;
    }
}

TEST_F(OffersProcessor, AnUpdateWithoutPricesTakesThemFromThePreviousRow)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    // This is the row held by the table, so the values written through it are what the update
    // later finds as its previous row.
    Ref<OfferRow> before = tables->offer("1");
    before->data().Low = 1.09;
    before->data().High = 1.12;
    before->data().Volume = 7;
    before->data().Time = 45000.5;

    auto record = std::make_unique<OfferData>(before->data());
    // The record is a copy and starts with the old values. Without zeroing them, the checks below
    // would pass even if nothing were taken over.
    record->Bid = record->Ask = record->Low = record->High = 0;
    record->Volume = 0;
    record->Time = 0;
    const Ref<OfferRow> update = makeRef<OfferRow>(std::move(record), false);
    for (int flag : {kBidFlag, kAskFlag, kLowFlag, kHighFlag, kVolumeFlag, kTimeFlag})
        update->setValidityFlag(flag, false);
    tables->offers->addRow(update.get());

    const OfferData &d = update->data();
    EXPECT_EQ(d.Bid, 1.1);
    EXPECT_EQ(d.Ask, 1.1002);
    EXPECT_EQ(d.Low, 1.09);
    EXPECT_EQ(d.High, 1.12);
    EXPECT_EQ(d.Volume, 7);
    EXPECT_EQ(d.Time, 45000.5);
    EXPECT_TRUE(update->isBidValid());
    EXPECT_TRUE(update->isAskValid());
    EXPECT_TRUE(update->isTimeValid());
    // Low, high and volume get their old values back but keep the cleared flag, unlike bid, ask
    // and time.
    EXPECT_FALSE(update->isLowValid());
    EXPECT_FALSE(update->isHighValid());
    EXPECT_FALSE(update->isVolumeValid());
}

TEST_F(OffersProcessor, EveryColumnWhoseFlagIsClearedIsTakenFromThePreviousRow)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    Ref<OfferRow> before = tables->offer("1");
    OfferData &old = before->data();
    old.QuoteID = "Q1";
    old.BidTradable = "N";
    old.TradingStatus = "O";
    old.SubscriptionStatus = "T";
    old.BidExpireDate = 45000.25;
    old.DividendSell = 0.5;
    old.DividendBuy = 0.75;

    auto record = std::make_unique<OfferData>(old);
    record->QuoteID = record->BidTradable = record->TradingStatus = record->SubscriptionStatus = "new";
    // Plausible values instead of zeros: only the cleared flag can tell the processor that they
    // are to be replaced.
    record->Bid = record->Ask = record->BidExpireDate = record->DividendSell = record->DividendBuy = 9.0;
    const Ref<OfferRow> update = makeRef<OfferRow>(std::move(record), false);
    // Covers the columns not set above too, so the last loop can check the state of every flag.
    for (int flag = 0; flag < OfferRow::kValidityFlags; ++flag)
        update->setValidityFlag(flag, false);
    tables->offers->addRow(update.get());

    const OfferData &d = update->data();
    EXPECT_STREQ(d.QuoteID.c_str(), "Q1");
    EXPECT_STREQ(d.BidTradable.c_str(), "N");
    EXPECT_STREQ(d.TradingStatus.c_str(), "O");
    EXPECT_STREQ(d.SubscriptionStatus.c_str(), "T");
    EXPECT_EQ(d.Bid, 1.1);
    EXPECT_EQ(d.Ask, 1.1002);
    EXPECT_EQ(d.BidExpireDate, 45000.25);
    EXPECT_EQ(d.DividendSell, 0.5);
    EXPECT_EQ(d.DividendBuy, 0.75) << "the last flag before PipCost's gap";
    // Bid, Ask, Time and SubscriptionStatus count as sent again; every other flag stays cleared.
    constexpr int kSubscriptionStatusFlag = 16;
    for (int flag = 0; flag < OfferRow::kValidityFlags; ++flag) {
        const bool validAgain = flag == kBidFlag || flag == kAskFlag || flag == kTimeFlag || flag == kSubscriptionStatusFlag;
        EXPECT_EQ(update->isValidityFlagSet(flag), validAgain) << flag;
    }
}

TEST_F(OffersProcessor, PriceEventFiresBeforeTheTableEventAndNotForAnUnchangedRow)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1002);
    listen("1");
    tables->quote("1", 1.1, 1.1002); // the same prices: nothing differs
    EXPECT_TRUE(log->lines.empty());
    tables->quote("1", 1.1001, 1.1003);
    // A price listener runs before the table's listeners hear of the change.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"price 1", "changed 1"}));
}

TEST_F(OffersProcessor, DirectionsFollowEachPrice)
{
    tables->addInstrument({"1", "EUR/USD"}, 1.1, 1.1004);
    // The bid rises from 1.1000 to 1.1001 and the ask falls from 1.1004 to 1.1003.
    const Ref<OfferRow> moved = tables->quote("1", 1.1001, 1.1003);
    EXPECT_EQ(moved->getBidChangeDirection(), 1);
    EXPECT_EQ(moved->getAskChangeDirection(), -1);
    EXPECT_TRUE(moved->data().changedColumns.test(kBidDirectionBit));
    EXPECT_TRUE(moved->data().changedColumns.test(kAskDirectionBit));
    // The bid stands still, so its direction goes from 1 to 0 and counts as changed. The ask falls
    // again: its direction stays -1, and that column counts as unchanged although the price moved.
    const Ref<OfferRow> still = tables->quote("1", 1.1001, 1.1002);
    EXPECT_EQ(still->getBidChangeDirection(), 0);
    EXPECT_EQ(still->getAskChangeDirection(), -1);
    EXPECT_TRUE(still->data().changedColumns.test(kBidDirectionBit));
    EXPECT_FALSE(still->data().changedColumns.test(kAskDirectionBit));
}

TEST_F(OffersProcessor, ARowAddedWhileDisabledIsCalculatedAndPricedButNotListed)
{
    auto info = std::make_unique<InstrumentInfo>();
    info->OfferID = "1";
    info->Instr = "EUR/USD";
    info->InstrumentType = 1;
    info->BaseUnitSize = 10000;
    // Entered directly, without an offer row, so that the price watch has an entry to connect to
    // and the add below is the offer's first.
    tables->instruments->update(std::move(info));
    listen("1");
    // Switching the processor off silences the table event only. The pip cost is still calculated
    // and the price event still fires.
    tables->offers->eventsProcessor()->setEnabled(false);
    const Ref<OfferRow> offer = makeOffer("1", "EUR/USD", 1.1, 0.0001);
    tables->offers->addRow(offer.get());
    EXPECT_DOUBLE_EQ(offer->getPipCost(), 1.0);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"price 1"}));
}

TEST_F(OffersProcessor, OwnPriceOfZeroLeavesThePipCostAsItWas)
{
    tables->addInstrument({"2", "USD/JPY", 1, 10000, 0.01}, 150.00, 150.02);
    // One missing side is enough to skip the calculation. Otherwise a bid of 0 with an ask of
    // 150.02 would give a mid price of 75.01 and double the pip cost. The values of the first
    // quote last through all three rows.
    for (const auto &[bid, ask] : {std::pair{0.0, 0.0}, std::pair{0.0, 150.02}, std::pair{150.0, 0.0}}) {
        const Ref<OfferRow> zero = tables->quote("2", bid, ask);
        EXPECT_DOUBLE_EQ(zero->data().PipCost, 100 / 150.01) << bid << "/" << ask;
        EXPECT_DOUBLE_EQ(zero->data().PipCostBid, 100 / 150.00);
        EXPECT_DOUBLE_EQ(zero->data().PipCostAsk, 100 / 150.02);
        EXPECT_DOUBLE_EQ(zero->data().ConversionFactor, 1 / 150.01);
    }
}

TEST_F(OffersProcessor, AConversionPairsPriceRecomputesTheOffersConvertedThroughIt)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    tables->addInstrument({"12", "GBP/USD"}, 1.25, 1.2502);
    listen("12");
    tables->quote("1", 1.1999, 1.2001);
    // The mid price of EUR/USD went from 1.1 to 1.2, and GBP/USD follows without a quote of its
    // own.
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 1 / 1.2, 1e-12);
    // The converted offer is recalculated before the pair's own table event, and it gets a price
    // event but no "changed" line.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"price 12", "changed 1"}));
    tables->quote("1", 0, 0); // an unpriced pair: no path is left
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, -1);
    // With no path the cost stays unconverted: 10000 * 0.0001 = 1.0 in the quote currency.
    EXPECT_DOUBLE_EQ(tables->offer("12")->getPipCost(), 1.0);
    tables->quote("1", 1.0999, 1.1001); // priced again: the path is back
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, 2);
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 1 / 1.1, 1e-12);
}

TEST_F(OffersProcessor, AnOfferLoadedBeforeItsConversionPairIsPricedWhenThePairArrives)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"12", "GBP/USD"}, 1.25, 1.2502);
    // No pair links USD to EUR yet. The offer is stored all the same and waits in mode -1.
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, -1);
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, 2);
    tables->addInstrument({"7", "AUD/JPY", 1, 10000, 0.01}, 90, 90);
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, 2) << "an unrelated pair changes nothing";
}

TEST_F(OffersProcessor, APairPricedAfterTheOfferOpensAnEarlierPathOrTheSecondLegOfACross)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    const Ref<OfferRow> jpy = tables->addInstrument({"2", "USD/JPY", 1, 10000, 0.01}, 150.08, 150.10);
    // Without EUR/JPY the cost goes from JPY to USD by the offer's own price and on to EUR through
    // EUR/USD.
    EXPECT_EQ(jpy->data().PipCostMode, 3);
    listen("2");
    tables->addInstrument({"4", "EUR/JPY", 1, 10000, 0.01}, 160.00, 160.02);
    // EUR/JPY converts in one step, which is preferred over the path through two prices, so the
    // offer switches as soon as that pair is priced.
    EXPECT_EQ(tables->offer("2")->data().PipCostMode, 2);
    EXPECT_NEAR(tables->offer("2")->getPipCost(), 100 / 160.01, 1e-12);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"price 2", "added 4"}));
    // Losing the price of the direct pair sends the offer back to the longer path instead of
    // leaving it without one.
    tables->quote("4", 0, 0);
    EXPECT_EQ(tables->offer("2")->data().PipCostMode, 3);
    tables->quote("4", 160.00, 160.02); // priced again
    EXPECT_EQ(tables->offer("2")->data().PipCostMode, 2);

    tables->baseCurrency = "CHF";
    tables->addInstrument({"7", "XAU/AUD", 4, 1, 0.01, "AUD", 100}, 2000, 2001);
    tables->addInstrument({"5", "AUD/USD"}, 0.65, 0.66);
    // AUD/USD alone leads only to USD, and one leg of a cross is not enough to reach CHF.
    EXPECT_EQ(tables->offer("7")->data().PipCostMode, -1);
    tables->addInstrument({"6", "USD/CHF"}, 0.90, 0.90); // the second leg, of neither currency
    EXPECT_EQ(tables->offer("7")->data().PipCostMode, 4);
    // One AUD per pip becomes 0.655 USD at the mid price and then 0.5895 CHF.
    EXPECT_NEAR(tables->offer("7")->getPipCost(), 0.655 * 0.90, 1e-12);
}

// Offers priced under one base currency read other pairs than under the next one: a
// pair's change after the base currency changed still reaches every offer it converts.
TEST_F(OffersProcessor, APairChangeAfterTheBaseCurrencyChangedReachesTheOffersItConverts)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    tables->addInstrument({"6", "USD/CHF"}, 0.90, 0.90);
    tables->addInstrument({"12", "GBP/USD"}, 1.25, 1.2502);
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, 2);
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 1 / 1.1, 1e-12);
    tables->baseCurrency = "CHF";
    // The last calculation of GBP/USD went through EUR/USD, so this quote has to reach an offer
    // that has not used USD/CHF before.
    tables->quote("6", 0.80, 0.80);
    // Mode 2 covers both directions of a pair: here the cost is multiplied by 0.80, while under
    // EUR it was divided by 1.1.
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, 2);
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 0.80, 1e-12);
    tables->quote("6", 0.70, 0.70); // and again, now that it reads USD/CHF
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 0.70, 1e-12);
}

TEST_F(OffersProcessor, ADeletedOfferIsNoLongerRecomputedByItsPair)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    const Ref<OfferRow> gbp = tables->addInstrument({"12", "GBP/USD"}, 1.25, 1.2502);
    listen("12");
    tables->offers->removeRow(tables->offer("12").get());
    tables->quote("1", 1.1999, 1.2001);
    // The test's own reference keeps the removed row readable. Had it been recalculated, it would
    // now hold 1 / 1.2.
    EXPECT_NEAR(gbp->getPipCost(), 1 / 1.1, 1e-12);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"deleted 12", "changed 1"}));
}

// A price update reuses what the offer's last calculation looked up; an instrument's
// update (its units, or a pair's name) must still reach the next calculation.
TEST_F(OffersProcessor, AnInstrumentUpdateReachesTheNextCalculationOfTheOffersItPricesOrConverts)
{
    tables->baseCurrency = "EUR";
    tables->addInstrument({"1", "EUR/USD"}, 1.0999, 1.1001);
    tables->addInstrument({"12", "GBP/USD"}, 1.25, 1.2502);
    // A plain price update first, so that the offer has been calculated once more before its
    // instrument changes.
    tables->quote("12", 1.26, 1.2602);
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 1 / 1.1, 1e-12);

    tables->addInstrument({"12", "GBP/USD", 1, 100000}, 1.27, 1.2702);
    // Ten times the units: 100000 * 0.0001 = 10 USD per pip, divided by 1.1.
    EXPECT_NEAR(tables->offer("12")->getPipCost(), 10 / 1.1, 1e-12);

    tables->addInstrument({"1", "EUR/USX"}, 1.0999, 1.1001); // renamed: no longer GBP/USD's pair
    // The rename shows up at the offer's next quote, which no longer finds a pair between USD and
    // EUR.
    tables->quote("12", 1.28, 1.2802);
    EXPECT_EQ(tables->offer("12")->data().PipCostMode, -1);
}

TEST_F(OffersProcessor, AnOfferOfAnUnknownInstrumentKeepsItsValuesAndStillFires)
{
    // No offer id is passed, because there is no instrument entry whose prices could be watched.
    listen();
    const Ref<OfferRow> offer = makeOffer("9", "NZD/USD");
    // A value no calculation here would produce, so any write to the column would show.
    offer->data().PipCost = 3;
    tables->offers->addRow(offer.get());
    EXPECT_EQ(offer->getPipCost(), 3);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"added 9"}));
    tables->offers->removeRow(offer.get());
    // Once removed, the row no longer points to the table's processor.
    EXPECT_EQ(offer->eventsProcessor(), nullptr);
}

} // namespace
} // namespace ztg::testing
