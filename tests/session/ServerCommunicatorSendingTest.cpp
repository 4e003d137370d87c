// The communicator's sending: nested batches split, ids registered before the send, the
// connection chosen, and requests that cannot leave failed at once.
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "session/OpenedCommunicator.h"

#include <gmock/gmock.h>

namespace ztg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using transport::IFixDefs;

/// A market-data message object of the chart connection (class id 0).
class ChartMessage final : public AFixObject
{
public:
    int getType() const override { return 0; }
    OwnedFieldGroup build(transport::IUserSession *connection) override
    {
        OwnedFieldGroup message = newMessage(*connection, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
        message->setString(IFixDefs::FLDTAG_MDREQID, requestId().c_str());
        return message;
    }
    bool parse(transport::IFieldGroup *) override { return false; }
};

// The id goes in twice: the request carries it for the communicator, and the message for the
// MDREQID field that build() writes. The local Ref ends on return, so the request has to hold its
// own reference on the message by then.
Ref<FixRequest> chartRequest(const char *id)
{
    auto message = makeRef<ChartMessage>();
    message->assignRequestId(id);
    return makeRef<FixRequest>(id, message.get());
}

/// A request of the host's own making, which the library cannot encode.
class ForeignRequest final : public TThreadSafeAddRefImpl<IZTGRequest>
{
public:
    const char *getRequestID() override { return "F1"; }
    int getChildrenCount() override { return 0; }
    IZTGRequest *getChildRequest(int) override { return nullptr; }
};

class ServerCommunicatorSendingTest : public OpenedCommunicator
{
};

TEST_F(ServerCommunicatorSendingTest, ANestedBatchLeavesAsItsChildrenInOrder)
{
    auto nested = makeRef<NestedBatchRequest>();
    // detach() gives up the Ref's hold without releasing it, so the batch takes over the one
    // reference each child is created with.
    for (const char *id : {"A", "B", "C"})
        nested->addChild(makeRef<CommandRequest>(id, 19).detach());
    communicator->sendRequest(nested.get());
    EXPECT_THAT(sent(), ElementsAre("trading A", "trading B", "trading C"));
    // Each child is registered under its own id, so three sends make three entries; the batch
    // itself adds none.
    EXPECT_EQ(communicator->getMessageListener().registry().size(), 3u);
    EXPECT_FALSE(communicator->getMessageListener().registry().take("nested"));
}

TEST_F(ServerCommunicatorSendingTest, ARequestWithoutIdIsSentButNotRegistered)
{
    communicator->sendRequest(makeRef<CommandRequest>("", 19).get());
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(communicator->getMessageListener().registry().size(), 0u);
}

TEST_F(ServerCommunicatorSendingTest, MarketDataTakesTheChartAndSubscriptionsThePriceConnectionWhenThereIsOne)
{
    const auto subscription = [] { return makeRef<CommandRequest>("S", 24); };
    // The expected list follows the connections as they are added. With neither a chart nor a
    // price connection, M and S both go to trading. A price connection set with false leaves the
    // next S on trading; set with true, it takes the S after that. Once the chart connection is
    // there M goes to it, while O, which is neither market data nor a subscription, still goes to
    // trading.
    communicator->sendRequest(chartRequest("M").get());
    communicator->sendRequest(subscription().get());
    communicator->setPriceSession(&price, false);
    communicator->sendRequest(subscription().get());
    communicator->setPriceSession(&price, true);
    communicator->setChartSession(&chart);
    communicator->sendRequest(subscription().get());
    communicator->sendRequest(chartRequest("M").get());
    communicator->sendRequest(makeRef<CommandRequest>("O", 19).get());
    EXPECT_THAT(sent(), ElementsAre("trading M", "trading S", "trading S", "price S", "chart M", "trading O"));
    EXPECT_TRUE(ServerCommunicator::isChartSessionRequest(chartRequest("M").get()));
    // A FixRequest without a message has no class id to go by, so it must count as no chart
    // request instead of being read through null.
    EXPECT_FALSE(ServerCommunicator::isChartSessionRequest(makeRef<FixRequest>("X", nullptr).get()));
    EXPECT_FALSE(ServerCommunicator::isChartSessionRequest(subscription().get()));
}

TEST_F(ServerCommunicatorSendingTest, ARequestThatCannotLeaveIsFailedAndLeavesNothingRegistered)
{
    trading.onSend = [](transport::IFieldGroup *) { return false; };
    communicator->sendRequest(makeRef<CommandRequest>("R1", 19).get());
    // R1 is refused by the connection, whereas this request fails while its message is being
    // built, which is why the two failure texts differ.
    communicator->sendRequest(makeRef<ForeignRequest>().get());
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 The request was not sent: the connection is not logged in.",
                                           "failed F1 The request was not sent: No request or no connection to build it for"));
    EXPECT_EQ(communicator->getMessageListener().registry().size(), 0u);
}

TEST_F(ServerCommunicatorSendingTest, ASendThatThrowsUnregistersItsRequestAndPassesTheException)
{
    trading.onSend = [](transport::IFieldGroup *) -> bool { throw transport::GenericException("link broken"); };
    auto request = makeRef<CommandRequest>("R1", 19);
    // The caller gets the exception and the host the failure, so the entry made before the send
    // must be taken out before the exception leaves.
    EXPECT_THROW(communicator->sendRequest(request.get()), transport::GenericException);
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 The request was not sent: link broken"));
    EXPECT_EQ(communicator->getMessageListener().registry().size(), 0u);
    // addRef() returns the new count: 1 for the local Ref plus 1 for this probe. A 3 would mean
    // that the registry or another holder still had the request.
    const int count = request->addRef();
    request->release();
    EXPECT_EQ(count, 2) << "nothing kept a reference on the request";
}

TEST_F(ServerCommunicatorSendingTest, NothingLeavesWithoutATradingConnection)
{
    communicator->closeTradeSession();
    // With no trading connection the request is dropped without a word to the host, unlike one
    // that a connection refuses.
    communicator->sendRequest(makeRef<CommandRequest>("R1", 19).get());
    communicator->sendRequest(nullptr);
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_THAT(host->heard(), IsEmpty());
}

TEST_F(ServerCommunicatorSendingTest, RequestsPendingWhenTheSessionIsLostAreFailed)
{
    communicator->sendRequest(makeRef<CommandRequest>("R1", 19).get());
    communicator->onSessionLost();
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 The session was lost before the request was answered."));
}

TEST_F(ServerCommunicatorSendingTest, RequestsPendingAtLogoutAreFailed)
{
    communicator->sendRequest(makeRef<CommandRequest>("R1", 19).get());
    communicator->logout();
    // The logout may finish on another thread, so the failures are read after Disconnected has
    // arrived.
    ASSERT_TRUE(statuses->waitFor(Disconnected));
    EXPECT_THAT(host->heard(), ElementsAre("failed R1 The session was logged out before the request was answered."));
}

} // namespace
} // namespace ztg::test
