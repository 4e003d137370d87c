// The rollover markups reloaded and answered on one thread while a host thread reads
// rollover figures and markups.
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"
#include "calculators/rollover/ZTGRolloverProvider.h"
#include "tables/TablesManagerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ztg::testing {
namespace {

class ByLoginFactory final : public TThreadSafeAddRefImpl<IZTGInternalDealerRequestFactory>
{
public:
    IZTGTimeframeCollection *getTimeFrameCollection() override { return nullptr; }
    IZTGRequest *createMarketDataSnapshotRequest(const char *, IZTGTimeframe *, int) override { return nullptr; }
    void fillMarketDataSnapshotRequestTime(IZTGRequest *, DATE, DATE, bool, int) override {}
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *) override { return nullptr; }
    IZTGRequest *createRefreshTableRequest(ZTGTableType) override { return nullptr; }
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGValueMap *createValueMap() override { return nullptr; }
    const char *getLastError() override { return ""; }
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccounts(int, IAccountIdsIterator *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccount(int, const char *) override { return nullptr; }
    IZTGRequest *createCommandRequestByLogin(int commandCode, const char *) override
    {
        return makeRef<CommandRequest>(std::to_string(++m_next).c_str(), commandCode).detach();
    }

private:
    std::atomic<int> m_next{0};
};

TEST(RolloverMarkupsConcurrency, ReloadsAndAnswersBesideHostReads)
{
    RecordingTableSession session;
    const Ref<IZTGInternalDealerRequestFactory> factory = makeRef<ByLoginFactory>();
    const auto markups = makeRef<ZTGMarkupRolloverProvider>(session, [&] { return factory; });
    const auto rollover = makeRef<ZTGRolloverProvider>(markups, session);
    auto record = std::make_unique<OfferData>();
    record->OfferID = "1";
    const auto offer = makeRef<OfferRow>(std::move(record), false);
    const Ref<AccountRow> account = makeAccount("A1");

    std::atomic<bool> done{false};
    std::thread host([&] {
        double fraction = 0;
        while (!done) {
            rollover->getBuyRollover(offer.get(), account.get());
            markups->getSellMarkup(account.get(), offer.get(), &fraction);
            rollover->getStatus();
        }
    });
    for (int i = 0; i < 200; ++i) {
        markups->refresh();
        // Every other answer fails (no result code): the status swings between 3 and 2.
        const char *answer = i % 2 == 0 ? ";1;0.1;0.2\n" : "0\n;1;0.1;0.2\n";
        session.answer(session.sent().back()->getRequestID(), CommandResponse, answer);
    }
    done = true;
    host.join();
    EXPECT_EQ(rollover->getStatus(), 2);
    rollover->detach();
    markups->detach();
}

} // namespace
} // namespace ztg::testing
