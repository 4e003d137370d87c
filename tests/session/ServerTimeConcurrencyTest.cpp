/*
 * Runs a server clock against three reader threads: the test thread feeds 20000 updates, each a
 * millisecond later, while the readers check that the clock never goes back and that the request's
 * time-out state stays within bounds. The request is stamped with a limit of 10000 ms, so it must
 * expire about halfway. The readers stop on an atomic flag and are joined before the final checks.
 */
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/NullResponseReaderFactory.h"
#include "session/ServerTimeProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ztg {
namespace {

// Times are in days, and a day has 86400000 milliseconds.
constexpr double kMillisecond = 1.0 / 86400000.0;
constexpr double kStart = 45350.75;

class SteppingReaderFactory final : public NullResponseReaderFactory
{
public:
    bool getServerTime(IZTGResponse *, double *serverTime) override
    {
        *serverTime = kStart + (++m_step) * kMillisecond;
        return true;
    }

private:
    int m_step = 0; // only the callback thread reads updates
};

// The callback thread reads server times and checks time-outs while host threads read
// the clock and the requests' time-out state.
TEST(ServerTimeConcurrency, HostThreadsReadTheClockAndTimeoutsWhileUpdatesArrive)
{
    constexpr int kUpdates = 20000;
    Ref<SteppingReaderFactory> factory = makeRef<SteppingReaderFactory>();
    ServerTimeProvider provider(factory.get());
    Ref<CommandRequest> request = makeRef<CommandRequest>("1", 34);
    request->timeout().stamp(kUpdates / 2, kStart);

    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            double last = 0.0;
            while (!done.load()) {
                const double now = provider.getServerTime();
                EXPECT_GE(now, last);
                last = now;
                EXPECT_LE(request->timeout().getElapsedMs(), static_cast<uint64_t>(kUpdates));
                EXPECT_EQ(request->timeout().getTimeoutMs(), static_cast<uint64_t>(kUpdates / 2));
            }
        });
    }
    bool expired = false;
    for (int i = 0; i < kUpdates; ++i) {
        ASSERT_TRUE(provider.onResponse(nullptr, nullptr));
        expired = request->timeout().isExpired(provider.getServerTime());
        // After update i the clock is i + 1 ms past the stamp: at i = 9998 that is 9999 ms, still
        // inside the limit of 10000.
        if (i + 1 < kUpdates / 2) {
            ASSERT_FALSE(expired) << i;
        }
    }
    done = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_TRUE(expired);
    // Twice the limit has passed by now, yet 10000 is expected: the elapsed time no longer grows
    // once the request has expired.
    EXPECT_EQ(request->timeout().getElapsedMs(), static_cast<uint64_t>(kUpdates / 2));
}

} // namespace
} // namespace ztg
