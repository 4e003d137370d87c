/*
 * Checks how a login's protocol is chosen by name and what the shared base classes of request and
 * reader factories promise to every protocol. The provider tests start from a transport name and
 * follow it to a provider and its two factories. The request factory tests use a small factory
 * whose name and key maps are filled by hand, so that a parameter can be followed from key to wire
 * id to name and into the finished request. The last test counts references to show how long a
 * reader factory keeps the objects it is given.
 */
#include "protocols/HostMessageRow.h"
#include "protocols/requests/CommandRequest.h"
#include "protocols/FakeTransport.h"
#include "protocols/factories/NullRequestFactory.h"
#include "protocols/responses/NullResponseReaderFactory.h"
#include "protocols/factories/ProtocolChoice.h"
#include "protocols/desk/ICommonTableManager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ztg {
namespace {

using fake::FakeUserSession;

TEST(ProtocolChoice, OnlyRtmp2AndRtmpInAnyLetterCaseChooseAnXmlProtocol)
{
    // The whole name has to match, whatever its letter case: one space before or after, one letter
    // too few or one character too many already gives Qel. A null name is a valid input and gives
    // Qel too.
    const std::pair<const char *, ProtocolKind> cases[] = {
        {"RTMP2", ProtocolKind::Rtmp2}, {"rTmP2", ProtocolKind::Rtmp2}, {"rtmp2", ProtocolKind::Rtmp2},
        {"RTMP", ProtocolKind::Rtmp},   {"rtmp", ProtocolKind::Rtmp},   {"RTMP2x", ProtocolKind::Qel},
        {"RTMP ", ProtocolKind::Qel},   {" RTMP", ProtocolKind::Qel},   {"RTM", ProtocolKind::Qel},
        {"RTMP3", ProtocolKind::Qel},   {"QEL", ProtocolKind::Qel},     {"", ProtocolKind::Qel},
        {nullptr, ProtocolKind::Qel},
    };
    for (const auto &[name, kind] : cases)
        EXPECT_EQ(chooseProtocol(name), kind) << (name ? name : "(absent)");
}

TEST(ProtocolChoice, TheProviderOfALoginOwnsBothFactoriesAndMarksUnchangedFieldsWithNotEqual)
{
    for (const char *provider : {"RTMP2", "rtmp", "QEL"}) {
        FakeUserSession connection;
        connection.sessionProperties["TransportProvider"] = provider;
        Ref<IProtocolProvider> chosen = createProtocolProvider(&connection, nullptr);
        ASSERT_TRUE(chosen) << provider;
        // Both getters return a reference that belongs to the caller, so it is adopted; a plain
        // Ref would add a second one and the factory would never be freed.
        Ref<RequestFactoryBase> requests = Ref<RequestFactoryBase>::adopt(chosen->getRequestFactory());
        Ref<ResponseReaderFactory> readers = Ref<ResponseReaderFactory>::adopt(chosen->getResponseReaderFactory());
        EXPECT_TRUE(requests && readers) << provider;
        EXPECT_EQ(requests->getConnection(), &connection);
        EXPECT_STREQ(chosen->getNonChangedValue(), "!=");
    }
    // A reader factory can also be made from the name alone, without a login, and then starts with
    // no table manager and no chained factory.
    Ref<ResponseReaderFactory> byName = createResponseReaderFactoryByProvider("rtmp2", "P1");
    ASSERT_TRUE(byName);
    EXPECT_FALSE(byName->getTablesManager());
    EXPECT_FALSE(byName->getChained());
}

/// A message row with the texts a test gives it.
class MessageRow final : public test::HostMessageRow
{
public:
    const char *msgId = "M7";
    const char *text = "hello";
    const char *from = "dealer";
    const char *type = "1";
    const char *feature = "2";
    const char *subject = "greeting";

    const char *getMsgID() override { return msgId; }
    const char *getText() override { return text; }
    const char *getFrom() override { return from; }
    const char *getType() override { return type; }
    const char *getFeature() override { return feature; }
    const char *getSubject() override { return subject; }
};

/// The shared operations over the QEL wire names of the mail parameters; key 2 names
/// "AcctID", key 5 maps to a wire id without a name.
class NamedFactory final : public NullRequestFactory
{
public:
    // Without names both maps stay empty, which is how the tests get a factory that knows no wire
    // names at all.
    NamedFactory(transport::IUserSession *connection, bool withNames) : NullRequestFactory(connection, nullptr)
    {
        if (!withNames)
            return;
        const std::pair<int, const char *> names[] = {{31, "Text"},    {32, "To"},      {29, "Type"},
                                                      {30, "Feature"}, {36, "MsgID"},   {33, "Subject"},
                                                      {37, "CONFIRMATIONDT"},          {1, "AcctID"}};
        for (const auto &[wireId, name] : names)
            parameterNames()[wireId] = name;
        // A key is looked up in two steps. Key 2 leads to wire id 1 and from there to "AcctID",
        // while key 5 leads to wire id 99 and stops, as no name is stored for it.
        parameterKeys()[2] = 1;
        parameterKeys()[5] = 99;
    }
    // Lets a test set the last error directly, without having to provoke a real failure.
    void fail(std::string text) { setLastError(std::move(text)); }
};

using Params = std::vector<std::pair<std::string, std::string>>;

// The cast is unchecked, so this may be called only with a request known to be a CommandRequest.
Params paramsOf(IZTGRequest *request)
{
    Params params;
    for (const CommandRequest::Parameter &p : static_cast<CommandRequest *>(request)->getParams())
        params.emplace_back(p.name, p.value);
    return params;
}

class RequestFactoryBaseTest : public fake::FakeTransportTest
{
protected:
    Ref<NamedFactory> factory = makeRef<NamedFactory>(&connection, true);
    Ref<MessageRow> row = makeRef<MessageRow>();
};

TEST_F(RequestFactoryBaseTest, MailCarriesTheRowInWireIdOrderAndTheServerTimeOfDateZeroWithoutASession)
{
    // A null text in the row must not drop the parameter: "Subject" is still sent, with an empty
    // value.
    row->subject = nullptr;
    Ref<IZTGRequest> mail = Ref<IZTGRequest>::adopt(factory->createSendMailRequest(row.get()));
    ASSERT_TRUE(mail);
    EXPECT_STREQ(mail->getRequestID(), "R1");
    EXPECT_EQ(static_cast<CommandRequest *>(mail.get())->getCommandCode(), 49u);
    // Vectors compare in sequence, so the order of the parameters is checked as well; by wire id
    // it runs 31, 32, 29, 30, 36, 33, 37. "To" takes the row's sender, which makes the mail an
    // answer to it. The time is written as month, day, year, hour, minute and second, so date
    // zero, 30 December 1899 at midnight, becomes 12301899000000.
    const Params expected = {{"Text", "hello"}, {"To", "dealer"},  {"Type", "1"},
                             {"Feature", "2"},  {"MsgID", "M7"},   {"Subject", ""},
                             {"CONFIRMATIONDT", "12301899000000"}};
    EXPECT_EQ(paramsOf(mail.get()), expected);
}

TEST_F(RequestFactoryBaseTest, MailWithoutWireNamesCarriesNoParameters)
{
    Ref<NamedFactory> unnamed = makeRef<NamedFactory>(&connection, false);
    Ref<IZTGRequest> mail = Ref<IZTGRequest>::adopt(unnamed->createSendMailRequest(row.get()));
    ASSERT_TRUE(mail);
    // A parameter whose wire id has no name is left out, but the request itself is still made.
    EXPECT_TRUE(paramsOf(mail.get()).empty());
}

TEST_F(RequestFactoryBaseTest, RefusedMailLeavesItsReason)
{
    EXPECT_EQ(factory->createSendMailRequest(nullptr), nullptr);
    EXPECT_STREQ(factory->getLastError(), "The required parameter 'IZTGMessageTableRow *messageRow' must be specified");

    // An exception from the connection does not reach the caller: the result is null and the
    // exception's text becomes the last error. If it carries no text, a general one takes its
    // place.
    const std::pair<FakeUserSession::RequestIdFailure, const char *> idFailures[] = {
        {FakeUserSession::RequestIdFailure::Throw, "no request id"},
        {FakeUserSession::RequestIdFailure::ThrowWithoutText, "Failed to get request ID"},
    };
    for (const auto &[failure, text] : idFailures) {
        connection.requestIdFailure = failure;
        EXPECT_EQ(factory->createSendMailRequest(row.get()), nullptr);
        EXPECT_STREQ(factory->getLastError(), text);
    }

    Ref<NamedFactory> unconnected = makeRef<NamedFactory>(nullptr, true);
    EXPECT_EQ(unconnected->createSendMailRequest(row.get()), nullptr);
}

TEST_F(RequestFactoryBaseTest, ParameterKeyNamesNeedBothTheWireIdAndItsName)
{
    EXPECT_STREQ(factory->getParameterKeyName(2), "AcctID");
    EXPECT_EQ(factory->getParameterKeyName(5), nullptr); // wire id 99 has no name
    EXPECT_EQ(factory->getParameterKeyName(3), nullptr);
    EXPECT_STREQ(factory->getParameterName(37), "CONFIRMATIONDT");
    EXPECT_EQ(factory->getParameterName(99), nullptr);
}

TEST_F(RequestFactoryBaseTest, ALogoutSendsNoRequestWithOrWithoutAConnection)
{
    // A null result is the expected answer here, not a failure, and a null factory is accepted as
    // well.
    EXPECT_EQ(createLogoutRequest(factory.get()), nullptr);
    Ref<NamedFactory> unconnected = makeRef<NamedFactory>(nullptr, true);
    EXPECT_EQ(createLogoutRequest(unconnected.get()), nullptr);
    EXPECT_EQ(createLogoutRequest(nullptr), nullptr);
}

TEST_F(RequestFactoryBaseTest, TheLastErrorTextOutlivesTheFactoryAndOtherThreadsFailures)
{
    factory->fail("first failure");
    // The pointer is kept on purpose across another thread's failure and the end of the factory.
    // It stays readable because the text belongs to the calling thread and not to the factory.
    const char *text = factory->getLastError();
    std::thread other([&] {
        factory->fail("a failure of another thread, long enough to need memory of its own");
        EXPECT_STREQ(factory->getLastError(), "a failure of another thread, long enough to need memory of its own");
    });
    // The other thread uses the factory by reference, so it has to finish before the factory is
    // reset.
    other.join();
    factory.reset();
    EXPECT_STREQ(text, "first failure");
}

TEST_F(RequestFactoryBaseTest, TheTimeframesAreTheFourteenStandardOnesWithAReferenceForTheCaller)
{
    Ref<IZTGTimeframeCollection> timeframes = Ref<IZTGTimeframeCollection>::adopt(factory->getTimeFrameCollection());
    ASSERT_TRUE(timeframes);
    EXPECT_EQ(timeframes->size(), 14);
    // Both getters give the same collection, but only the first result is adopted. This one is
    // just compared, as it brings no reference that would have to be released.
    EXPECT_EQ(timeframes.get(), factory->getTimeFrames());
}

// Adds nothing to the interface; it exists so that its references can be counted.
class CountedTableManager final : public TThreadSafeAddRefImpl<ICommonTableManager>
{
};

TEST(ResponseReaderFactoryBase, HoldsOneReferenceOnEachTableManagerAndChainedFactoryUntilItGoes)
{
    Ref<CountedTableManager> manager = makeRef<CountedTableManager>();
    Ref<NullResponseReaderFactory> chained = makeRef<NullResponseReaderFactory>();
    {
        Ref<NullResponseReaderFactory> factory = makeRef<NullResponseReaderFactory>();
        factory->setTablesManager(manager.get());
        factory->setTablesManager(manager.get()); // set again: still one reference
        factory->setChained(chained.get());
        EXPECT_EQ(factory->getTablesManager().get(), manager.get());
        EXPECT_EQ(factory->getChained().get(), chained.get());
        // addRef returns the new count, so the probe counts itself: one for the test's own Ref,
        // one for the factory and one for this call make 3. The release that follows undoes the
        // probe.
        EXPECT_EQ(manager->addRef(), 3);
        manager->release();
        // Cleared for readers, but a push being read on another thread may still use it.
        factory->setTablesManager(nullptr);
        EXPECT_EQ(factory->getTablesManager().get(), nullptr);
        // Still 3 although the getter now answers null: the factory hides the manager from new
        // readers but keeps its reference until it is destroyed.
        EXPECT_EQ(manager->addRef(), 3);
        manager->release();
        EXPECT_FALSE(factory->getServerTime(nullptr, nullptr));
        EXPECT_FALSE(factory->isServerTimeResponse(nullptr));
        EXPECT_EQ(factory->createTablesUpdatesReaderEx(nullptr), nullptr);
    }
    // The destroyed factory gave its references back.
    EXPECT_EQ(manager->addRef(), 2);
    manager->release();
    EXPECT_EQ(chained->addRef(), 2);
    chained->release();
}

} // namespace
} // namespace ztg
