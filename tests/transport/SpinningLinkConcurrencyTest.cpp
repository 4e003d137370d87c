// A link read by an I/O thread that spins: frames whole and in order however the peer's
// bytes are cut, and the peer's close heard once. A paused link hands on nothing, spinning
// or sleeping, and reads on once resumed, also what came while it was paused (run under
// TSan).
#include "TransportTestSupport.h"

#include "transport/FrameLink.h"
#include "transport/TrafficSpin.h"

#include <asio.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ztg::transport::testing {
namespace {

constexpr const char *kTextTag = "t";

std::string frameOf(const std::string &text)
{
    FieldGroup message;
    message.setString(kTextTag, text.c_str());
    std::string bytes;
    encodeFrame(FrameKind::Message, message, bytes);
    return bytes;
}

/// A link read by a thread that spins for the whole test (or, with a window of 0, sleeps
/// in its waits), beside the peer's socket, which the test writes (blocking) from its own
/// thread.
class SpinningLink
{
public:
    explicit SpinningLink(std::chrono::microseconds window = std::chrono::hours(1))
        : m_acceptor(m_io, {asio::ip::make_address("127.0.0.1"), 0}), m_peer(m_io), m_spin(window)
    {
        m_peer.connect(m_acceptor.local_endpoint());
        m_peer.set_option(asio::ip::tcp::no_delay(true));
        m_link = makeFrameLink(m_acceptor.accept());
        m_link->start({[this](FrameKind, FieldGroup &frame) { heard(frame); },
                       [this](const std::string &) { ++m_closes; }, nullptr});
        m_spin.noteTraffic();
        m_runner = std::thread([this] {
            m_spin.run(m_io);
        });
    }
    ~SpinningLink()
    {
        m_io.stop();
        m_runner.join();
    }

    void write(std::string_view bytes) { asio::write(m_peer, asio::buffer(bytes.data(), bytes.size())); }
    void closePeer() { m_peer.close(); }
    /// Runs on the I/O thread and waits for it to have run.
    void onIoThread(std::function<void()> work)
    {
        std::atomic<bool> done{false};
        asio::post(m_io, [&] {
            work();
            done = true;
        });
        ASSERT_TRUE(eventually([&] { return done.load(); }));
    }
    /// Waits until the I/O thread has handled what was ready when this was called: a chain
    /// of handlers, each posted by the one before, spans several of its readiness checks,
    /// and the socket's handlers found by the first of them run before the chain's end.
    void waitRound()
    {
        std::atomic<bool> done{false};
        std::function<void(int)> hop = [&](int left) {
            if (left == 0)
                done = true;
            else
                asio::post(m_io, [&hop, left] { hop(left - 1); });
        };
        asio::post(m_io, [&] { hop(8); });
        ASSERT_TRUE(eventually([&] { return done.load(); }));
    }

    std::vector<std::string> texts()
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }
    FrameLink &link() { return *m_link; }
    int closes() const { return m_closes.load(); }

private:
    void heard(FieldGroup &frame)
    {
        const char *text = frame.getString(kTextTag);
        std::lock_guard lock(m_mutex);
        m_texts.emplace_back(text ? text : "<none>");
    }

    asio::io_context m_io{1};
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()}; // runs on when idle
    asio::ip::tcp::acceptor m_acceptor;
    asio::ip::tcp::socket m_peer;
    std::shared_ptr<FrameLink> m_link;
    TrafficSpin m_spin;
    std::thread m_runner;
    std::atomic<int> m_closes{0};
    std::mutex m_mutex;
    std::vector<std::string> m_texts; // guarded by m_mutex
};

/// How the peer's bytes are cut into writes.
enum class Cut { FramePerWrite, AllInOneWrite, ByteByByte, HalvesAcrossFrames };

TEST(SpinningLinkConcurrency, FramesArriveWholeAndInOrderHoweverTheBytesAreCut)
{
    SpinningLink spinning;
    std::vector<std::string> sent;
    const std::string large(200 * 1024, 'L'); // beyond the link's read chunk
    for (const Cut cut : {Cut::FramePerWrite, Cut::AllInOneWrite, Cut::ByteByByte, Cut::HalvesAcrossFrames}) {
        std::vector<std::string> texts;
        for (int i = 0; i < 5; ++i)
            texts.push_back("cut " + std::to_string(static_cast<int>(cut)) + " frame " + std::to_string(i));
        if (cut != Cut::ByteByByte)
            texts.push_back(large);
        std::string all;
        for (const std::string &text : texts)
            all += frameOf(text);
        switch (cut) {
        case Cut::FramePerWrite:
            for (const std::string &text : texts)
                spinning.write(frameOf(text));
            break;
        case Cut::AllInOneWrite:
            spinning.write(all);
            break;
        case Cut::ByteByByte:
            for (const char byte : all)
                spinning.write(std::string_view(&byte, 1));
            break;
        case Cut::HalvesAcrossFrames:
            spinning.write(std::string_view(all).substr(0, all.size() / 2 + 3));
            spinning.write(std::string_view(all).substr(all.size() / 2 + 3));
            break;
        }
        sent.insert(sent.end(), texts.begin(), texts.end());
        ASSERT_TRUE(eventually([&] { return spinning.texts().size() >= sent.size(); })) << static_cast<int>(cut);
        EXPECT_EQ(spinning.texts(), sent) << static_cast<int>(cut);
    }
    spinning.closePeer();
    ASSERT_TRUE(eventually([&] { return spinning.closes() == 1; }));
    spinning.waitRound();
    EXPECT_EQ(spinning.closes(), 1);
}

TEST(SpinningLinkConcurrency, NothingIsHandedOnWhileReadingIsPausedAndAllOfItAfter)
{
    for (const auto window : {std::chrono::microseconds(std::chrono::hours(1)), std::chrono::microseconds(0)}) {
        SCOPED_TRACE(window.count());
        SpinningLink spinning(window);
        spinning.write(frameOf("before"));
        ASSERT_TRUE(eventually([&] { return spinning.texts().size() == 1; }));
        spinning.onIoThread([&] { spinning.link().pauseReading(true); });
        spinning.write(frameOf("paused 1") + frameOf("paused 2"));
        spinning.waitRound(); // the link has met the bytes' readiness
        EXPECT_EQ(spinning.texts(), std::vector<std::string>{"before"});
        spinning.onIoThread([&] { spinning.link().pauseReading(false); });
        ASSERT_TRUE(eventually([&] { return spinning.texts().size() == 3; }));
        EXPECT_EQ(spinning.texts(), (std::vector<std::string>{"before", "paused 1", "paused 2"}));
    }
}

} // namespace
} // namespace ztg::transport::testing
