// The user request as it goes out: its fields in order, absent texts left out, the
// parameters sorted by name, and no parsing.
#include "protocols/FakeTransport.h"
#include "protocols/requests/UserRequest.h"
#include "transport/IFixDefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ztg {
namespace {

using ::testing::ElementsAre;
using transport::IFixDefs;

// Lists the tags in the order in which the message holds them. Comparing the whole list also
// catches a tag that should not be there.
std::vector<std::string> tagsOf(const transport::IFieldGroup &message)
{
    std::vector<std::string> tags;
    for (int i = 0; i < message.getFieldCount(); ++i)
        tags.emplace_back(message.getFieldTag(i));
    return tags;
}

class UserRequestTest : public fake::FakeTransportTest
{
protected:
    // Made anew for each test along with the fixture, so no field set in one test reaches another.
    UserRequest request;
};

TEST_F(UserRequestTest, TokenRequestCarriesTypeIdAndSortedParametersOnly)
{
    request.setRequestType(IFixDefs::USERREQUESTTYPE_OBTAINTOKEN);
    request.setUserRequestID("U1");
    // Given as b before a, so that the sorting shows. A null value is kept as an empty text, while
    // a null name drops the parameter, which leaves two of the three calls.
    request.setParam("b", "2");
    request.setParam("a", nullptr);
    request.setParam(nullptr, "ignored");
    OwnedFieldGroup message = request.build(&connection);
    ASSERT_TRUE(message);
    EXPECT_THAT(tagsOf(*message), ElementsAre(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::FLDTAG_USERREQUESTID,
                                              IFixDefs::FLDTAG_USERREQUESTTYPE, IFixDefs::FLDTAG_ZELQNOPARAM));
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_MSGTYPE), IFixDefs::MSGTYPE_USERREQUEST);
    EXPECT_EQ(message->getInt(IFixDefs::FLDTAG_USERREQUESTTYPE), IFixDefs::USERREQUESTTYPE_OBTAINTOKEN);
    transport::IFieldGroupList *params = message->getGroupList(IFixDefs::FLDTAG_ZELQNOPARAM);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->size(), 2);
    EXPECT_STREQ(params->get(0)->getString(IFixDefs::FLDTAG_ZELQPARAMNAME), "a");
    EXPECT_STREQ(params->get(0)->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE), "");
    EXPECT_STREQ(params->get(1)->getString(IFixDefs::FLDTAG_ZELQPARAMNAME), "b");
    EXPECT_STREQ(params->get(1)->getString(IFixDefs::FLDTAG_ZELQPARAMVALUE), "2");
}

TEST_F(UserRequestTest, PresentOptionalTextsGoOutInOrderEvenWhenEmpty)
{
    request.setRequestType(1);
    // The setters run in another order than the message: the token is set first and goes out last.
    request.setOpenToken("t");
    // Only null means absent; an empty password is sent as an empty field.
    request.setNewPassword("");
    request.setEncryptedNewPassword("e");
    request.setUserName("u");
    request.setTradingSessionSubID("sub");
    OwnedFieldGroup message = request.build(&connection);
    ASSERT_TRUE(message);
    // No id was set, so the id tag is missing: this build does not ask the connection for one, as
    // the trade-session requests do.
    EXPECT_THAT(tagsOf(*message),
                ElementsAre(IFixDefs::FLDTAG_MSGTYPE, IFixDefs::FLDTAG_TRADINGSESSIONSUBID,
                            IFixDefs::FLDTAG_USERREQUESTTYPE, IFixDefs::FLDTAG_USERNAME, IFixDefs::FLDTAG_NEWPASSWORD,
                            IFixDefs::FLDTAG_ENCRYPTEDNEWPASSWORD, IFixDefs::FLDTAG_OPENTOKEN));
    EXPECT_STREQ(message->getString(IFixDefs::FLDTAG_NEWPASSWORD), "");
}

TEST_F(UserRequestTest, NullIdMakesItAbsentAgainAndParsingIsRefused)
{
    request.setUserRequestID("U1");
    // Null takes back the id set before, and the getter then returns null, as it does for the
    // password that was never set.
    request.setUserRequestID(nullptr);
    EXPECT_EQ(request.getUserRequestID(), nullptr);
    EXPECT_EQ(request.getPassword(), nullptr);
    EXPECT_EQ(request.getType(), UserRequestClass);
    // Caught by hand to compare the text of the exception as well as its type.
    try {
        request.parse(nullptr);
        FAIL() << "parse must throw";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Not implemented");
    }
}

} // namespace
} // namespace ztg
