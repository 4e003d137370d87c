// Records written from several threads at once stay whole: each is one of the texts its
// writer builds, never a mix.
#include "common/LogRecordCapture.h"
#include "common/logging/LogLayouts.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/responses/CommandResponseImpl.h"

#include <gmock/gmock.h>

#include <thread>

namespace ztg::test {
namespace {

class LogLayoutsConcurrency : public LogRecordCapture
{
};

TEST_F(LogLayoutsConcurrency, RecordsOfDifferentThreadsNeverInterleave)
{
    openRecordsAt(0);
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    // The request and the answer are built once and then shared by the threads, which only log
    // them. A mixed text would therefore come from the writing, not from data that changes.
    auto command = makeRef<CommandRequest>("r1", 5);
    command->setParam("OfferID", "1");
    command->setParam("Psw", "secret");
    auto answer = makeRef<CommandResponseImpl>("9", GetLastOrderUpdate, "", 117);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Threads 0 and 2 write requests, 1 and 3 write responses, and all four add a
                // reject in each round, so info and error records of both loggers compete.
                if (t % 2 == 0)
                    logRequest(command.get());
                else
                    logResponse(answer.get(), nullptr, "9", "");
                logRejectResponse("41", "Description=bad");
            }
        });
    for (std::thread &thread : threads)
        thread.join();

    // The password value is masked here too, so an unmasked one matches none of the three texts.
    const std::string sent = "Send command:\n{\n     commandID = 5\n     requestID = r1\n     [parameters]\n"
                             "     OfferID = 1\n     Psw = ********\n}\n";
    const std::string answered = "Receive valid response:\n{\n     commandID = 117\n     requestID = 9\n"
                                 "     responseType = GetLastOrderUpdate\n}\n";
    const std::string rejected = "Receive reject response:\n{\n     errorMessage = Description=bad\n"
                                 "     requestID = 41\n}\n";
    const std::vector<LogRecord> written = records();
    // Two records a round make 4 * 200 * 2 = 1600. A lost or split record changes this count even
    // if the remaining texts look right.
    ASSERT_EQ(written.size(), static_cast<std::size_t>(kThreads * kEach * 2));
    for (const LogRecord &record : written)
        EXPECT_THAT(record.text, ::testing::AnyOf(sent, answered, rejected));
}

} // namespace
} // namespace ztg::test
