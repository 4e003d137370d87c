// The accounts-properties refresher of a table manager over a recording session: one
// command 143 per account in one batch, the table's status over the batch, a refused
// request failing it, batches joining, and the instruments updates that trigger it.
#include "tables/TablesManagerFixture.h"

#include <gmock/gmock.h>

namespace ztg::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Counts the table-level change notices, so a test can tell one notice per batch from one per
// answer.
class CountingPropertiesListener final : public TThreadSafeAddRefImpl<IAccountsPropertiesTableListener>
{
public:
    void onAccountsPropertiesChanged(IAccountsPropertiesTable *) override { ++calls; }
    std::atomic<int> calls{0};
};

// Keeps the statuses in the order they were announced, so a repeated or skipped step shows, which
// reading getStatus() at the end would hide. The row callbacks are empty because the interface
// demands them.
class StatusRecorder final : public TThreadSafeAddRefImpl<IZTGTableListener>
{
public:
    void onStatusChanged(ZTGTableStatus status) override { heard.push_back(status); }
    void onAdded(const char *, IZTGRow *) override {}
    void onChanged(const char *, IZTGRow *) override {}
    void onDeleted(const char *, IZTGRow *) override {}
    std::vector<ZTGTableStatus> heard;
};

// Builds a fresh record for each call, since update() takes ownership of the one it is given.
std::unique_ptr<InstrumentInfo> instrument(const char *offerId, double refreshValue)
{
    auto record = std::make_unique<InstrumentInfo>();
    record->OfferID = offerId;
    record->Instr = offerId; // a name of its own, as the instruments index needs
    record->RefreshValue = refreshValue;
    return record;
}

class AccountsPropertiesRefresherTest : public TablesManagerFixture<>
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, because properties() goes
        // through the manager in both directions.
        TablesManagerFixture::SetUp();
        properties().addListener(changes.get());
        properties().subscribeStatus(statuses.get());
    }
    void TearDown() override
    {
        properties().removeListener(changes.get());
        properties().unsubscribeStatus(statuses.get());
        TablesManagerFixture::TearDown();
    }
    AccountsPropertiesTable &properties() { return manager->accountsProperties(); }
    void refresh() { manager->accountsPropertiesRefresher().refreshAccountsProperties(); }
    /// The ids of the children of the last request sent.
    std::vector<std::string> lastBatchIds()
    {
        std::vector<std::string> ids;
        const auto sent = session.sent();
        // back() on an empty vector is undefined, so a session that sent nothing gives an empty
        // list.
        if (sent.empty())
            return ids;
        // The temporary Ref lives to the end of the full expression, so the id is copied into the
        // string before the child request can be released.
        for (int i = 0; i < sent.back()->getChildrenCount(); ++i)
            ids.emplace_back(Ref<IZTGRequest>::adopt(sent.back()->getChildRequest(i))->getRequestID());
        return ids;
    }

    Ref<CountingPropertiesListener> changes = makeRef<CountingPropertiesListener>();
    Ref<StatusRecorder> statuses = makeRef<StatusRecorder>();
};

TEST_F(AccountsPropertiesRefresherTest, NothingIsSentBeforeTheAccountsAreRefreshed)
{
    // No accounts were loaded here, so the call must leave the table Initial. Going to Refreshing
    // would start a batch that no answer could end.
    refresh();
    EXPECT_TRUE(session.sent().empty());
    EXPECT_EQ(properties().getStatus(), Initial);
}

TEST_F(AccountsPropertiesRefresherTest, ThreeAccountsAreAskedForInOneBatchThatEndsRefreshedAfterTheLastAnswer)
{
    loadAccounts({makeAccount("A1"), makeAccount("A2"), makeAccount("A3")});
    refresh();
    // Each child's id is "C143-" plus the account id, which is how the answers below are matched
    // to accounts. The matcher leaves the order of the accounts open.
    ASSERT_THAT(lastBatchIds(), UnorderedElementsAre("C143-A1", "C143-A2", "C143-A3"));
    EXPECT_EQ(properties().getStatus(), Refreshing);

    // After the "0;" line each line is one record: profile, offer, three margins and a ladder. O1
    // has an empty ladder and ends with Multiplier 0, O2 has "10-100:2" and ends with 1.
    session.answer("C143-A1", MarginRequirementsResponse, "0;\nLP1;O1;0.5;0.25;3;\nLP1;O2;1;2;3;10-100:2\n");
    session.answer("C143-A2", CommandResponse, "0;\nLP1;O1;9;9;9;\n"); // another type: ignored
    // A margin that is not a number does not spoil its record: "x" is read as 0, and the 7 behind
    // it is still stored as Margin3. Had the CommandResponse above counted, A2 would already be
    // settled and O1 would hold nines.
    session.answer("C143-A2", MarginRequirementsResponse, "0;\nLP2;O1;x;;7;\n");
    EXPECT_EQ(properties().getStatus(), Refreshing);
    EXPECT_EQ(changes->calls, 0);
    // An answer without records still settles its account. It is the third of three, so it ends
    // the batch and brings the single change notice.
    session.answer("C143-A3", MarginRequirementsResponse, "0;\n");

    EXPECT_EQ(changes->calls, 1);
    EXPECT_THAT(statuses->heard, ElementsAre(Refreshing, Refreshed));
    EXPECT_EQ(session.listenerCount(), 1u) << "only the updates listener is left";
    const auto o1 = properties().findRecord("LP1", "O1");
    ASSERT_TRUE(o1);
    EXPECT_DOUBLE_EQ(o1->Margin1, 0.5);
    EXPECT_DOUBLE_EQ(o1->Margin2, 0.25);
    EXPECT_DOUBLE_EQ(o1->Margin3, 3);
    EXPECT_EQ(o1->Multiplier, 0.0);
    const auto o2 = properties().findRecord("LP1", "O2");
    ASSERT_TRUE(o2);
    EXPECT_EQ(o2->Ladder, "10-100:2");
    EXPECT_EQ(o2->Multiplier, 1.0);
    const auto unreadable = properties().findRecord("LP2", "O1");
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->Margin1, 0.0);
    EXPECT_DOUBLE_EQ(unreadable->Margin3, 7);
    // O2 came under LP1 only. Records are found by profile and offer together, so the same offer
    // under LP2 gives nothing.
    EXPECT_FALSE(properties().findRecord("LP2", "O2"));
}

TEST_F(AccountsPropertiesRefresherTest, ARefusedRequestEndsTheBatchFailedKeepingWhatCame)
{
    loadAccounts({makeAccount("A1"), makeAccount("A2")});
    refresh();
    session.answer("C143-A1", MarginRequirementsResponse, "0;\nLP1;O1;1;2;3;\n");
    // A1 is already answered, so this refusal settles the last request and the batch ends Failed.
    // The change notice still goes out, because the record from A1 was stored, and the failure
    // also shows in the manager's own status.
    session.reject("C143-A2");
    EXPECT_EQ(properties().getStatus(), Failed);
    EXPECT_EQ(changes->calls, 1);
    EXPECT_EQ(manager->getStatus(), TablesLoadFailed);
    EXPECT_TRUE(properties().findRecord("LP1", "O1"));

    refresh(); // a later batch that succeeds clears the failure
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    session.answer("C143-A2", MarginRequirementsResponse, "0;\n");
    EXPECT_EQ(properties().getStatus(), Refreshed);
}

TEST_F(AccountsPropertiesRefresherTest, ARefreshWhileABatchIsPendingJoinsIt)
{
    loadAccounts({makeAccount("A1")});
    refresh();
    refresh();
    // Both requests carry the id C143-A1, so one answer must settle one of them and not both: two
    // pending become one, and the table stays Refreshing.
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    EXPECT_EQ(properties().getStatus(), Refreshing) << "the second request is still pending";
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    // Refreshing is heard once although refresh() ran twice, so joining a running batch does not
    // announce it again.
    EXPECT_THAT(statuses->heard, ElementsAre(Refreshing, Refreshed));
    EXPECT_EQ(changes->calls, 1);
}

TEST_F(AccountsPropertiesRefresherTest, WithoutAccountsTheTableIsRefreshedAtOnce)
{
    // An empty list still counts as loaded accounts, unlike no load at all. With no request to
    // wait for, no answer could end the batch, so both statuses are announced inside refresh().
    loadAccounts({});
    refresh();
    EXPECT_THAT(statuses->heard, ElementsAre(Refreshing, Refreshed));
    EXPECT_EQ(changes->calls, 1);
}

TEST_F(AccountsPropertiesRefresherTest, TheEndOfTheConnectionFailsAPendingBatch)
{
    loadAccounts({makeAccount("A1")});
    refresh();
    // The request for A1 is still unanswered at this point. The batch has to fail by itself and
    // take its listener off the session, or the table would stay Refreshing.
    session.endListening();
    EXPECT_EQ(properties().getStatus(), Failed);
    EXPECT_EQ(session.listenerCount(), 1u);
}

TEST_F(AccountsPropertiesRefresherTest, AfterTheLoginEndsNoRefreshIsSent)
{
    loadAccounts({makeAccount("A1")});
    // The accounts stay loaded, so it is the detached session alone that keeps the refresh from
    // sending.
    manager->detachSession();
    refresh();
    EXPECT_TRUE(session.sent().empty());
}

TEST_F(AccountsPropertiesRefresherTest, InstrumentsTriggerOneRefreshPerUpdateAndNoneForAnUnchangedRefreshValue)
{
    loadAccounts({makeAccount("A1")});
    // The temporary Ref is gone after this statement, so the plain reference relies on the manager
    // keeping its table alive.
    InstrumentsTableImpl &instruments = *Ref<InstrumentsTableImpl>::adopt(
        static_cast<InstrumentsTableImpl *>(manager->getInstrumentsTable()));
    instruments.update(instrument("1", 5)); // outside an update: at once
    EXPECT_EQ(session.sent().size(), 1u);
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");

    instruments.update(instrument("1", 5));
    EXPECT_EQ(session.sent().size(), 1u) << "an unchanged RefreshValue";
    instruments.update(instrument("1", 6));
    EXPECT_EQ(session.sent().size(), 2u) << "a changed RefreshValue";
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");

    // Each line adds an instrument, and outside an update each would send its own request. Here
    // the refresh waits for the end of the update, so the count goes from 2 to 3 and not to 5.
    manager->applyInstrumentsUpdate("INSTRMT;I;2\nINSTRMT;I;3\nINSTRMT;I;4\n", "");
    EXPECT_EQ(session.sent().size(), 3u) << "three new instruments in one update: one refresh at its end";
    ASSERT_TRUE(instruments.findByOfferID("4"));
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    manager->applyInstrumentsUpdate("", "");
    EXPECT_EQ(session.sent().size(), 3u) << "an update without instruments";
}

TEST_F(AccountsPropertiesRefresherTest, ALeverageProfileChangeAndALeverageProfileEventRefresh)
{
    loadAccounts({makeAccount("A1")});
    const Ref<AccountRow> account = makeAccount("A1");
    auto &refresher = manager->accountsPropertiesRefresher();
    refresher.onProfileRefresh3(account.get());
    EXPECT_EQ(session.sent().size(), 1u);
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");
    refresher.onProfileRefresh4(account.get());
    EXPECT_EQ(session.sent().size(), 2u);
    // The same account is passed as before, so the kind of the event decides whether a request is
    // sent, not its content.
    refresher.onProfileRefresh2(account.get());
    EXPECT_EQ(session.sent().size(), 2u) << "other profile kinds do nothing here";
}

TEST_F(AccountsPropertiesRefresherTest, TheSessionsProfileControllerReachesTheRefresherAndTheTrades)
{
    loadAccounts({makeAccount("A1")});
    const Ref<TradeRow> trade = makeTrade("T1");
    // The trade is tied to the account by this id, which lets the profile change below find it.
    trade->data().AccountID = "A1";
    manager->trades().addRow(trade.get());
    ProfileRefreshController controller;
    manager->setProfileRefreshController(&controller);
    EXPECT_EQ(manager->profileRefreshController(), &controller);

    auto account = std::make_unique<AccountData>();
    account->AccountID = "A1";
    account->LeverageProfileID = "LP2";
    const auto changed = makeRef<AccountRow>(std::move(account), false);
    // One call has two effects: a request is sent for the account, and the new profile id is
    // copied into the stored trade.
    controller.onAccountChanged(changed.get(), "", "LP1", "LP2");
    EXPECT_EQ(session.sent().size(), 1u);
    const Ref<IZTGRow> stored = Ref<IZTGRow>::adopt(manager->trades().getGenericRow(0));
    EXPECT_STREQ(dynamic_cast<TradeRow &>(*stored).data().LeverageProfileIDCopy.c_str(), "LP2");
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");

    // Old and new profile are equal this time, so the request comes from the "L" and not from a
    // difference.
    controller.onAccountChanged(changed.get(), "L", "LP2", "LP2");
    EXPECT_EQ(session.sent().size(), 2u);
    session.answer("C143-A1", MarginRequirementsResponse, "0;\n");

    // The controller is a local that is destroyed before TearDown, so the manager has to let go of
    // it while it still exists.
    manager->setProfileRefreshController(nullptr);
    controller.onAccountChanged(changed.get(), "L", "LP2", "LP2");
    EXPECT_EQ(session.sent().size(), 2u) << "unregistered";
}

TEST(AccountsPropertiesTable, RecordsAreHandedOutAsCopiesAndAMultiplierNeedsALadder)
{
    const Ref<AccountsPropertiesTable> table = makeRef<AccountsPropertiesTable>();
    // The values are profile, offer, three margins, ladder and multiplier. The 5 is dropped to 0
    // on storing, because the ladder is empty.
    table->putRecord({"LP", "O1", 1, 2, 3, "", 5});
    table->putRecord({"LP", "O2", 1, 2, 3, "ladder", 0});
    auto held = table->getRecords("LP");
    table->putRecord({"LP", "O1", 9, 9, 9, "", 0}); // replaces; the copy stays as it was
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].Margin1, 1);
    EXPECT_EQ(held[0].Multiplier, 0) << "stored without a ladder";
    EXPECT_EQ(table->findRecord("LP", "O1")->Margin1, 9);

    // O1 has no ladder and stays at 0, O2 has one and takes 2.5, and O3 has no record for the call
    // to change.
    table->setRecordMultiplier("LP", "O1", 2.5);
    table->setRecordMultiplier("LP", "O2", 2.5);
    table->setRecordMultiplier("LP", "O3", 2.5);
    EXPECT_EQ(table->findRecord("LP", "O1")->Multiplier, 0);
    EXPECT_EQ(table->findRecord("LP", "O2")->Multiplier, 2.5);
    EXPECT_TRUE(table->getRecords("none").empty());
}

} // namespace
} // namespace ztg::testing
