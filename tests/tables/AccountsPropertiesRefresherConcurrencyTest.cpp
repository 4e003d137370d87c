// The accounts-properties refresher with refreshes, instrument news and answers on
// different threads: every batch ends, the table ends Refreshed and readers on a third
// thread always see whole records.
#include "tables/TablesManagerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace ztg::testing {
namespace {

class AccountsPropertiesRefresherConcurrencyTest : public TablesManagerFixture<>
{
protected:
    /// Answers every child of every request sent so far that is not answered yet.
    void answerAll(std::size_t &answered)
    {
        const auto sent = session.sent();
        for (; answered < sent.size(); ++answered)
            for (int i = 0; i < sent[answered]->getChildrenCount(); ++i) {
                const Ref<IZTGRequest> child = Ref<IZTGRequest>::adopt(sent[answered]->getChildRequest(i));
                session.answer(child->getRequestID(), MarginRequirementsResponse, "0;\nLP;1;1;2;3;L\n");
            }
    }
};

TEST_F(AccountsPropertiesRefresherConcurrencyTest, RefreshesAndAnswersOnThreeThreadsEndRefreshed)
{
    loadAccounts({makeAccount("A1"), makeAccount("A2")});
    auto &refresher = manager->accountsPropertiesRefresher();
    constexpr int kRounds = 200;
    std::atomic<bool> done{false};
    const std::string offerId = "1";
    std::thread refreshing([&] {
        for (int i = 0; i < kRounds; ++i) {
            refresher.refreshAccountsProperties();
            auto record = std::make_unique<InstrumentInfo>();
            record->OfferID = offerId;
            record->RefreshValue = i;
            Ref<InstrumentsTable>::adopt(manager->getInstrumentsTable())->update(std::move(record));
        }
        done = true;
    });
    std::thread reading([&] {
        while (!done) {
            if (const auto record = manager->accountsProperties().findRecord("LP", "1")) {
                ASSERT_EQ(record->Multiplier, 1.0);
            }
        }
    });
    std::size_t answered = 0;
    while (!done)
        answerAll(answered);
    refreshing.join();
    reading.join();
    answerAll(answered);
    EXPECT_EQ(manager->accountsProperties().getStatus(), Refreshed);
    EXPECT_EQ(session.listenerCount(), 1u) << "only the updates listener is left";
}

} // namespace
} // namespace ztg::testing
