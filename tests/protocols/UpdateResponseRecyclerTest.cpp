// A push's response is refilled for the next push only once nobody holds it: each push
// then reads as a response made for it alone, and a response a listener kept keeps its
// own text, connection and time whatever follows.
#include "protocols/ReceivedMessages.h"
#include "protocols/qel/QelTableUpdatesResponse.h"
#include "protocols/responses/ResponseCreation.h"
#include "protocols/responses/UpdateResponseRecycler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

using namespace fake;

struct Read
{
    bool made = false;
    std::string data;
    std::string sessionId;
    double serverTime = 0.0;
    std::string requestId;
    bool operator==(const Read &) const = default;
};

Read readOf(const Ref<Response> &response)
{
    auto *update = dynamic_cast<QelTableUpdatesResponse *>(response.get());
    if (!update)
        return {};
    return {true, update->getData(), update->getSessionId(), update->serverTime(), update->getRequestID()};
}

TEST(UpdateResponseRecycler, EachPushReadsAsAResponseMadeForItAlone)
{
    std::vector<FakeFieldGroup> messages;
    messages.push_back(qelUpdate("H;01152024103000\nOFFER;U;1;1.09010;1.09030\n", "S1"));
    messages.push_back(qelUpdate("H;01152024103001\nOFFER;U;1;1.0902\n", "S1"));    // shorter text
    messages.push_back(qelUpdate("H;01152024103002\nACCT;U;A1\nORDER;D;O1\n", "P1")); // another connection
    messages.push_back(qelAnswer("R1", "0"));                                        // no push
    messages.push_back(qelUpdate("", "P1"));                                         // no time
    messages.push_back(receivedMessage(transport::IFixDefs::MSGTYPE_QELMESSAGE, "S1")); // no text
    messages.push_back(qelUpdate("H;01152024103003\n", "S1"));

    UpdateResponseRecycler recycler;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const Read expected = readOf(createResponseFromMessage(&messages[i]));
        EXPECT_EQ(readOf(recycler.responseOf(&messages[i])), expected) << "message " << i;
    }
    EXPECT_FALSE(recycler.responseOf(nullptr));
}

TEST(UpdateResponseRecycler, AResponseAListenerKeepsIsNeverRefilled)
{
    FakeFieldGroup first = qelUpdate("H;01152024103000\nOFFER;U;1;1.09010\n", "S1");
    FakeFieldGroup second = qelUpdate("H;01152024103005\nOFFER;U;1;1.09020\n", "P1");
    FakeFieldGroup third = qelUpdate("H;01152024103010\nOFFER;U;1;1.09030\n", "S1");
    UpdateResponseRecycler recycler;

    const Ref<Response> kept = recycler.responseOf(&first);
    const Read keptRead = readOf(kept);
    Response *spare = nullptr;
    {
        const Ref<Response> next = recycler.responseOf(&second);
        EXPECT_NE(next.get(), kept.get());
        EXPECT_EQ(readOf(kept), keptRead);
        EXPECT_EQ(readOf(next), readOf(createResponseFromMessage(&second)));
        spare = next.get();
    } // the listeners let the second push go
    const Ref<Response> after = recycler.responseOf(&third);
    EXPECT_NE(after.get(), kept.get()) << "the first push is still kept";
    EXPECT_EQ(after.get(), spare) << "the second push's response is refilled";
    EXPECT_EQ(readOf(after), readOf(createResponseFromMessage(&third)));
    EXPECT_EQ(readOf(kept), keptRead);
}

} // namespace
} // namespace ztg
