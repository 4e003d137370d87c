// The rollover markups reloaded and answered on one thread while a host thread reads
// rollover figures and markups.
#include "calculators/rollover/ZTGMarkupRolloverProvider.h"
#include "calculators/rollover/ZTGRolloverProvider.h"
#include "calculators/LoginRequestFactory.h"
#include "tables/TablesManagerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ztg::testing {
namespace {

TEST(RolloverMarkupsConcurrency, ReloadsAndAnswersBesideHostReads)
{
    RecordingTableSession session;
    const Ref<IZTGInternalDealerRequestFactory> factory = makeRef<LoginRequestFactory>();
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
