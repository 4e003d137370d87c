#pragma once
// End-to-end fixture of a market that needs every conversion of a pip cost: Forex pairs
// and a gold cross through which a USD, EUR or CHF account values its positions, and a
// stock-index CFD; logins "usd", "eur" and "chf" in those base currencies with their open
// trades and those trades' stop and limit orders, over the simulated server's book, the
// table manager on.
#include "IZTGTableManager.h"
#include "IZTGTradeRow.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "e2e/SessionEndToEnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace ztg::test {

class CurrencyMarketEndToEnd : public SessionEndToEnd
{
protected:
    struct Instrument
    {
        const char *offerId;
        const char *name;
        int type; // 1 Forex, 4 CFD
        int precision;
        const char *pointSize;
        const char *contractCurrency;
        const char *baseUnitSize;
        const char *multiplier;
        const char *bid;
        const char *ask;
    };

    struct Trade
    {
        const char *tradeId; // the book's trade ids are numbers
        const char *user;
        const char *offerId;
        const char *buySell;
        const char *amount;
        const char *openRate;
    };

    /// A working stop ("S") or limit ("L") of an open trade, far from the quoted prices.
    struct ProtectiveOrder
    {
        const char *orderId; // the book's order ids are numbers
        const char *tradeId;
        const char *type;
        const char *rate;
    };

    struct User
    {
        const char *name;
        const char *baseCurrency;
        int accountId; // the user id, which the book gives its trading account
    };

    static constexpr User kUsers[] = {{"usd", "USD", 2001}, {"eur", "EUR", 2002}, {"chf", "CHF", 2003}};

    static constexpr Instrument kInstruments[] = {
        {"1", "EUR/USD", 1, 5, "0.0001", "EUR", "10000", "1", "1.0999", "1.1001"},
        {"2", "USD/JPY", 1, 3, "0.01", "USD", "10000", "1", "150.08", "150.10"},
        {"3", "GBP/USD", 1, 5, "0.0001", "GBP", "10000", "1", "1.2550", "1.2552"},
        {"4", "EUR/JPY", 1, 3, "0.01", "EUR", "10000", "1", "160.00", "160.02"},
        {"5", "AUD/USD", 1, 5, "0.0001", "AUD", "10000", "1", "0.65", "0.66"},
        {"6", "USD/CHF", 1, 5, "0.0001", "USD", "10000", "1", "0.90", "0.90"},
        {"7", "XAU/AUD", 4, 2, "0.01", "AUD", "1", "100", "2000.00", "2001.00"},
        {"30", "US30", 4, 2, "0.01", "USD", "1", "100", "2510.50", "2511.00"},
    };

    static constexpr Trade kTrades[] = {
        {"101", "usd", "2", "S", "10000", "150.00"}, {"102", "usd", "30", "B", "3", "2500.00"},
        {"103", "usd", "3", "B", "10000", "1.1000"}, {"104", "usd", "3", "B", "30000", "1.2000"},
        {"105", "usd", "1", "B", "10000", "1.1000"}, {"106", "usd", "1", "B", "10000", "1.1010"},
        {"201", "eur", "3", "B", "10000", "1.2500"},
    };

    static constexpr ProtectiveOrder kOrders[] = {
        {"901", "101", "S", "155.00"},
        {"902", "103", "S", "1.0500"},
        {"903", "103", "L", "1.3000"},
    };

    void SetUp() override
    {
        // The table manager's listeners must meet the connection the transport reports with.
        factory.passThrough = true;
        SessionEndToEnd::SetUp();
    }

    void adjustData(sim::SimData &data) override
    {
        for (const User &user : kUsers) {
            sim::SimAccount &account = data.addAccount(user.name, kPassword, user.accountId, {"demo"});
            account.propertyOverrides = {{"BASE_CRNCY", user.baseCurrency}, {"AccountCurrency", user.baseCurrency}};
        }
        for (const Instrument &i : kInstruments) {
            data.instruments.push_back({i.name,
                                        {{"id", i.offerId},
                                         {"type", std::to_string(i.type)},
                                         {"precision", std::to_string(i.precision)},
                                         {"pip", i.pointSize},
                                         {"contract_currency", i.contractCurrency},
                                         {"base_unit_size", i.baseUnitSize},
                                         {"contract_multiplier", i.multiplier},
                                         {"trading_status", "T"}}});
            data.offers.push_back({i.offerId, {{"instrument", i.name}, {"bid", i.bid}, {"ask", i.ask}}});
        }
        for (const Trade &t : kTrades)
            data.trades.push_back({t.tradeId,
                                   {{"account", accountIdOf(t.user)},
                                    {"offer", t.offerId},
                                    {"buy_sell", t.buySell},
                                    {"amount", t.amount},
                                    {"open_rate", t.openRate}}});
        for (const ProtectiveOrder &o : kOrders)
            data.orders.push_back({o.orderId, {{"trade", o.tradeId}, {"type", o.type}, {"rate", o.rate}}});
    }

    /// Logs the user in with the table manager on and waits until its tables are loaded.
    bool loginLoaded(const char *user)
    {
        session->useTableManager(Yes, nullptr);
        if (!loginAndWait(user))
            return false;
        const Ref<IZTGTableManager> manager = Ref<IZTGTableManager>::adopt(session->getTableManager());
        return manager && server->waitUntil([&] { return manager->getStatus() == TablesLoaded; });
    }

    Ref<IZTGTable> table(ZTGTableType type)
    {
        const Ref<IZTGTableManager> manager = Ref<IZTGTableManager>::adopt(session->getTableManager());
        return Ref<IZTGTable>::adopt(manager ? manager->getTable(type) : nullptr);
    }

    /// The row of the table whose id (its first column) is id.
    template <class Row>
    Ref<Row> rowOf(ZTGTableType type, const char *id)
    {
        const Ref<IZTGTable> found = table(type);
        if (!found)
            return {};
        const auto columns = Ref<IZTGTableColumnCollection>::adopt(found->getColumns());
        const auto key = Ref<IZTGTableColumn>::adopt(columns->get(0));
        IZTGTableIterator iterator;
        IZTGRow *row = nullptr;
        if (!found->getNextGenericRowByColumnValue(key->getID(), id, iterator, row))
            return {};
        return Ref<Row>::share(dynamic_cast<Row *>(Ref<IZTGRow>::adopt(row).get()));
    }

    /// Checks a trade's Close, P/L in pips and gross P/L (the two P/L figures within 1e-9).
    void expectTradeFigures(const char *tradeId, double close, double pl, double grossPL)
    {
        SCOPED_TRACE(tradeId);
        const Ref<IZTGTradeTableRow> trade = rowOf<IZTGTradeTableRow>(Trades, tradeId);
        ASSERT_TRUE(trade);
        EXPECT_EQ(trade->getClose(), close);
        EXPECT_NEAR(trade->getPL(), pl, 1e-9);
        EXPECT_NEAR(trade->getGrossPL(), grossPL, 1e-9);
    }

    /// Pushes the price of one offer and waits until the login has applied it and all that
    /// follows from it.
    bool pushPrice(const char *offerId, double bid, double ask)
    {
        server->setOfferPrice(offerId, bid, ask);
        return waitUntilPushesApplied();
    }

    /// Waits until the login has applied everything pushed so far: pushes are applied in
    /// order, so a marker order pushed last shows that.
    bool waitUntilPushesApplied(std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        const std::string marker = "M" + std::to_string(++m_markers);
        server->push(
            sim::qelUpdateAt("01152024103000", "ORDER;I;" + sim::buildResultRow("ORDER", {{0, marker}}) + "\n"));
        return server->waitUntil([&] { return rowOf<IZTGOrderTableRow>(Orders, marker.c_str()) != nullptr; },
                                 timeout);
    }

    static std::string accountIdOf(std::string_view user)
    {
        for (const User &known : kUsers)
            if (user == known.name)
                return std::to_string(known.accountId);
        return {};
    }

private:
    int m_markers = 0;
};

} // namespace ztg::test
