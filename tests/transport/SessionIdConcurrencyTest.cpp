// Every group of a decoded message shares one session id text: clones handed to other
// threads read it and drop it there while the message goes on the decoding thread.
#include "FrameSamples.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ztg::transport {
namespace {

using namespace testing;

TEST(SessionIdConcurrencyTest, ClonesOfADecodedMessageReadAndDropItsIdOnOtherThreads)
{
    std::string bytes;
    encodeFrame(FrameKind::Message, sampleMessage(), bytes);
    auto decoded = std::make_unique<FieldGroup>();
    {
        FrameKind kind;
        size_t consumed = 0;
        std::string error;
        ASSERT_EQ(decodeFrame(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), kDefaultMaxFrameBytes,
                              SessionId("S1"), kind, *decoded, consumed, error),
                  DecodeResult::Frame)
            << error;
    }
    constexpr int kThreads = 4;
    constexpr int kClonesEach = 50;
    std::vector<std::vector<std::unique_ptr<IFieldGroup>>> clones(kThreads);
    for (auto &mine : clones)
        for (int i = 0; i < kClonesEach; ++i)
            mine.emplace_back(decoded->clone());
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (auto &clone : clones[t]) {
                const IFieldGroupList *list = clone->getGroupList(IFixDefs::FLDTAG_EMBMSG);
                if (std::string(clone->getSessionID()) != "S1" || std::string(list->get(1)->getSessionID()) != "S1")
                    ++wrong[t];
                clone.reset();
            }
        });
    decoded.reset();
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

} // namespace
} // namespace ztg::transport
