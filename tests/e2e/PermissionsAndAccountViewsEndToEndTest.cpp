// Over loopback: the login's permission checker and trading settings as the server's
// properties and instruments set them up, a trader's table manager of one account, and a
// dealer's, with its own instruments and accounts properties.
#include "IZTGLoginRules.h"
#include "IZTGPermissionChecker.h"
#include "IZTGTableManagerListener.h"
#include "IZTGTradingSettingsProvider.h"
#include "ResultSetRows.h"
#include "SimMessages.h"
#include "e2e/SampleDataEndToEnd.h"
#include "protocols/desk/SystemPropertiesStore.h"
#include "protocols/desk/TradeDesk.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ztg::test {
namespace {

// Checks what a login's permission checker, trading settings and per-account table managers give
// for a trader, a customer and a dealer. This listener records which manager reported which
// status, so a test can tell the report of an account's manager from that of the session's main
// one. The fixture alters one instrument and answers the table requests with one row each, all of
// account 1001. Changes to the demo account are made before the login that reads them, and an
// account's manager is awaited until TablesLoaded before its tables, checker or settings are
// examined.
class ManagersHeard final : public TThreadSafeAddRefImpl<IZTGTableManagerListener>
{
public:
    void onStatusChanged(ZTGTableManagerStatus status, IZTGTableManager *manager) override
    {
        const std::lock_guard guard(m_mutex);
        // The manager is kept as a bare pointer with no reference, only to be compared later and
        // never dereferenced.
        m_heard.emplace_back(status, manager);
    }
    // Tells whether this very manager reported the status at any time so far; the order and number
    // of reports do not matter.
    bool heard(ZTGTableManagerStatus status, IZTGTableManager *manager) const
    {
        const std::lock_guard guard(m_mutex);
        for (const auto &[s, m] : m_heard)
            if (s == status && m == manager)
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<ZTGTableManagerStatus, IZTGTableManager *>> m_heard;
};

// One inserted row as a push carries it: update("ORDER", ...) starts with "ORDER;I;", followed by
// the row and a line end. Several can be joined into one push.
std::string update(const std::string &code, const std::map<int, std::string> &columns)
{
    return std::string(code).append(";I;").append(sim::buildResultRow(code, columns)).append("\n");
}

// A whole result with a single row: for "ORDER" the header line "0;ORDER;" and then the row.
std::string answerOf(const std::string &code, const std::map<int, std::string> &columns)
{
    return std::string("0;").append(code).append(";\n").append(sim::buildResultRow(code, columns)).append(";\n");
}

class PermissionsAndAccountViewsEndToEndTest : public SampleDataEndToEnd
{
protected:
    void adjustData(sim::SimData &data) override
    {
        // The base class fills in the sample first; the loop then edits its instruments and the
        // clear() below drops its rules.
        SampleDataEndToEnd::adjustData(data);
        for (sim::SimRecord &instrument : data.instruments)
            if (instrument.name == "EUR/USD") {
                // Not Forex here: its quantities need no account's base unit.
                std::erase_if(instrument.fields, [](const auto &field) { return field.first == "type"; });
                // 88 is denied for this instrument alone, and the minimum of 2500 is deliberately
                // no multiple of the unit of 1000, so that rounding shows in the settings.
                instrument.fields.insert(instrument.fields.end(),
                                         {{"permissions", "88,N"}, {"min_quantity", "2500"}, {"base_unit_size", "1000"}});
            }
        data.accounts["demo"].leverageProfileId = "LP1"; // the book's accounts are made at the start
        data.rules.clear();
        // The account id stands in column 10 of an order but in column 4 of a trade or closed
        // trade. Commands 67 and 70 give the same closed trade, so one row is expected whichever
        // of them a load sends.
        answer(data, "46", answerOf("ORDER", {{0, "O1"}, {10, "1001"}}));
        answer(data, "44", answerOf("TRADE", {{0, "T1"}, {4, "1001"}}));
        answer(data, "67", answerOf("CLSDTRADE", {{0, "C1"}, {4, "1001"}}));
        answer(data, "70", answerOf("CLSDTRADE", {{0, "C1"}, {4, "1001"}}));
    }

    Ref<IZTGLoginRules> loginRules() { return Ref<IZTGLoginRules>::adopt(session->getLoginRules()); }
    Ref<IZTGPermissionChecker> checker() { return Ref<IZTGPermissionChecker>::adopt(loginRules()->getPermissionChecker()); }
    // Reads a property of the login's trade desk. A missing desk, store or property gives
    // "(absent)", which keeps a missing value apart from an empty one. The text is copied into the
    // result while the store is still held.
    std::string property(const char *name)
    {
        const Ref<TradeDesk> desk = Ref<TradeDesk>::adopt(session->getTradeDesk());
        const auto store = Ref<SystemPropertiesStore>::adopt(desk ? desk->getSystemProperties() : nullptr);
        const char *value = store ? store->findProperty(name) : nullptr;
        return value ? value : "(absent)";
    }
};

TEST_F(PermissionsAndAccountViewsEndToEndTest, ACustomerWithoutPermissionPropertiesGetsTheDefaults)
{
    changeDemo([](sim::SimAccount &demo) { demo.userKind = UserCustomer; });
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    EXPECT_EQ(property("CP_86"), "N");
    EXPECT_EQ(property("CP_81"), "Y");
    // A customer's login has the CP_ property and not its TP_ counterpart, so a check on the
    // trader's name would find nothing.
    EXPECT_EQ(property("TP_86"), "(absent)");
    const Ref<IZTGPermissionChecker> customer = checker();
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->checkKind6(nullptr), PermissionDisabled);
    EXPECT_EQ(customer->checkKind0(nullptr), PermissionDisabled);
    // An instrument the login does not know gets an answer of its own, not the default that a null
    // instrument gets.
    EXPECT_EQ(customer->checkKind0("XAU/USD"), PermissionUnknownInstrument);
}

TEST_F(PermissionsAndAccountViewsEndToEndTest, ATradersChecksAndSettingsFollowTheLoginsPropertiesAndInstruments)
{
    changeDemo([](sim::SimAccount &demo) {
        // These overrides are what the trailing checks, the minimum trailing step of 15 and the MR
        // mode below are derived from.
        demo.propertyOverrides = {{"TRAILING_FLUCTUATE", "Y"}, {"TRAILING_DYNAMIC", "Y"}, {"SHOW_MR", "MMR"},
                                  {"TRAILING_FLUCTUATE_PTS_MIN", "15"}};
    });
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    const Ref<IZTGPermissionChecker> trader = checker();
    ASSERT_TRUE(trader);
    EXPECT_TRUE(trader->canUseDynamicTrailingForStop());
    EXPECT_TRUE(trader->canUseFluctuateTrailingForLimitEntry());
    EXPECT_EQ(trader->checkKind0("EUR/USD"), PermissionDisabled) << "the instrument denies 88";
    EXPECT_EQ(trader->checkKind0("USD/JPY"), PermissionEnabled) << "TP_88's default";
    EXPECT_EQ(trader->checkKind24("USD/JPY"), PermissionHidden);

    const auto settings = Ref<IZTGTradingSettingsProvider>::adopt(loginRules()->getTradingSettingsProvider());
    ASSERT_TRUE(settings);
    // 2500 is two and a half units of 1000; the minimum is expected at the next whole unit, 3 x
    // 1000 = 3000.
    EXPECT_EQ(settings->getMinQuantity("EUR/USD", nullptr), 3000);
    EXPECT_EQ(settings->getBaseUnitSize("EUR/USD", nullptr), 1000);
    EXPECT_EQ(settings->getMarketStatus("EUR/USD"), 0) << "trading status T";
    EXPECT_EQ(settings->getMarketStatus("XAU/USD"), 2);
    EXPECT_EQ(settings->getMinTrailingStep(), 15);
    // The mode that SHOW_MR's value "MMR" stands for.
    EXPECT_EQ(settings->getShowMRMode(), 2);
}

TEST_F(PermissionsAndAccountViewsEndToEndTest, ATradersManagerOfOneAccountKeepsThatAccountsRowsOnly)
{
    const auto heard = makeRef<ManagersHeard>();
    session->useTableManager(Yes, heard.get());
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    const auto tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
    ASSERT_TRUE(server->waitUntil([&] { return tables->getStatus() == TablesLoaded; }));
    // An account the login does not have gives no manager.
    EXPECT_EQ(session->getTableManagerByAccount("9999"), nullptr);
    const auto byAccount = Ref<IZTGTableManager>::adopt(session->getTableManagerByAccount("1001"));
    ASSERT_TRUE(byAccount);
    // Asking again must give the same manager, not a second one with tables of its own.
    EXPECT_EQ(Ref<IZTGTableManager>::adopt(session->getTableManagerByAccount("1001")), byAccount);
    ASSERT_TRUE(server->waitUntil([&] { return byAccount->getStatus() == TablesLoaded; }));
    EXPECT_TRUE(heard->heard(TablesLoaded, byAccount.get())) << "the host's listener hears it with this manager";
    const auto table = [&](IZTGTableManager &manager, ZTGTableType type) {
        return Ref<IZTGTable>::adopt(manager.getTable(type));
    };
    // Each table holds the one row of account 1001 that its rule answers with.
    EXPECT_EQ(table(*byAccount, Orders)->size(), 1);
    EXPECT_EQ(table(*byAccount, Trades)->size(), 1);
    EXPECT_EQ(table(*byAccount, ClosedTrades)->size(), 1);

    // One push brings an order of a foreign account, an order of this account and the foreign
    // account itself, so the same message must be taken in full by one manager and in part by the
    // other.
    server->push(sim::qelUpdateAt("01152024103000", update("ORDER", {{0, "O7"}, {10, "2002"}}) +
                                                        update("ORDER", {{0, "O8"}, {10, "1001"}}) +
                                                        update("ACCT", {{0, "2002"}})));
    // The main manager goes from one order to three and from one account to two. Waiting for that
    // shows the foreign rows did arrive, so their absence from the account's manager is due to its
    // filter.
    ASSERT_TRUE(server->waitUntil([&] { return table(*tables, Orders)->size() == 3; }));
    ASSERT_TRUE(server->waitUntil([&] { return table(*tables, Accounts)->size() == 2; }));
    const Ref<IZTGTable> orders = table(*byAccount, Orders);
    // O1 from the load and O8 from the push.
    ASSERT_TRUE(server->waitUntil([&] { return orders->size() == 2; }));
    std::vector<std::string> ids;
    for (int i = 0; i < orders->size(); ++i)
        ids.emplace_back(static_cast<const char *>(orders->getCell(i, 0)));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "O8"), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "O7"), 0) << "another account's order";
    const Ref<IZTGTable> accounts = table(*byAccount, Accounts);
    // The push added account 2002 to the main manager only.
    ASSERT_EQ(accounts->size(), 1);
    EXPECT_STREQ(static_cast<const char *>(accounts->getCell(0, 0)), "1001");
}

TEST_F(PermissionsAndAccountViewsEndToEndTest, ADealersManagerOfOneAccountLoadsItsOwnTablesForItsCheckerAndSettings)
{
    changeDemo([](sim::SimAccount &demo) { demo.userKind = UserDealer; });
    const auto heard = makeRef<ManagersHeard>();
    session->useTableManager(Yes, heard.get());
    ASSERT_TRUE(loginDemo());
    ASSERT_TRUE(reaches(Connected));
    const auto tables = Ref<IZTGTableManager>::adopt(session->getTableManager());
    ASSERT_TRUE(server->waitUntil([&] { return tables->getStatus() == TablesLoaded; }));
    // getTable() returns the general table type; the cast gives access to findRow(), and adopt()
    // takes over the reference.
    const Ref<IZTGAccountsTable> accounts = Ref<IZTGAccountsTable>::adopt(
        static_cast<IZTGAccountsTable *>(tables->getTable(Accounts)));
    IZTGAccountTableRow *found = nullptr;
    ASSERT_TRUE(accounts->findRow("1001", found));
    // findRow() hands the row out with a reference, which is adopted here so that the row can be
    // passed to the session's lookups until the test ends.
    const Ref<IZTGAccountTableRow> account = Ref<IZTGAccountTableRow>::adopt(found);
    EXPECT_EQ(session->getPermissionCheckerByAccount(account.get()), nullptr) << "before its manager exists";
    EXPECT_EQ(session->getPermissionCheckerByAccount(nullptr), nullptr);
    EXPECT_EQ(checker()->checkKind0("USD/JPY"), PermissionHidden) << "the dealer's own checker";

    // The login's accounts properties came empty; the account's own answer has its margins.
    server->addRule(commandAnswer("143", "0;\nLP1;1;0.02;0.02;0.02;\n"));
    // Drops the login's own requests from the log. It must come before the account's manager is
    // asked for, or the counts of 141 and 143 below could include the login's or miss the
    // account's.
    server->clearLog();
    const auto byAccount = Ref<IZTGTableManager>::adopt(session->getTableManagerByAccount("1001"));
    ASSERT_TRUE(byAccount);
    // Once the tables are loaded, the requests the load needed are in the server's log and can be
    // counted.
    ASSERT_TRUE(server->waitUntil([&] { return byAccount->getStatus() == TablesLoaded; }));
    EXPECT_TRUE(heard->heard(TablesLoaded, byAccount.get())) << "the host's listener hears it with this manager";
    std::vector<int> asked;
    // Picks the single requests that name account 1001 in AcctID; batches are left out.
    for (const sim::SimLoggedMessage &message : server->receivedMessages())
        if (message.qelRequest && !message.qelRequest->isBatch() &&
            std::count(message.qelRequest->parameters.begin(), message.qelRequest->parameters.end(),
                       sim::DecodedParameter{"AcctID", "1001"}))
            asked.push_back(message.qelRequest->commandCode);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 141), 1) << "its own instruments";
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 143), 1) << "its own accounts properties";
    EXPECT_EQ(Ref<IZTGTable>::adopt(byAccount->getTable(Orders))->size(), 1);
    EXPECT_EQ(Ref<IZTGTable>::adopt(byAccount->getTable(Trades))->size(), 1);
    EXPECT_EQ(Ref<IZTGTable>::adopt(byAccount->getTable(ClosedTrades))->size(), 1);

    // The same call gave null before the account's manager existed.
    const auto accountChecker = Ref<IZTGPermissionChecker>::adopt(session->getPermissionCheckerByAccount(account.get()));
    ASSERT_TRUE(accountChecker);
    // The dealer's own checker hides this same permission, so the answer comes from rules for the
    // account and not from the login's user kind.
    EXPECT_EQ(accountChecker->checkKind0("USD/JPY"), PermissionEnabled) << "as a trader, TP_88's default";
    EXPECT_EQ(accountChecker->checkKind0("EUR/USD"), PermissionDisabled) << "its own instruments deny 88";
    const auto settings =
        Ref<IZTGTradingSettingsProvider>::adopt(session->getTradingSettingsProviderByAccount(account.get()));
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->getMinQuantity("EUR/USD", nullptr), 3000);
    // Margin1 is 0.02 in the answer to command 143, and 1000 x 0.02 = 20.
    EXPECT_DOUBLE_EQ(settings->getMMR("EUR/USD", nullptr), 20.0) << "1000 x Margin1 of its own accounts properties";
    // Asks the login's provider about the same instrument and account, to show that the account's
    // margins were not written into the login's table.
    const auto loginSettings = Ref<IZTGTradingSettingsProvider>::adopt(loginRules()->getTradingSettingsProvider());
    EXPECT_DOUBLE_EQ(loginSettings->getMMR("EUR/USD", account.get()), -1.0) << "the login's own table has none";
    EXPECT_EQ(session->getPermissionCheckerByAccountID("1001"), nullptr);
}

} // namespace
} // namespace ztg::test
