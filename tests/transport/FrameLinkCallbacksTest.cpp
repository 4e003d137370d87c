// A link's frame callback that replaces or drops the link's callbacks while it runs: the
// frames after it, read in the same chunk, go to the new callbacks (or nowhere), and the
// running callback keeps what it captured until it returns.
#include "transport/FrameLink.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ztg::transport::testing {
namespace {

constexpr const char *kTextTag = "t";

std::string framesOf(const std::vector<std::string> &texts)
{
    std::string bytes;
    for (const std::string &text : texts) {
        FieldGroup message;
        message.setString(kTextTag, text.c_str());
        encodeFrame(FrameKind::Message, message, bytes);
    }
    return bytes;
}

enum class Change { Replace, Drop };

struct ChangeCase
{
    const char *name;
    Change change;
    std::vector<std::string> heardFirst;
    std::vector<std::string> heardAfter;
};

class FrameLinkCallbacksTest : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(FrameLinkCallbacksTest, FramesAfterTheChangeGoWhereTheNewCallbacksSay)
{
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    asio::ip::tcp::socket peer(io);
    peer.connect(acceptor.local_endpoint());
    // All three frames wait in the socket before the link starts: its first read takes
    // them in one chunk, so the change happens between frames of one read.
    asio::write(peer, asio::buffer(framesOf({"one", "two", "three"})));
    const std::shared_ptr<FrameLink> link = makeFrameLink(acceptor.accept());

    std::vector<std::string> heardFirst;
    std::vector<std::string> heardAfter;
    std::vector<std::string> capturedAfterChange;
    // A capture on the heap: a callback destroyed while it runs would read freed memory.
    auto captured = std::make_shared<std::string>(std::string(64, 'c'));
    const Change change = GetParam().change;
    link->start({[&, captured](FrameKind, FieldGroup &frame) {
                     heardFirst.emplace_back(frame.getString(kTextTag));
                     if (change == Change::Drop)
                         link->detach();
                     else
                         link->setCallbacks({[&](FrameKind, FieldGroup &next) {
                                                 heardAfter.emplace_back(next.getString(kTextTag));
                                             },
                                             nullptr, nullptr});
                     capturedAfterChange.push_back(*captured);
                 },
                 nullptr, nullptr});
    captured.reset();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (heardFirst.size() + heardAfter.size() < 3 && std::chrono::steady_clock::now() < deadline &&
           !(change == Change::Drop && !heardFirst.empty()))
        io.run_one_for(std::chrono::milliseconds(10));
    io.poll(); // whatever else the read hands on

    EXPECT_EQ(heardFirst, GetParam().heardFirst);
    EXPECT_EQ(heardAfter, GetParam().heardAfter);
    EXPECT_EQ(capturedAfterChange, std::vector<std::string>{std::string(64, 'c')});
    link->close("done");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FrameLinkCallbacksTest,
    ::testing::Values(ChangeCase{"Replace", Change::Replace, {"one"}, {"two", "three"}},
                      ChangeCase{"Drop", Change::Drop, {"one"}, {}}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace ztg::transport::testing
