// The calculated cells of logins in base currencies USD, EUR and CHF over loopback: each
// offer's pip cost along its conversion path, the trades' close, pips and gross P/L in the
// base currency, their stops and limits from their orders, the summary of an offer's
// trades, and how they follow single-offer pushes, an unpriced conversion pair included.
#include "IZTGPipCostCalculator.h"
#include "e2e/CurrencyMarketEndToEnd.h"
#include "records/rows/OfferRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace ztg::test {
namespace {

// Gross P/L is expected already rounded to cents: 50 pips at 1 / 1.1 give 45.4545..., and at this
// tolerance 45.45 passes while the unrounded value fails.
constexpr double kTolerance = 1e-9;

struct OfferCase
{
    const char *offerId;
    const char *instrument;
    int mode;
    double pipCost;
};

struct TradeCase
{
    const char *tradeId;
    double close;
    double pl;
    double grossPL;
};

struct LoginCase
{
    const char *user;
    std::vector<OfferCase> offers;
    std::vector<TradeCase> trades;
};

// Pip costs use the midpoint of the conversion pair's prices. For the chf login XAU/AUD chains two
// rates, 0.655 * 0.90 = 0.5895, while AUD/USD needs just the 0.90. That login lists no trades, so
// it checks offers alone. Trade 101 loses 10 pips at 100 / 150.09 = 0.6663 each, which rounds to
// -6.66.
const LoginCase kLogins[] = {
    {"usd",
     {{"2", "USD/JPY", 1, 100 / 150.09}, {"30", "US30", 0, 1.0}, {"1", "EUR/USD", 0, 1.0}},
     {{"101", 150.10, -10, -6.66}, {"102", 2510.50, 1050, 3150.00}}},
    {"eur",
     {{"3", "GBP/USD", 2, 1 / 1.1}, {"2", "USD/JPY", 2, 100 / 160.01}, {"1", "EUR/USD", 1, 1 / 1.1}},
     {{"201", 1.2550, 50, 45.45}}},
    {"chf", {{"7", "XAU/AUD", 4, 0.655 * 0.90}, {"5", "AUD/USD", 2, 0.90}, {"6", "USD/CHF", 0, 1.0}}, {}},
};

// GoogleTest finds this overload through the namespace of the type when it prints a parameter;
// without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const LoginCase &c, std::ostream *out)
{
    *out << c.user;
}

class BaseCurrencyTablesEndToEndTest : public CurrencyMarketEndToEnd
{
protected:
    // The cast is to a reference, so a row of another class throws std::bad_cast here instead of
    // yielding a null to check.
    static int modeOf(IZTGOfferTableRow &offer) { return dynamic_cast<OfferRow &>(offer).data().PipCostMode; }

    /// Every Double and Date cell of every row of the login's tables is finite.
    void expectEveryCellFinite()
    {
        for (ZTGTableType type : {Offers, Accounts, Orders, Trades, ClosedTrades, Messages, Summary}) {
            const Ref<IZTGTable> found = table(type);
            ASSERT_TRUE(found);
            IZTGTableIterator iterator;
            IZTGRow *next = nullptr;
            while (found->getNextGenericRow(iterator, next)) {
                // The iteration hands over a reference with every row; adopting it gives that
                // reference back at the end of the pass.
                const Ref<IZTGRow> row = Ref<IZTGRow>::adopt(next);
                const auto columns = Ref<IZTGTableColumnCollection>::adopt(row->getColumns());
                for (int index = 0; index < columns->size(); ++index) {
                    const auto column = Ref<IZTGTableColumn>::adopt(columns->get(index));
                    if (column->getType() != Double && column->getType() != Date)
                        continue;
                    // Dates are stored as doubles too, so one cast serves both types. The check
                    // above has to come first, because the untyped pointer would be misread for an
                    // integer or a string.
                    const double value = *static_cast<const double *>(row->getCell(index));
                    EXPECT_TRUE(std::isfinite(value)) << "table " << type << " column " << column->getID();
                }
            }
        }
    }
};

// The parameter is added in a subclass so that the tests below can use the plain fixture without
// one.
class ALogin : public BaseCurrencyTablesEndToEndTest, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(ALogin, ValuesItsOffersAndTradesInItsBaseCurrency)
{
    const LoginCase &c = GetParam();
    ASSERT_TRUE(loginLoaded(c.user));
    const Ref<IZTGPipCostCalculator> calculator = Ref<IZTGPipCostCalculator>::adopt(session->getPipCostCalculator());
    ASSERT_TRUE(calculator);
    const Ref<IZTGAccountRow> account = rowOf<IZTGAccountRow>(Accounts, accountIdOf(c.user).c_str());
    ASSERT_TRUE(account);
    for (const OfferCase &o : c.offers) {
        SCOPED_TRACE(o.instrument);
        const Ref<IZTGOfferTableRow> offer = rowOf<IZTGOfferTableRow>(Offers, o.offerId);
        ASSERT_TRUE(offer);
        EXPECT_EQ(modeOf(*offer), o.mode);
        EXPECT_NEAR(offer->getPipCost(), o.pipCost, 1e-12);
        // The calculator gets the instrument name and the offer's own bid and ask, so it has to
        // arrive at the same figure as the calculated cell of the row.
        EXPECT_NEAR(calculator->getPipCost(account.get(), o.instrument, offer->getBid(), offer->getAsk()), o.pipCost,
                    1e-12);
    }
    for (const TradeCase &t : c.trades)
        expectTradeFigures(t.tradeId, t.close, t.pl, t.grossPL);
}

// The user becomes part of the test name, so it must be unique in the list and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BaseCurrencies, ALogin, ::testing::ValuesIn(kLogins),
                         [](const auto &info) { return std::string(info.param.user); });

// The trade row is fetched once and held through both pushes, so the new values must show up in
// that same row. No GBP/USD price is pushed, which keeps the trade at 50 pips; just the conversion
// changes.
TEST_F(BaseCurrencyTablesEndToEndTest, APushOfTheConversionPairAloneRevaluesTheTradesConvertedThroughIt)
{
    ASSERT_TRUE(loginLoaded("eur"));
    const Ref<IZTGTradeTableRow> trade = rowOf<IZTGTradeTableRow>(Trades, "201"); // GBP/USD
    ASSERT_TRUE(trade);
    EXPECT_NEAR(trade->getGrossPL(), 45.45, kTolerance);
    // 11000 is 10000 times the EUR/USD rate of 1.1, and 10000 / 11000 is the pip cost 1 / 1.1
    // again.
    EXPECT_NEAR(dynamic_cast<OfferRow &>(*rowOf<IZTGOfferTableRow>(Offers, "3")).data().PipCostRatio, 11000, 1e-6);

    // The midpoint moves to 1.2, so the same 50 pips are now worth 50 / 1.2 = 41.666..., rounded
    // to 41.67.
    ASSERT_TRUE(pushPrice("1", 1.1999, 1.2001)); // EUR/USD only
    EXPECT_NEAR(trade->getGrossPL(), 41.67, kTolerance);
    EXPECT_NEAR(rowOf<IZTGOfferTableRow>(Offers, "3")->getPipCost(), 1 / 1.2, 1e-12);

    // Zero prices make the conversion pair unpriced. The pip cost then falls back to 1.0 with mode
    // -1, yet gross P/L becomes 0 and not 50 * 1.0, while P/L in pips stays because it needs no
    // conversion.
    ASSERT_TRUE(pushPrice("1", 0, 0));
    const Ref<IZTGOfferTableRow> gbp = rowOf<IZTGOfferTableRow>(Offers, "3");
    EXPECT_EQ(modeOf(*gbp), -1);
    EXPECT_EQ(gbp->getPipCost(), 1.0);
    EXPECT_EQ(trade->getGrossPL(), 0.0);
    EXPECT_NEAR(trade->getPL(), 50, kTolerance);
    expectEveryCellFinite();
    IZTGTableIterator iterator;
    IZTGRow *next = nullptr;
    for (const Ref<IZTGTable> offers = table(Offers); offers->getNextGenericRow(iterator, next);) {
        const OfferData &d = dynamic_cast<OfferRow &>(*Ref<IZTGRow>::adopt(next)).data();
        SCOPED_TRACE(d.Instrument.c_str());
        // These intermediate values are read from the row's data and not through its columns; a
        // division by the zero price would leave an infinity or NaN in them.
        for (double value :
             {d.PipCostBid, d.PipCostAsk, d.PipCostRatio, d.PipCostRatioBid, d.PipCostRatioAsk, d.ConversionFactor})
            EXPECT_TRUE(std::isfinite(value));
    }
}

// Trade 101 has a stop alone, 103 has both orders and 105 has neither. An absent order must read
// as rate 0 and an empty id; a null id would fail the string comparison.
TEST_F(BaseCurrencyTablesEndToEndTest, ATradesStopAndLimitComeFromTheOrdersOfTheRefreshAnswer)
{
    ASSERT_TRUE(loginLoaded("usd"));
    const struct
    {
        const char *tradeId;
        double stop;
        const char *stopOrderId;
        double limit;
        const char *limitOrderId;
    } kCases[] = {{"101", 155.00, "901", 0, ""}, {"103", 1.0500, "902", 1.3000, "903"}, {"105", 0, "", 0, ""}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.tradeId);
        const Ref<IZTGTradeTableRow> trade = rowOf<IZTGTradeTableRow>(Trades, c.tradeId);
        ASSERT_TRUE(trade);
        EXPECT_EQ(trade->getStop(), c.stop);
        EXPECT_STREQ(trade->getStopOrderID(), c.stopOrderId);
        EXPECT_EQ(trade->getLimit(), c.limit);
        EXPECT_STREQ(trade->getLimitOrderID(), c.limitOrderId);
    }
    // The link is checked from the other side as well: the order that trade 103 names as its stop
    // must name 103 as its trade.
    const Ref<IZTGOrderTableRow> stop = rowOf<IZTGOrderTableRow>(Orders, "902");
    ASSERT_TRUE(stop);
    EXPECT_STREQ(stop->getTradeID(), "103");
    EXPECT_STREQ(stop->getType(), "S");
    EXPECT_STREQ(stop->getBuySell(), "S");
}

TEST_F(BaseCurrencyTablesEndToEndTest, TheSummaryWeighsItsOffersBuysAndMovesByEachTradesChange)
{
    ASSERT_TRUE(loginLoaded("usd"));
    const Ref<IZTGSummaryTableRow> gbp = rowOf<IZTGSummaryTableRow>(Summary, "3");
    ASSERT_TRUE(gbp);
    EXPECT_EQ(gbp->getBuyAmount(), 40000);
    EXPECT_NEAR(gbp->getBuyAvgOpen(), 1.1750, 1e-12);
    EXPECT_EQ(gbp->getAmount(), 40000);

    // Trades 105 and 106 lie 5 pips on either side of this bid, so +5.00 and -5.00 cancel out in
    // the summary.
    ASSERT_TRUE(pushPrice("1", 1.1005, 1.1007));
    const Ref<IZTGSummaryTableRow> eur = rowOf<IZTGSummaryTableRow>(Summary, "1");
    ASSERT_TRUE(eur);
    EXPECT_NEAR(rowOf<IZTGTradeTableRow>(Trades, "105")->getGrossPL(), 5.00, kTolerance);
    EXPECT_NEAR(rowOf<IZTGTradeTableRow>(Trades, "106")->getGrossPL(), -5.00, kTolerance);
    EXPECT_NEAR(eur->getBuyNetPL(), 0.00, kTolerance);

    // One more pip adds 1.00 to both trades, giving 6.00 - 4.00 = 2.00. The summary row was
    // fetched before this push, so it must be updated in place, and its amount must not move with
    // the price.
    ASSERT_TRUE(pushPrice("1", 1.1006, 1.1008));
    EXPECT_NEAR(eur->getBuyNetPL(), 2.00, kTolerance);
    EXPECT_NEAR(eur->getGrossPL(), 2.00, kTolerance);
    EXPECT_EQ(eur->getBuyAmount(), 20000);
}

} // namespace
} // namespace ztg::test
