// The check operations: property defaults, the kind rules per user kind, a trader's
// instrument sets, the trailing mode and the instrument permission texts.
#include "ZTGTypes.h"
#include "calculators/CalculatorTables.h"
#include "calculators/permissions/PermissionChecker.h"
#include "calculators/permissions/PermissionSet.h"

#include <gtest/gtest.h>

#include <string>

namespace ztg {
namespace {

using testing::addInstrument;
using testing::propertiesOf;

// Brings a checker to the state the tests need. The defaults are written into the caller's own
// properties object, which is why a test can read them back from it afterwards. Without a manager
// there are no instrument tables, so these checkers are mostly asked with a null instrument.
Ref<PermissionChecker> setUpChecker(const Ref<SystemProperties> &properties, unsigned kind,
                                    Ref<ICommonTableManager> manager = nullptr)
{
    auto checker = makeRef<PermissionChecker>(properties, kind, std::move(manager));
    checker->setTrailingMode();
    checker->setDefaultPermissions();
    return checker;
}

TEST(PermissionChecks, DefaultsAreWrittenOnlyWhereTheServerSentNone)
{
    const Ref<SystemProperties> properties = propertiesOf("CP_81;N;\n");
    const Ref<PermissionChecker> customer = setUpChecker(properties, UserCustomer);
    EXPECT_STREQ(properties->findProperty("CP_86"), "N");
    EXPECT_STREQ(properties->findProperty("CP_77"), "Y");
    EXPECT_STREQ(properties->findProperty("CP_81"), "N") << "the server's own value stays";
    EXPECT_EQ(properties->findProperty("TP_86"), nullptr) << "only the checker's own prefix";
    // 171 is left without a default because its absence has a meaning of its own: a trader is
    // allowed 171 while TP_171 is missing, and a written N would end that.
    EXPECT_EQ(properties->findProperty("CP_171"), nullptr);
    EXPECT_EQ(customer->checkKind6(nullptr), PermissionDisabled);
    // An empty name counts as no instrument, so the property decides; a name that cannot be found
    // would give PermissionUnknownInstrument instead.
    EXPECT_EQ(customer->checkKind0(""), PermissionDisabled) << "CP_88 is N";

    // With nothing sent, the default for 81 turns out to be Y, so the N above can only be the
    // server's value.
    const Ref<SystemProperties> fresh = propertiesOf("");
    setUpChecker(fresh, UserCustomer);
    EXPECT_STREQ(fresh->findProperty("CP_81"), "Y");
    const Ref<SystemProperties> other = propertiesOf("");
    setUpChecker(other, 21);
    EXPECT_STREQ(other->findProperty("CP_102"), "N") << "an unknown kind gets the customer's defaults";
    // The defaults depend on the user kind: for a dealer 102 is Y and 77 is N, the reverse of the
    // CP_ values checked above.
    const Ref<SystemProperties> dealer = propertiesOf("");
    setUpChecker(dealer, UserDealer);
    EXPECT_STREQ(dealer->findProperty("DP_102"), "Y");
    EXPECT_STREQ(dealer->findProperty("DP_77"), "N");
    const Ref<SystemProperties> trader = propertiesOf("");
    setUpChecker(trader, UserTrader);
    EXPECT_STREQ(trader->findProperty("TP_107"), "N");
    EXPECT_STREQ(trader->findProperty("TP_159"), "Y");
}

TEST(PermissionChecks, EachKindCombinesItsCodesForTradersAndCustomers)
{
    // Every code allowed, contingency and net quantity not disabled: what each kind gives
    // then, and with one property changed.
    const std::string allowAll = "TP_86;Y;\nTP_87;Y;\nTP_88;Y;\nTP_89;Y;\nTP_94;Y;\nTP_98;Y;\nTP_107;Y;\n"
                                 "CP_86;Y;\nCP_87;Y;\nCP_88;Y;\nCP_89;Y;\nCP_94;Y;\nCP_98;Y;\nCP_107;Y;\n";
    // The shared text leaves out 171 and 172, as their absence already allows them, and a row that
    // wants one off adds N. The same N can read differently by kind: TP_171;N makes kind 0
    // Disabled but kind 1 Hidden. TP_172;N means netting only, which hides kinds 1, 3 and 7 for a
    // trader. Kind 26 is Hidden without it, and a customer's kind 27 is Enabled with CP_172;N.
    const struct
    {
        unsigned kind;
        std::string extra;
        int check;
        ZTGPermissionStatus expected;
    } cases[] = {
        {UserTrader, "", 0, PermissionEnabled},         {UserTrader, "TP_171;N;\n", 0, PermissionDisabled},
        {UserTrader, "TP_171;N;\n", 1, PermissionHidden}, {UserTrader, "", 2, PermissionEnabled},
        {UserTrader, "", 3, PermissionEnabled},
        {UserTrader, "TP_172;N;\n", 3, PermissionHidden} /* netting only, no instrument */,
        {UserTrader, "TP_172;N;\n", 1, PermissionHidden} /* as kind 3 */,
        {UserTrader, "TP_172;N;\n", 7, PermissionHidden}, {UserTrader, "", 7, PermissionEnabled},
        {UserTrader, "", 6, PermissionEnabled},         {UserCustomer, "", 6, PermissionDisabled},
        {UserTrader, "", 8, PermissionEnabled},         {UserCustomer, "", 10, PermissionDisabled},
        {UserTrader, "", 9, PermissionEnabled},         {UserCustomer, "", 11, PermissionDisabled},
        {UserTrader, "", 14, PermissionEnabled},        {UserTrader, "", 15, PermissionEnabled},
        {UserCustomer, "", 16, PermissionDisabled},     {UserTrader, "", 22, PermissionEnabled},
        {UserCustomer, "", 22, PermissionDisabled},
        {UserTrader, "", 4, PermissionHidden},          {UserCustomer, "", 25, PermissionHidden},
        {UserTrader, "", 18, PermissionEnabled},        {UserCustomer, "", 21, PermissionDisabled},
        {UserTrader, "OCO_DISABLED;Yes;\n", 20, PermissionHidden},
        {UserTrader, "", 23, PermissionEnabled},
        {UserTrader, "NET_QTY_ORDR_DISABLED;Y;\n", 23, PermissionDisabled},
        {UserTrader, "", 26, PermissionHidden} /* not netting only */,
        {UserCustomer, "CP_172;N;\n", 27, PermissionEnabled},
        {UserTrader, "TP_172;N;\nNET_QTY_ORDR_DISABLED;Y;\n", 28, PermissionDisabled},
    };
    for (const auto &c : cases) {
        // Every row gets its own properties and checker. Defaults are written into the first and
        // answers are kept in the second, so sharing either would let one row change the next. The
        // two joined texts have no name in common, so their order does not matter.
        const Ref<PermissionChecker> checker = setUpChecker(propertiesOf(c.extra + allowAll), c.kind);
        EXPECT_EQ(checker->checkPermission(c.check, nullptr), c.expected)
            << "user kind " << c.kind << ", check kind " << c.check << ", with " << c.extra;
    }
}

TEST(PermissionChecks, ACheckOperationAsksItsOwnKind)
{
    // The values are mixed on purpose. With every code at Y, kinds 0, 2, 3, 6 and 8 are all
    // Enabled for a trader, and an operation that asked the wrong one of these kinds would go
    // unnoticed.
    const Ref<PermissionChecker> checker =
        setUpChecker(propertiesOf("TP_86;N;\nTP_87;Y;\nTP_88;Y;\nTP_94;N;\n"), UserTrader);
    EXPECT_EQ(checker->checkKind0(nullptr), PermissionEnabled);
    EXPECT_EQ(checker->checkKind2(nullptr), PermissionDisabled);
    EXPECT_EQ(checker->checkKind3(nullptr), PermissionHidden);
    EXPECT_EQ(checker->checkKind6(nullptr), PermissionDisabled);
    EXPECT_EQ(checker->checkKind8(nullptr), PermissionEnabled);
    // The two operations are held only to the same answer; this line does not fix which status
    // that is.
    EXPECT_EQ(checker->checkKind20(nullptr), checker->checkKind20b(nullptr));
    EXPECT_EQ(checker->checkKind24(nullptr), PermissionHidden);
}

TEST(PermissionChecks, ADealersCheckerHidesEveryCheckButAnswersTrailing)
{
    // DP_88 and DP_171 are Y so that Hidden has to come from the user kind: a trader with 88 and
    // 171 allowed gets Enabled for kind 0.
    const Ref<PermissionChecker> dealer =
        setUpChecker(propertiesOf("DP_88;Y;\nDP_171;Y;\nTRAILING_STOP_USED;Y;\n"), UserDealer);
    for (const int kind : {0, 1, 2, 3, 6, 15, 18, 22, 23, 26})
        EXPECT_EQ(dealer->checkPermission(kind, nullptr), PermissionHidden) << kind;
    // The user kind is settled before the instrument is looked up. There are no tables here, and a
    // trader in the same position gets PermissionUnknownInstrument.
    EXPECT_EQ(dealer->checkKind0("EUR/USD"), PermissionHidden);
    // The trailing properties carry no user prefix, so a dealer's checker reads them as well;
    // TRAILING_STOP_USED alone gives mode 5, which answers yes for the fluctuate stop.
    EXPECT_TRUE(dealer->canUseFluctuateTrailingForStop());
    EXPECT_FALSE(dealer->isNettingOnly());
}

TEST(PermissionChecks, ATradersInstrumentSetComesBeforeTheProperty)
{
    const auto manager = makeRef<TablesManager>(nullptr);
    // The values are the id, the name, the permission text and a trading status, where C means
    // closed.
    addInstrument(*manager, {"1", "EUR/USD", "88,N,86,Y"});
    addInstrument(*manager, {"2", "USD/JPY", "", "C"});
    addInstrument(*manager, {"3", "GBP/USD", "88,Y,bad"});
    // This row and the next are in the table but cannot be used: one has no id, and the other's
    // id, 99999999999, does not fit in 32 bits. Both names are answered below as unknown.
    addInstrument(*manager, {"", "NO/ID"});
    addInstrument(*manager, {"99999999999", "HUGE/ID"});
    // TP_88 and TP_86 are the reverse of EUR/USD's own text, which has 88 at N and 86 at Y, so
    // each answer shows which source gave it.
    const Ref<SystemProperties> properties = propertiesOf("TP_88;Y;\nTP_86;N;\nTP_107;Y;\nCP_88;Y;\n");
    const Ref<PermissionChecker> trader = setUpChecker(properties, UserTrader, manager);

    EXPECT_EQ(trader->checkKind0("EUR/USD"), PermissionDisabled) << "the instrument denies 88";
    EXPECT_EQ(trader->checkKind1("EUR/USD"), PermissionHidden) << "strict";
    EXPECT_EQ(trader->checkKind6("EUR/USD"), PermissionEnabled) << "the instrument allows 86";
    EXPECT_EQ(trader->checkKind6(nullptr), PermissionDisabled) << "without it, TP_86";
    EXPECT_EQ(trader->checkKind0("USD/JPY"), PermissionDisabled) << "closed for trading: 88 denied";
    EXPECT_EQ(trader->checkKind0("GBP/USD"), PermissionEnabled) << "a partial text keeps its pairs";
    EXPECT_EQ(trader->checkKind0(nullptr), PermissionEnabled);
    // An instrument that cannot be found does not fall back to the property, otherwise TP_88;Y
    // would make these Enabled.
    for (const char *unknown : {"XAU/USD", "NO/ID", "HUGE/ID"})
        EXPECT_EQ(trader->checkKind0(unknown), PermissionUnknownInstrument) << unknown;

    // The customer shares the properties and the tables but reads CP_88, so the N in EUR/USD's
    // text has no effect. The instrument still has to exist, which is why XAU/USD is unknown for a
    // customer too.
    const Ref<PermissionChecker> customer = setUpChecker(properties, UserCustomer, manager);
    EXPECT_EQ(customer->checkKind0("EUR/USD"), PermissionEnabled) << "a customer asks only properties";
    EXPECT_EQ(customer->checkKind0("XAU/USD"), PermissionUnknownInstrument);

    const Ref<PermissionChecker> withoutTables = setUpChecker(properties, UserTrader);
    EXPECT_EQ(withoutTables->checkKind0("EUR/USD"), PermissionUnknownInstrument);
}

TEST(PermissionChecks, TheTrailingModeComesFromTheTrailingProperties)
{
    // TRAILING_DYMANIC and TRAILING_DYNAMIC are two separate names, and the first is asked first:
    // its N gives 0 although the other is Y, while an empty value passes the question on and gives
    // 1. TRAILING_FLUCTUATE works the same way towards the stop properties: N blocks
    // TRAILING_STOP_USED and gives 0, empty lets it through and gives 5. Only Y switches a mode
    // on, so Yes gives 0.
    const struct
    {
        const char *properties;
        int mode;
    } cases[] = {
        {"", 0},
        {"TRAILING_FLUCTUATE;Y;\nTRAILING_DYNAMIC;Y;\n", 3},
        {"TRAILING_FLUCTUATE;Y;\n", 2},
        {"TRAILING_DYNAMIC;Y;\n", 1},
        {"TRAILING_DYMANIC;N;\nTRAILING_DYNAMIC;Y;\n", 0},
        {"TRAILING_DYMANIC;;\nTRAILING_DYNAMIC;Y;\n", 1},
        {"TRAILING_DYMANIC;Y;\n", 1},
        {"TRAILING_STOP_USED;Y;\n", 5},
        {"TRAILING_STOP_USED;Y;\nTRAILING_STOP_DYNAMIC;Y;\n", 4},
        {"TRAILING_FLUCTUATE;N;\nTRAILING_STOP_USED;Y;\n", 0},
        {"TRAILING_FLUCTUATE;;\nTRAILING_STOP_USED;Y;\n", 5},
        {"TRAILING_FLUCTUATE;Yes;\n", 0},
    };
    for (const auto &c : cases) {
        const Ref<PermissionChecker> checker = setUpChecker(propertiesOf(c.properties), UserTrader);
        EXPECT_EQ(checker->getTrailingMode(), c.mode) << c.properties;
    }
    // This checker skips setUpChecker, so it shows the mode before setTrailingMode has run.
    EXPECT_EQ(makeRef<PermissionChecker>(nullptr, UserTrader)->getTrailingMode(), 0);
}

TEST(PermissionChecks, EachTrailingOperationAnswersItsModes)
{
    // Columns: dynamic stop, dynamic limit, dynamic stop entry, dynamic limit entry,
    // fluctuate stop, fluctuate limit, fluctuate stop entry, fluctuate limit entry.
    const struct
    {
        const char *properties;
        // An empty initialiser leaves all eight false. The TRAILING_STOP_USED rows allow one stop
        // operation and nothing else, while the general dynamic and fluctuate rows also cover
        // limits and entry orders.
        bool answers[8];
    } cases[] = {
        {"", {}},
        {"TRAILING_DYNAMIC;Y;\n", {true, true, true, true, false, false, false, false}},
        {"TRAILING_FLUCTUATE;Y;\n", {false, false, false, false, true, true, true, true}},
        {"TRAILING_FLUCTUATE;Y;\nTRAILING_DYNAMIC;Y;\n", {true, true, true, true, true, true, true, true}},
        {"TRAILING_STOP_USED;Y;\nTRAILING_STOP_DYNAMIC;Y;\n", {true, false, false, false, false, false, false, false}},
        {"TRAILING_STOP_USED;Y;\n", {false, false, false, false, true, false, false, false}},
    };
    for (const auto &c : cases) {
        const Ref<PermissionChecker> checker = setUpChecker(propertiesOf(c.properties), UserTrader);
        // The calls follow the column order above, and a failure reports only the index, so a
        // change to one list has to be made in the other.
        const bool answers[8] = {
            checker->canUseDynamicTrailingForStop(),       checker->canUseDynamicTrailingForLimit(),
            checker->canUseDynamicTrailingForStopEntry(),  checker->canUseDynamicTrailingForLimitEntry(),
            checker->canUseFluctuateTrailingForStop(),     checker->canUseFluctuateTrailingForLimit(),
            checker->canUseFluctuateTrailingForStopEntry(), checker->canUseFluctuateTrailingForLimitEntry(),
        };
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(answers[i], c.answers[i]) << c.properties << " operation " << i;
    }
}

TEST(PermissionChecks, APermissionTextIsReadPairByPair)
{
    using Answer = IPermissionSet::Answer;
    // Reading stops at the first bad pair and parse returns false, but the pairs before it stay:
    // "88,Y," still allows 88, while "88,Q,107,N" never reaches 107. A later pair for the same
    // code replaces the earlier one. Yes counts as Y in this text, unlike in a property.
    // 4294967384 is 2^32 + 88, so a number cut to 32 bits would turn into 88 and deny it.
    const struct
    {
        const char *text;
        bool parsed;
        Answer for88;
        Answer for107;
    } cases[] = {
        {"88,Y,107,N", true, Answer::Allowed, Answer::Denied},
        {"", true, Answer::Unknown, Answer::Unknown},
        {"88,Y,", false, Answer::Allowed, Answer::Unknown},
        {"88", false, Answer::Unknown, Answer::Unknown},
        {"x,Y", false, Answer::Unknown, Answer::Unknown},
        {"0,Y", false, Answer::Unknown, Answer::Unknown},
        {"88,Yes", true, Answer::Allowed, Answer::Unknown},
        {"88,Y,88,N", true, Answer::Denied, Answer::Unknown},
        {"88,Q,107,N", false, Answer::Unknown, Answer::Unknown},
        {"88,,107,N", false, Answer::Unknown, Answer::Unknown},
        {"88,Y,4294967384,N", false, Answer::Allowed, Answer::Unknown} /* out of range, not 88 */,
        {"107,N,99999999999999999999,Y", false, Answer::Unknown, Answer::Denied},
    };
    for (const auto &c : cases) {
        // A new set for each text keeps pairs from an earlier row from standing in for an Unknown.
        PermissionSet set;
        EXPECT_EQ(set.parse(c.text), c.parsed) << c.text;
        EXPECT_EQ(set.getPermission(88), c.for88) << c.text;
        EXPECT_EQ(set.getPermission(107), c.for107) << c.text;
    }
    // Status C overrides the text for 88 and 107, though both are Y in it, and leaves 86 as
    // written.
    const PermissionSet closed = PermissionSet::fromRecord("88,Y,107,Y,86,Y", "C");
    EXPECT_EQ(closed.getPermission(88), Answer::Denied);
    EXPECT_EQ(closed.getPermission(107), Answer::Denied);
    EXPECT_EQ(closed.getPermission(86), Answer::Allowed);
    // An empty status denies 88 just as C does; with T the Y in the text stands.
    EXPECT_EQ(PermissionSet::fromRecord("88,Y", "").getPermission(88), Answer::Denied);
    EXPECT_EQ(PermissionSet::fromRecord("88,Y", "T").getPermission(88), Answer::Allowed);
}

} // namespace
} // namespace ztg
