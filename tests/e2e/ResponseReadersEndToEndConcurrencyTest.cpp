// Over loopback the message thread reads each push through the session's readers while
// it hands it to the host, and a host thread reads the same pushes and one shared reader
// at once.
#include "IZTGTablesUpdatesReader.h"
#include "e2e/ResponseReadersEndToEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace ztg {
namespace {

constexpr int kPushes = 40;

/// Whether the reader holds the two rows every push of the test carries.
bool readsBothRows(IZTGTablesUpdatesReader *created)
{
    const auto reader = Ref<IZTGTablesUpdatesReader>::adopt(created);
    if (!reader || reader->size() != 2 || reader->getUpdateType(1) != Delete)
        return false;
    const auto account = Ref<IZTGAccountRow>::adopt(reader->getAccountRow(0));
    const auto order = Ref<IZTGOrderRow>::adopt(reader->getOrderRow(1));
    return account && order && std::string(account->getAccountID()) == "A1" &&
           std::string(order->getOrderID()) == "O1";
}

/// On the message thread: reads every pushed update as it is handed over.
class ReadingListener final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    explicit ReadingListener(Ref<IZTGResponseReaderFactory> readers) : m_readers(std::move(readers)) {}

    void onRequestCompleted(const char *, IZTGResponse *) override {}
    void onRequestFailed(const char *, const char *) override {}
    void onTablesUpdates(IZTGResponse *response) override
    {
        // The server's own news pushes are no rows of the test.
        const auto *own = dynamic_cast<Response *>(response);
        if (!own || own->getData().rfind("HDR;0115", 0) != 0)
            return;
        if (!readsBothRows(m_readers->createTablesUpdatesReader(response)))
            ++mismatches;
        ++read;
    }

    std::atomic<int> read{0};
    std::atomic<int> mismatches{0};

private:
    const Ref<IZTGResponseReaderFactory> m_readers;
};

class ResponseReadersEndToEndConcurrencyTest : public test::ResponseReadersEndToEnd
{
};

TEST_F(ResponseReadersEndToEndConcurrencyTest, TheHostAndTheMessageThreadReadThePushesAtOnce)
{
    const auto reading = makeRef<ReadingListener>(readers);
    session->subscribeResponse(reading.get());
    const std::string rows = "ACCT;I;A1\nORDER;D;O1\n";
    server->push(sim::qelUpdateAt("01152024103000", rows));
    const Ref<IZTGResponse> first = keeper->pushStartingWith("HDR;01152024103000;");
    ASSERT_TRUE(first);
    const auto shared = Ref<IZTGTablesUpdatesReader>::adopt(readers->createTablesUpdatesReader(first.get()));
    ASSERT_TRUE(shared);

    std::atomic<bool> stop{false};
    std::atomic<int> hostMismatches{0};
    std::thread host([&] {
        while (!stop.load()) {
            if (!readsBothRows(readers->createTablesUpdatesReader(first.get())) || !readsBothRows(shared.share()))
                ++hostMismatches;
            if (const Ref<IZTGResponse> latest = keeper->pushStartingWith("HDR;01152024103001;"))
                if (!readsBothRows(readers->createTablesUpdatesReader(latest.get())))
                    ++hostMismatches;
        }
    });
    for (int i = 0; i < kPushes; ++i)
        server->push(sim::qelUpdateAt("01152024103001", rows));
    const bool allRead = test::eventually([&] { return reading->read.load() == kPushes + 1; });
    stop = true;
    host.join();
    session->unsubscribeResponse(reading.get());
    ASSERT_TRUE(allRead);
    EXPECT_EQ(reading->mismatches.load(), 0);
    EXPECT_EQ(hostMismatches.load(), 0);
}

} // namespace
} // namespace ztg
