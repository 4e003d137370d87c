// A message of 15 MiB over a real connection: while the host holds it, the heap holds no
// more than its bound beside the frame's own bytes at both ends; once handled, the
// connection keeps neither the decoded message nor the grown buffers.
#include "FrameSamples.h"
#include "HeapLiveBytes.h"
#include "TransportTestSupport.h"

#include <atomic>
#include <string>
#include <thread>

namespace ztg::transport::testing {
namespace {

/// Notes the heap in use while each message is held; keeps nothing.
class HeapAtMessage final : public TThreadSafeAddRefImpl<IUserMessageListener>
{
public:
    void onMessage(IUserSession *, IFieldGroup *message) override
    {
        if (message->getGroupList("rows"))
            liveBytes.store(g_liveBytes.load());
        heard.fetch_add(1);
    }

    std::atomic<long long> liveBytes{-1};
    std::atomic<int> heard{0};
};

/// Rows of ten short fields, the shape of a large table, up to frameBytes encoded.
FieldGroup tableOf(size_t frameBytes, size_t &encodedBytes)
{
    FieldGroup row;
    fillTableRow(row);
    std::string one;
    encodeFrame(FrameKind::Message, row, one);
    auto rows = std::make_unique<FieldGroupList>();
    const size_t count = frameBytes / one.size();
    rows->reserve(count);
    for (size_t i = 0; i < count; ++i)
        rows->appendGroup() = row;
    FieldGroup table;
    table.setString(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    table.setGroupList("rows", std::move(rows));
    std::string bytes;
    encodeFrame(FrameKind::Message, table, bytes);
    encodedBytes = bytes.size();
    return table;
}

using LargeFrameLoopbackTest = SimulatedServerTest;

TEST_F(LargeFrameLoopbackTest, AFifteenMebibyteMessageStaysWithinItsBoundAndIsGivenBackOnceHandled)
{
    // Carrying 15 MiB may take longer than the fixture's short time-out in a sanitizer build.
    ConnectionManagerEx::setTcpTimeout(60000);
    IUserSession *session = logIn();
    auto listener = makeRef<HeapAtMessage>();
    session->subscribeMessageListener(listener.get());
    const long long start = g_liveBytes.load();
    size_t frameBytes = 0;
    {
        const FieldGroup table = tableOf(15u * 1024u * 1024u, frameBytes);
        const long long built = g_liveBytes.load();
        server->push(table);
        ASSERT_TRUE(eventually([&] { return listener->liveBytes.load() >= 0; }, 60s));
        // Beside the server's message: the decoded one, the frame in the receive buffer,
        // and the server's encoded and in-flight copies.
        const long long bound = static_cast<long long>(kDecodedBytesPerFrameByte * frameBytes + kDecodedBytesBase +
                                                       3 * frameBytes + 1024 * 1024);
        EXPECT_LE(listener->liveBytes.load() - built, bound);
    }
    EXPECT_TRUE(eventually([&] { return g_liveBytes.load() - start < 512 * 1024; }, 10s))
        << (g_liveBytes.load() - start) << " bytes kept after the message was handled";
    session->unsubscribeMessageListener(listener.get());
}

} // namespace
} // namespace ztg::transport::testing
