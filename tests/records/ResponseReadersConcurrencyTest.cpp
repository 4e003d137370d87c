// The host's threads and the message thread read the same push at once: each builds its
// own reader from the shared response, and all of them read one shared reader and its rows.
// Threads that make pushes of their own connections and times keep each push's own, and
// the pushes outlive their threads.
#include "ReaderFactoryFixture.h"

#include "IZTGTablesUpdatesReader.h"
#include "protocols/qel/QelTableUpdatesResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

constexpr const char *kPush = "H;01152024103000\nOFFER;U;1;Q1\nACCT;I;A1\nPARAM;U;NAME;a;b;c;V\nORDER;D;O1\n";

TEST(ResponseReadersConcurrency, ThreadsReadOnePushAtOnce)
{
    test::ReaderFactoryFixture fixture;
    const Ref<Response> push = fixture.push(kPush);
    const auto shared = Ref<IZTGTablesUpdatesReader>::adopt(fixture.factory->createTablesUpdatesReader(push.get()));
    ASSERT_EQ(shared->size(), 3);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                const auto own = Ref<IZTGTablesUpdatesReader>::adopt(
                    t % 2 ? fixture.factory->createTablesUpdatesReaderEx(push.get())
                          : fixture.factory->createTablesUpdatesReader(push.get()));
                if (!own || own->size() != 3)
                    ++mismatches;
                const auto offer = Ref<IZTGOfferRow>::adopt(shared->getOfferRow(0));
                const auto account = Ref<IZTGAccountRow>::adopt(shared->getAccountRow(1));
                if (!offer || !account || std::string(account->getAccountID()) != "A1" ||
                    shared->getUpdateType(2) != Delete || shared->getServerTime() != 45306.4375)
                    ++mismatches;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(fixture.session.tradeDesk->changes().size(), 1u + 4 * 50) << "every reader read the pushed property";
}

TEST(ResponseReadersConcurrency, ThreadsMakePushesOfTheirOwnConnectionsAndTimes)
{
    const char *const stamps[] = {"H;01152024103000;\nOFFER;U;1", "H;01152024103001;"};
    const double times[] = {makeRef<QelTableUpdatesResponse>(stamps[0], "")->serverTime(),
                            makeRef<QelTableUpdatesResponse>(stamps[1], "")->serverTime()};
    ASSERT_EQ(times[0], 45306.4375);
    ASSERT_GT(times[1], times[0]);
    std::atomic<int> mismatches{0};
    std::vector<Ref<QelTableUpdatesResponse>> kept(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                // Two connections and two stamps, in turn, on every thread.
                const std::string id = "S" + std::to_string(t) + (round % 3 ? "" : "-price");
                const auto push = makeRef<QelTableUpdatesResponse>(stamps[round % 2], id.c_str());
                if (push->getSessionId() != id || push->serverTime() != times[round % 2])
                    ++mismatches;
                kept[t] = push;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(kept[t]->getSessionId(), "S" + std::to_string(t) + "-price") << "round 99's";
}

} // namespace
} // namespace ztg
