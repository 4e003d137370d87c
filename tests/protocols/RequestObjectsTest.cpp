/*
 * Pins down the request objects themselves: how parameters are stored, that texts are copied, and
 * who owns children and messages. Ownership is observed from outside through ProbeRequest and
 * ProbeMessage, which leave a mark when destroyed, while the tests drop references one at a time
 * and look at the marks in between.
 */
#include "protocols/requests/CommandRequest.h"
#include "protocols/requests/FixRequest.h"
#include "protocols/requests/NestedBatchRequest.h"
#include "protocols/rtmp/RTMPCommandRequest.h"
#include "protocols/rtmp/RTMPInitRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Keeps the stored order, so a comparison also detects a parameter that has moved.
Params paramsOf(const CommandRequest &request)
{
    Params params;
    for (const CommandRequest::Parameter &p : request.getParams())
        params.emplace_back(p.name, p.value);
    return params;
}

// A request that writes its name into a shared log when it is destroyed.
class ProbeRequest final : public BaseRequest
{
public:
    ProbeRequest(const char *id, std::vector<std::string> &destroyed) : BaseRequest(id), m_destroyed(destroyed) {}
    // The log is held by reference and must outlive the request; tests declare it before the
    // requests for that reason.
    ~ProbeRequest() override { m_destroyed.push_back(getRequestID()); }

private:
    std::vector<std::string> &m_destroyed;
};

class ProbeMessage final : public AFixObject
{
public:
    explicit ProbeMessage(bool &destroyed) : m_destroyed(destroyed) {}
    // Sets a flag owned by the test, since the object itself cannot be asked once it is gone.
    ~ProbeMessage() override { m_destroyed = true; }

    int getType() const override { return 0; }
    OwnedFieldGroup build(transport::IUserSession *) override { return nullptr; }
    bool parse(transport::IFieldGroup *) override { return false; }

private:
    bool &m_destroyed;
};

TEST(CommandRequest, SetParamReplacesInPlaceAndAppendsNamesThatDifferInCase)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>("1", 34);
    request->setParam("Amount", "1000");
    request->setParam("Rate", "1.2");
    // The second value takes the place of the first, so Amount stays ahead of Rate instead of
    // moving to the end.
    request->setParam("Amount", "2000");
    EXPECT_EQ(paramsOf(*request), (Params{{"Amount", "2000"}, {"Rate", "1.2"}}));

    // setParam compares names by exact case, so this is a third parameter beside Amount.
    request->setParam("AMOUNT", "3000");
    EXPECT_EQ(paramsOf(*request), (Params{{"Amount", "2000"}, {"Rate", "1.2"}, {"AMOUNT", "3000"}}));
}

TEST(CommandRequest, HasParamIgnoresLetterCaseWhileRemoveParamDoesNot)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>("1", 34);
    EXPECT_FALSE(request->hasParam("Amount"));
    request->setParam("Amount", "1000");
    EXPECT_TRUE(request->hasParam("AMOUNT"));
    EXPECT_TRUE(request->hasParam("amount"));
    // A mere prefix is no match, and a null name is answered with false.
    EXPECT_FALSE(request->hasParam("Amoun"));
    EXPECT_FALSE(request->hasParam(nullptr));

    // Removal is exact where the lookup is not: hasParam("AMOUNT") was true, yet this call removes
    // nothing.
    request->removeParam("AMOUNT");
    EXPECT_EQ(paramsOf(*request), (Params{{"Amount", "1000"}}));
}

TEST(CommandRequest, RemoveParamKeepsTheOthersInOrder)
{
    Ref<CommandRequest> request = makeRef<CommandRequest>("1", 34);
    request->setParam("A", "1");
    request->setParam("B", "2");
    request->setParam("C", "3");
    request->removeParam("B");
    // Removing a name that is not there is allowed and changes nothing.
    request->removeParam("Absent");
    EXPECT_EQ(paramsOf(*request), (Params{{"A", "1"}, {"C", "3"}}));
}

TEST(Requests, IdsAreCopiedAndNullTextsBecomeEmpty)
{
    char id[] = "Q-17";
    Ref<CommandRequest> command = makeRef<CommandRequest>(id, 19);
    Ref<RTMPCommandRequest> rtmp = makeRef<RTMPCommandRequest>(id, 139, nullptr);
    // Overwrites the caller's buffer after construction; a request that kept the pointer would now
    // report "X-17".
    id[0] = 'X';
    EXPECT_STREQ(command->getRequestID(), "Q-17");
    EXPECT_STREQ(rtmp->getRequestID(), "Q-17");
    EXPECT_STREQ(rtmp->getCommandName(), "");
    EXPECT_EQ(rtmp->getCommandCode(), 139u);

    EXPECT_STREQ(makeRef<CommandRequest>(nullptr, 3)->getRequestID(), "");
    EXPECT_STREQ(makeRef<RTMPCommandRequest>("1", 3, "GetOffers")->getCommandName(), "GetOffers");

    Ref<RTMPInitRequest> init = makeRef<RTMPInitRequest>();
    EXPECT_STREQ(init->getRequestID(), "");
    EXPECT_STREQ(init->getMessageName(), "SessionInitMsg");
    EXPECT_EQ(init->getChildrenCount(), 0);
    EXPECT_EQ(init->getChildRequest(0), nullptr);

    Ref<NestedBatchRequest> nested = makeRef<NestedBatchRequest>();
    // A nested batch starts with a fixed id and the code 0, without arguments.
    EXPECT_STREQ(nested->getRequestID(), "nested");
    EXPECT_EQ(nested->getCommandCode(), 0u);
    EXPECT_TRUE(nested->getParams().empty());
}

TEST(CommandRequest, ReleasingTheParentDestroysEachChildOnceInOrder)
{
    std::vector<std::string> destroyed;
    Ref<NestedBatchRequest> parent = makeRef<NestedBatchRequest>();
    Ref<CommandRequest> batch = makeRef<CommandRequest>("batch", 34);
    // The new object's single reference passes to the batch, so there is no release here.
    batch->addChild(new ProbeRequest("leg-1", destroyed));
    batch->addChild(new ProbeRequest("leg-2", destroyed));
    // share() adds a reference for the parent, so the batch has two owners: the parent and the
    // local variable.
    parent->addChild(batch.share());
    parent->addChild(new ProbeRequest("single", destroyed));
    // Index 1 is the "single" request, whose returned reference is held as a host would hold it.
    Ref<IZTGRequest> keptByHost = Ref<IZTGRequest>::adopt(parent->getChildRequest(1));

    // Each child now loses the parent's reference only. Dropping the batch next destroys its two
    // legs in the order they were added, and "single" goes last, with the host's reference.
    parent.reset();
    EXPECT_TRUE(destroyed.empty()); // the batch is still held here, the single by the host
    batch.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"leg-1", "leg-2"}));
    keptByHost.reset();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"leg-1", "leg-2", "single"}));
}

TEST(CommandRequest, GetChildRequestTakesAReferenceAndIsNullOutOfRange)
{
    std::vector<std::string> destroyed;
    Ref<CommandRequest> parent = makeRef<CommandRequest>("p", 34);
    parent->addChild(new ProbeRequest("c", destroyed));
    // A null child still occupies a position, so the count is 2 and reading index 1 gives null
    // just as an index out of range does.
    parent->addChild(nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 2);

    IZTGRequest *child = parent->getChildRequest(0);
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->getRequestID(), "c");
    // release returns the references left. Two existed, the parent's and the one from
    // getChildRequest.
    EXPECT_EQ(child->release(), 1); // the parent's reference remains
    EXPECT_EQ(parent->getChildRequest(1), nullptr);
    EXPECT_EQ(parent->getChildRequest(2), nullptr);
    EXPECT_EQ(parent->getChildRequest(-1), nullptr);
    EXPECT_TRUE(destroyed.empty());
}

TEST(FixRequest, HoldsItsMessageUntilDestroyedAndHasNoChildren)
{
    bool messageDestroyed = false;
    Ref<AFixObject> message = makeRef<ProbeMessage>(messageDestroyed);
    Ref<FixRequest> request = makeRef<FixRequest>("md-1", message.get());
    // From here the request alone keeps the message alive.
    message.reset();
    EXPECT_FALSE(messageDestroyed);

    Ref<AFixObject> read = Ref<AFixObject>::adopt(request->getMessage());
    EXPECT_NE(read.get(), nullptr);
    // Gives back only the reference that getMessage added; the request's own one remains, as the
    // flag shows further down.
    read.reset();
    EXPECT_STREQ(request->getRequestID(), "md-1");
    EXPECT_EQ(request->getChildrenCount(), 0);
    EXPECT_EQ(request->getChildRequest(0), nullptr);
    EXPECT_FALSE(messageDestroyed);

    request.reset();
    EXPECT_TRUE(messageDestroyed);
    EXPECT_EQ(makeRef<FixRequest>("md-2", nullptr)->getMessage(), nullptr);
}

} // namespace
} // namespace ztg
