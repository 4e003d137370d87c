// Host threads run every permission check and trading-settings query, and create
// per-account managers with their checkers and settings, while the receive thread applies
// account, order and instrument pushes, or answers a dealer's managers' own loads.
#include "calculators/permissions/PermissionChecker.h"
#include "calculators/settings/AccountTradingSettingsProvider.h"
#include "calculators/settings/TradingSettingsProvider.h"
#include "records/properties/SystemProperties.h"
#include "tables/TablesManagerFixture.h"
#include "tables/manager/byaccount/TableManagerByAccount.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>

namespace ztg::testing {
namespace {

// The host threads cycle through these four. The pushes also insert an account E, which is left
// out here because no host asks for it.
constexpr const char *kAccounts[] = {"A", "B", "C", "D"};

// Stores a new record under the offer id, so calling it again with the same id refreshes that
// instrument. The adopted reference releases the table once the update is done.
void putInstrument(TablesManager &manager, const std::string &offerId, const std::string &name, const char *permissions)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = offerId;
    record->Instr = name;
    record->Permissions = permissions;
    record->TradingStatus = "T";
    record->InstrumentType = 1;
    record->BaseUnitSize = 1000;
    record->MinQuantity = 2500;
    Ref<InstrumentsTable>::adopt(manager.getInstrumentsTable())->update(std::move(record));
}

// Builds a new row on each call, so threads do not share one. The profile P1 links the account to
// the margin record with the same id.
Ref<AccountRow> accountOf(const char *id)
{
    Ref<AccountRow> account = makeAccount(id, "32", 10000);
    account->data().LeverageProfileID = "P1";
    return account;
}

Ref<OrderRow> orderFor(const std::string &id, const char *accountId)
{
    Ref<OrderRow> order = makeOrder(id.c_str());
    order->data().AccountID = accountId;
    return order;
}

/// Every check and query once; the number of answers that differ from the expected ones.
int askEverything(PermissionChecker &checker, IZTGTradingSettingsProvider &settings, IZTGAccountRow *account)
{
    // Answers that pushes can change, or that have no fixed expected value, are discarded: those
    // calls are there to read the tables while they are being written. The compared answers
    // concern EUR/USD, whose record is rewritten with equal values.
    int wrong = 0;
    for (const char *instrument : {"EUR/USD", "", "USD/JPY", "NEW/1"})
        for (int kind = 0; kind <= 28; ++kind)
            (void)checker.checkPermission(kind, instrument);
    wrong += checker.checkKind0("EUR/USD") != PermissionDisabled; // the instrument denies 88
    wrong += checker.checkKind6("EUR/USD") != PermissionEnabled;
    wrong += !checker.canUseDynamicTrailingForStop() || checker.canUseFluctuateTrailingForStop();
    // The instrument itself says 2500 and 1000, so an answer that ignored the account's 10000
    // would be counted as wrong.
    wrong += settings.getMinQuantity("EUR/USD", account) != 10000;
    wrong += settings.getBaseUnitSize("EUR/USD", account) != 10000;
    double margins[3];
    // The call comes first in the condition, so margins[2] is read only after getMargins has
    // reported success. The expected 200 is 0.02 of 10000.
    wrong += !settings.getMargins("EUR/USD", account, &margins[0], &margins[1], &margins[2]) || margins[2] != 200;
    wrong += settings.getMMR("EUR/USD", account) != 200;
    (void)settings.getMaxQuantity("USD/JPY", account);
    (void)settings.getMarketStatus("NEW/1");
    (void)settings.getCondDistEntryLimit("EUR/USD");
    (void)settings.isThreeLevelMarginUsed(account);
    (void)settings.hasProgressiveMargin("EUR/USD", account);
    // The levels come back with a reference that the caller must release; adopting them into a
    // temporary does that at once.
    Ref<IZTGProgressiveMarginLevels>::adopt(settings.getProgressiveMarginLevels("EUR/USD", account));
    return wrong;
}

class PerAccountCalculatorsConcurrencyTest : public TablesManagerFixture<>
{
};

TEST_F(PerAccountCalculatorsConcurrencyTest, ChecksAndQueriesRunWhilePushesArriveAndManagersAreMade)
{
    // Instruments, margins and accounts are all in place before a thread starts, so the compared
    // answers hold from the first query on.
    putInstrument(*manager, "1", "EUR/USD", "88,N,86,Y");
    putInstrument(*manager, "2", "USD/JPY", "");
    manager->accountsProperties().putRecord({"P1", "1", 0.02, 0.03, 0.025, "", 0});
    std::vector<Ref<AccountRow>> accounts;
    for (const char *id : kAccounts)
        accounts.push_back(accountOf(id));
    loadAccounts(accounts);
    manager->orders().finishLoad(Refreshed);
    const Ref<SystemProperties> properties = makeRef<SystemProperties>();
    // These say the opposite of EUR/USD's own "88,N,86,Y". The disabled answer expected for kind 0
    // therefore shows the instrument's entry winning over the system property.
    properties->loadResultSet("h\nTP_86;N;\nTP_88;Y;\nTRAILING_DYNAMIC;Y;\n");
    const auto checker = makeRef<PermissionChecker>(properties, UserTrader, manager);
    checker->setTrailingMode();
    checker->setDefaultPermissions();
    const auto settings = makeRef<TradingSettingsProvider>(properties, manager, UserTrader);
    settings->init();

    std::atomic<int> round{0};
    // Each push carries two new orders, named by the round, such as O7 and P7, together with an
    // update of account A and a repeated insert of E. Accounts and orders thus change while the
    // hosts read them.
    manager->setUpdatesReading([&](IZTGResponse *) -> std::unique_ptr<TableUpdateItems> {
        const std::string n = std::to_string(round.load());
        return std::make_unique<ListedItems>(std::vector<Item>{{Orders, Insert, orderFor("O" + n, "A")},
                                                              {Orders, Insert, orderFor("P" + n, "B")},
                                                              {Accounts, Update, accountOf("A")},
                                                              {Accounts, Insert, accountOf("E")}});
    });

    std::atomic<int> wrong{0};
    std::vector<std::thread> hosts;
    for (int h = 0; h < 4; ++h)
        hosts.emplace_back([&, h] {
            for (int i = 0; i < 30; ++i) {
                // At the same step the four threads take different accounts: on step 1, thread 0
                // takes B while thread 1 takes C. As they drift apart, they can ask for the same
                // account's manager at once.
                const char *accountId = kAccounts[(h + i) % 4];
                const Ref<TableManagerByAccount> byAccount =
                    Ref<TableManagerByAccount>::adopt(manager->getTableManagerByAccount(accountId));
                const Ref<AccountRow> account = accountOf(accountId);
                wrong += askEverything(*checker, *settings, account.get());
                // A missing manager counts as one wrong answer, and the rest of the pass is
                // skipped because it needs the manager.
                if (!byAccount) {
                    ++wrong;
                    continue;
                }
                const auto accountChecker = makeRef<PermissionChecker>(properties, UserTrader, byAccount);
                accountChecker->setTrailingMode();
                const auto accountSettings = makeRef<AccountTradingSettingsProvider>(properties, byAccount,
                                                                                     Ref<IZTGAccountRow>(account));
                // The account is null because this provider was given its own account when it was
                // made.
                wrong += askEverything(*accountChecker, *accountSettings, nullptr);
                (void)byAccount->getTableSize(Orders);
            }
        });
    const Ref<Response> message = makeRef<Response>("", TablesUpdates, "");
    // This thread plays the receive thread. NEW/1 appears in round 1, so hosts may query it both
    // before and after it exists.
    for (int r = 0; r < 60; ++r) {
        round.store(r);
        session.push(message.get());
        putInstrument(*manager, "1", "EUR/USD", "88,N,86,Y");
        putInstrument(*manager, std::to_string(100 + r), "NEW/" + std::to_string(r), "86,N");
    }
    for (std::thread &host : hosts)
        host.join();
    EXPECT_EQ(wrong.load(), 0);
    for (const char *id : kAccounts) {
        const Ref<TableManagerByAccount> byAccount =
            Ref<TableManagerByAccount>::adopt(manager->findTableManagerByAccount(id));
        ASSERT_TRUE(byAccount) << id;
        // Although the pushes touch accounts A and E, each manager must hold exactly one account.
        EXPECT_EQ(byAccount->accounts().size(), 1) << id;
    }
}

TEST_F(PerAccountCalculatorsConcurrencyTest, ADealersManagersLoadTheirOwnTablesWhileHostsMakeAndQueryThem)
{
    // The desk is replaced before any per-account manager is made, because its dealer kind is what
    // makes those managers request their own tables.
    session.tradeDesk = makeRef<KindTradeDesk>(UserDealer);
    std::vector<Ref<AccountRow>> accounts;
    for (const char *id : kAccounts)
        accounts.push_back(accountOf(id));
    loadAccounts(accounts);
    const Ref<SystemProperties> properties = makeRef<SystemProperties>();
    const std::string instruments = std::string("0;INSTRMT;\n")
                                        .append(sim::buildResultRow("INSTRMT", {{0, "1"}, {9, "EUR/USD"}, {21, "1"},
                                                                                {32, "2500"}, {36, "1000"}}))
                                        .append("\n");
    std::set<std::string> answered;
    // Goes through every request sent so far, so it can be called repeatedly. The set of ids makes
    // sure each load is answered once; ids without the D14 prefix are passed over and not stored.
    // D141- requests get the instrument row, and the others get the margins for P1.
    const auto answerOwnLoads = [&] {
        for (const Ref<IZTGRequest> &request : session.sent()) {
            const std::string id = request->getRequestID();
            if (id.rfind("D14", 0) != 0 || !answered.insert(id).second)
                continue;
            if (id.rfind("D141-", 0) == 0)
                session.answer(id, CommandResponse, instruments);
            else
                session.answer(id, MarginRequirementsResponse, "0;\nP1;1;0.02;0.03;0.025;\n");
        }
    };

    // Has to equal the number of threads started below. A larger number would keep the answering
    // loop running for ever, and a smaller one would end it early.
    std::atomic<int> running{4};
    std::vector<std::thread> hosts;
    for (int h = 0; h < 4; ++h)
        hosts.emplace_back([&, h] {
            for (int i = 0; i < 30; ++i) {
                const char *accountId = kAccounts[(h + i) % 4];
                const Ref<TableManagerByAccount> byAccount =
                    Ref<TableManagerByAccount>::adopt(manager->getTableManagerByAccount(accountId));
                if (!byAccount)
                    continue;
                // The answers are discarded here because this manager's loads may still be waiting
                // for a reply.
                const auto settings = makeRef<AccountTradingSettingsProvider>(properties, byAccount,
                                                                              Ref<IZTGAccountRow>(accountOf(accountId)));
                (void)settings->getMinQuantity("EUR/USD", nullptr);
                (void)settings->getMMR("EUR/USD", nullptr);
                (void)byAccount->getStatus();
            }
            --running;
        });
    while (running.load() > 0)
        answerOwnLoads();
    for (std::thread &host : hosts)
        host.join();
    // A host may have sent a load after the last pass of the loop and before it ended. With all
    // threads joined, this pass answers whatever is left, which the exact checks below depend on.
    answerOwnLoads();
    for (const char *id : kAccounts) {
        const Ref<TableManagerByAccount> byAccount =
            Ref<TableManagerByAccount>::adopt(manager->findTableManagerByAccount(id));
        ASSERT_TRUE(byAccount) << id;
        const auto settings =
            makeRef<AccountTradingSettingsProvider>(properties, byAccount, Ref<IZTGAccountRow>(accountOf(id)));
        EXPECT_EQ(settings->getMinQuantity("EUR/USD", nullptr), 10000) << id;
        EXPECT_DOUBLE_EQ(settings->getMMR("EUR/USD", nullptr), 200) << id;
    }
}

} // namespace
} // namespace ztg::testing
