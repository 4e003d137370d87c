// A single permission code answered from the system properties of the user kind's prefix.
#include "ZTGTypes.h"
#include "calculators/permissions/PermissionChecker.h"
#include "records/properties/SystemProperties.h"

#include <gtest/gtest.h>

namespace ztg {
namespace {

// Callers pass the whole result set, so the text needs its own first line ("h") ahead of the
// "name;value;" rows.
Ref<SystemProperties> propertiesOf(const char *resultSet)
{
    Ref<SystemProperties> properties = makeRef<SystemProperties>();
    properties->loadResultSet(resultSet);
    return properties;
}

TEST(PermissionChecker, AnswersACodeFromThePropertyOfItsUserKindsPrefix)
{
    // A trader has Y for 91 and 105 here and is still refused both below, while DP_91 does give a
    // dealer 91.
    const Ref<SystemProperties> properties =
        propertiesOf("h\nTP_88;Y;\nTP_86;N;\nTP_87;y;\nTP_89;Yes;\nCP_88;N;\nCP_86;Y;\nDP_88;Y;\n"
                     "TP_91;Y;\nTP_105;Y;\nDP_91;Y;\nTP_172;N;\n");
    // An absent property normally refuses, but 171 and 172 are allowed while absent: a customer
    // gets 172 because there is no CP_172, and a trader loses it through TP_172;N. Kind 21 does
    // not get even that.
    const struct
    {
        unsigned userKind;
        int code;
        bool allowed;
    } cases[] = {
        {UserTrader, 88, true},   {UserTrader, 86, false},  {UserTrader, 87, false} /* only "Y" allows */,
        {UserTrader, 89, false},  {UserTrader, 90, false} /* absent */, {UserCustomer, 88, false},
        {UserCustomer, 86, true}, {UserDealer, 88, true},   {UserDealer, 86, false},
        {UserTrader, 91, false},  {UserTrader, 105, false}, {UserDealer, 91, true},
        {UserTrader, 171, true} /* absent */, {UserTrader, 172, false}, {UserCustomer, 172, true},
        {UserUndefined, 88, false}, {21, 171, false},
    };
    for (const auto &c : cases) {
        const auto checker = makeRef<PermissionChecker>(properties, c.userKind);
        EXPECT_EQ(checker->getPropertyPermission(c.code), c.allowed) << "kind " << c.userKind << ", code " << c.code;
    }
}

TEST(PermissionChecker, KeepsAnAnswerButAsksAgainForAnAbsentProperty)
{
    const Ref<SystemProperties> properties = propertiesOf("h\nTP_88;Y;\n");
    const auto checker = makeRef<PermissionChecker>(properties, UserTrader);
    EXPECT_TRUE(checker->getPropertyPermission(88));
    EXPECT_FALSE(checker->getPropertyPermission(86));
    // This first call fixes 171 as allowed; without it the check after the reload would meet
    // TP_171;N.
    EXPECT_TRUE(checker->getPropertyPermission(171));

    // The reload turns all three values against the first answers, so a kept answer and a fresh
    // one can be told apart.
    properties->loadResultSet("h\nTP_88;N;\nTP_86;Y;\nTP_171;N;\n");
    EXPECT_TRUE(checker->getPropertyPermission(88)) << "a kept answer does not follow the property";
    EXPECT_TRUE(checker->getPropertyPermission(86)) << "an absent property is asked again";
    EXPECT_TRUE(checker->getPropertyPermission(171)) << "171's answer while absent is kept";
}

TEST(PermissionChecker, WithoutPropertiesEveryCodeIsRefused)
{
    // Codes 171 and 172 are in the list because a merely absent property allows them; with no
    // properties object they are refused too.
    const auto checker = makeRef<PermissionChecker>(nullptr, UserTrader);
    for (const int code : {88, 171, 172, 91})
        EXPECT_FALSE(checker->getPropertyPermission(code)) << code;
}

} // namespace
} // namespace ztg
