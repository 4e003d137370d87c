// The handlers of the XML protocols' documents: which elements are records, how their
// attributes are matched (exactly or without letter case, the later or the first value),
// how numbers are read whatever the host's locale, and what the properties documents add.
#include "common/xml/XmlParser.h"
#include "platform/CLocale.h"
#include "protocols/FakeFactorySession.h"
#include "protocols/XmlRecordFakes.h"
#include "protocols/rtmp/InstrumentsSAXParser.h"
#include "protocols/rtmp/OffersSAXParser.h"
#include "protocols/rtmp/PermissionDefaults.h"
#include "protocols/rtmp2/RTMP2XML.h"
#include "protocols/xml/BareAmpersands.h"
#include "protocols/xml/CommandSAXParser.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cstring>
#include <string>

namespace ztg {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The result tells only whether the text could be parsed. The records end up in the collection or
// table that the handler received when it was made, so the tests look there afterwards.
bool parse(const std::string &text, IXmlParserHandler &handler)
{
    return XmlParser::Parse(text.data(), text.size(), &handler);
}

TEST(CommandSAXParser, ReadsPropElementsWithNameAndValueInAnyLetterCaseTheFirstOfEachCounting)
{
    SystemPropertyPairs properties;
    CommandSAXParser handler(properties);
    // The element name must be exactly "Prop", so neither the root nor "prop" counts, while
    // attribute names match in any letter case. XML itself tells NAME and name apart, so the
    // second element is well-formed and the handler decides between them. An element without a
    // value adds nothing.
    ASSERT_TRUE(parse(R"(<SysConfigMsg name="root" value="x">
        <Prop name="A" value="1"/>
        <Prop NAME="B" Value="2" name="ignored" value="ignored"/>
        <prop name="lower" value="element"/>
        <Prop name="only a name"/>
        <Other name="C" value="3"/>
        <Prop name="A" value="again"/>
      </SysConfigMsg>)",
                      handler));
    // The second A is appended as another pair and does not replace the first.
    EXPECT_THAT(properties, ElementsAre(Pair("A", "1"), Pair("B", "2"), Pair("A", "again")));
}

TEST(BareAmpersands, OnlyAnAmpersandThatBeginsNoReferenceIsEscaped)
{
    // The five entities predefined in XML and complete numeric references stay as they are. A
    // numeric reference needs at least one digit and the closing semicolon, so "&#12" is escaped.
    // So is "&nbsp;", which XML does not define without a DTD.
    const std::pair<const char *, const char *> cases[] = {
        {"a & b", "a &amp; b"},
        {"&lt;&gt;&amp;&quot;&apos;", "&lt;&gt;&amp;&quot;&apos;"},
        {"&#65;&#x4a;", "&#65;&#x4a;"},
        {"&#;&#x;&#12", "&amp;#;&amp;#x;&amp;#12"},
        {"&nbsp;&e;", "&amp;nbsp;&amp;e;"},
        {"&amp", "&amp;amp"},
        {"&", "&amp;"},
        {"", ""},
    };
    for (const auto &[text, escaped] : cases)
        EXPECT_EQ(xml::escapeBareAmpersands(text), escaped) << text;
}

TEST(PermissionDefaults, AddDealerDefaultsThenTraderAndCustomerNoForTheFirstTwentyCodesUnlessPresent)
{
    // One dealer and one trader value are given beforehand, to show that the defaults leave
    // present names alone.
    SystemPropertyPairs properties = {{"DP_81", "N"}, {"TP_77", "Y"}};
    addDefaultPermissionProperties(properties);
    // Returns the first match, so a default appended behind a given value would go unnoticed here;
    // the size check at the end catches that.
    const auto value = [&](const char *name) -> std::string {
        for (const auto &[key, text] : properties)
            if (key == name)
                return text;
        return "(absent)";
    };
    EXPECT_EQ(value("DP_81"), "N") << "the server's value stays";
    EXPECT_EQ(value("TP_77"), "Y");
    // DP_103 is filled in but CP_103 is not: trader and customer defaults stop after the first
    // twenty codes.
    const std::pair<const char *, const char *> expected[] = {
        {"DP_77", "Y"},  {"DP_89", "N"},  {"DP_157", "N"},       {"DP_103", "Y"},       {"DP_92", "Y"},
        {"TP_81", "N"},  {"CP_81", "N"},  {"TP_138", "N"},       {"CP_96", "N"},        {"CP_103", "(absent)"},
        {"TP_99", "(absent)"},            {"DP_dummy", "(absent)"},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(value(name), text) << name;
    // 34 codes of which 29 are distinct, and 20 of which 18 are distinct, less the two given.
    EXPECT_EQ(properties.size(), 2u + 29u - 1u + 2u * 18u - 1u);
    // Indexes 0 and 1 hold the two pairs given at the start.
    EXPECT_EQ(properties[2].first, "DP_77") << "defaults are appended in the table's order";
}

/// The process reads numbers in the "C" locale while the host's numbers use a comma.
class UnderADecimalCommaLocale : public ::testing::Test
{
protected:
    // With a decimal comma in force, a plain strtod would stop at the point and read "0.0001" as
    // 0. The C locale is created first, so that number reading can rely on it and not on the
    // process setting.
    void SetUp() override
    {
        platform::createCLocale();
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // googletest calls this even when SetUp skipped the test, so the locale object is freed in
    // that case too. Setting LC_NUMERIC back keeps the comma from reaching later tests.
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, "C");
        platform::freeCLocale();
    }
};

using RtmpInstruments = UnderADecimalCommaLocale;

TEST_F(RtmpInstruments, EachPairInAnyLetterCaseIsOneInstrumentWithItsExactlyNamedAttributes)
{
    auto table = makeRef<fake::RecordingInstrumentsTable>();
    InstrumentsSAXParser handler(table.get());
    // Elements match in any letter case, attributes exactly: "pAIR" counts, but the lower-case
    // "symbol" does not overwrite "Symbol". "Offer" is no instrument here.
    ASSERT_TRUE(parse(R"(<Instruments>
        <Pair ZELQSymId="1" Symbol="EUR/USD" ContractCurrency="EUR" Precision="5" PointSize="0.0001"
              SellAdj="0.0002" BuyAdj="-0.5" InstrumentType="1" Unknown="x" symbol="ignored"/>
        <pAIR ZELQSymId="2" Symbol="second"/>
        <Offer ZELQSymId="3"/>
      </Instruments>)",
                      handler));
    ASSERT_EQ(table->updates.size(), 2u);
    const InstrumentInfo &first = *table->updates[0];
    EXPECT_EQ(first.OfferID, "1");
    EXPECT_EQ(first.Instr, "EUR/USD");
    EXPECT_EQ(first.ContractCurrency, "EUR");
    EXPECT_EQ(first.Digits, 5);
    EXPECT_DOUBLE_EQ(first.PointSize, 0.0001);
    // SellAdj becomes the adjustment of the bid and BuyAdj that of the ask, with the sign kept.
    EXPECT_DOUBLE_EQ(first.BidAdj, 0.0002);
    EXPECT_DOUBLE_EQ(first.AskAdj, -0.5);
    EXPECT_EQ(first.InstrumentType, 1);
    EXPECT_EQ(first.absentMask, 0u) << "every field counts as sent";
    EXPECT_EQ(table->updates[1]->OfferID, "2");
    // A missing Precision reads as zero.
    EXPECT_EQ(table->updates[1]->Digits, 0);
}

TEST(RtmpInstrumentsDuplicates, AnAttributeGivenTwiceTakesTheLaterValue)
{
    // expat refuses a repeated attribute, so the later value wins only within the handler.
    auto table = makeRef<fake::RecordingInstrumentsTable>();
    InstrumentsSAXParser handler(table.get());
    // Names and values alternate and a null ends the list, which is how expat passes attributes.
    // "7x" is read up to the first character that is no digit, giving 7.
    const char *attributes[] = {"Symbol", "first", "Symbol", "second", "Precision", "7x", nullptr};
    handler.startElement("Pair", attributes);
    ASSERT_EQ(table->updates.size(), 1u);
    EXPECT_EQ(table->updates[0]->Instr, "second");
    EXPECT_EQ(table->updates[0]->Digits, 7);
}

TEST(RtmpOffers, EachPairIsOneOfferWithRawPricesForTheRowToAdjust)
{
    fake::RecordingOffers offers;
    OffersSAXParser handler(offers);
    ASSERT_TRUE(parse(R"(<Offers><Pair ZELQSymId="1" QuoteID="q" LowValue="1.1" HighValue="1.3" BidPx="1.2"
        AskPx="1.25" zelqsymid="ignored"/><pair/></Offers>)",
                      handler));
    ASSERT_EQ(offers.offers.size(), 2u);
    const OfferFields &offer = offers.offers[0];
    EXPECT_EQ(offer.OfferID, "1");
    EXPECT_EQ(offer.QuoteID, "q");
    EXPECT_DOUBLE_EQ(offer.Low, 1.1);
    EXPECT_DOUBLE_EQ(offer.High, 1.3);
    // BidPx and AskPx fill only the raw prices. Bid stays zero, since the adjusted price is worked
    // out later by the row.
    EXPECT_DOUBLE_EQ(offer.rawBid, 1.2);
    EXPECT_DOUBLE_EQ(offer.rawAsk, 1.25);
    EXPECT_EQ(offer.Bid, 0.0);
    // The empty "pair" element still makes an offer, one whose fields keep their defaults.
    EXPECT_EQ(offers.offers[1].OfferID, "");
}

using Rtmp2Documents = UnderADecimalCommaLocale;

TEST_F(Rtmp2Documents, InstrumentsMatchElementsAndAttributesWithoutCaseTheFirstCounting)
{
    auto table = makeRef<fake::RecordingInstrumentsTable>();
    RTMP2XML::InstrumentsParser handler(table.get());
    // Only "instruments" is a record, in any letter case; the singular "Instrument" is passed
    // over. Digits and DIGITS may stand side by side because XML sees two different names, and the
    // handler keeps the 5.
    ASSERT_TRUE(parse(R"(<r><instruments OFFERID="7" instr="EUR/USD" Digits="5" DIGITS="3" BidAdj="0.0002"
        IntrS="-1.5" IntrB="0.25" MaxQuantity="50000" ValueDate="20240105" ValueDay="Fri" PointSize="9"/>
        <Instrument OfferID="8"/></r>)",
                      handler));
    ASSERT_EQ(table->updates.size(), 1u);
    const InstrumentInfo &record = *table->updates[0];
    EXPECT_EQ(record.OfferID, "7");
    EXPECT_EQ(record.Instr, "EUR/USD");
    EXPECT_EQ(record.Digits, 5) << "the first Digits counts";
    EXPECT_DOUBLE_EQ(record.BidAdj, 0.0002);
    EXPECT_DOUBLE_EQ(record.IntrS, -1.5);
    EXPECT_DOUBLE_EQ(record.IntrB, 0.25);
    EXPECT_EQ(record.MaxQuantity, 50000);
    EXPECT_EQ(record.ValueDate, "20240105");
    EXPECT_EQ(record.ValueDay, "Fri");
    EXPECT_EQ(record.PointSize, 0.0) << "not an attribute of these documents";
}

TEST(Rtmp2Offers, BidAndAskAreFinalPricesAndTheFirstAttributeOfANameCounts)
{
    fake::RecordingOffers offers;
    RTMP2XML::OffersParser handler(offers);
    // "Bid_" is a name of its own and not another spelling of BID, so its 9 is ignored.
    ASSERT_TRUE(parse(R"(<offers offerid="7" BID="1.2345" Bid_="9" ask="1.5" Volume="12" Time="01052024093000"
        BidTradable="T"/>)",
                      handler));
    // BID and Bid do name the same field here, so the first value, 1.2345, stays and the 9 is
    // dropped.
    const char *twice[] = {"offerid", "8", "BID", "1.2345", "Bid", "9", nullptr};
    handler.startElement("OFFERS", twice);
    ASSERT_EQ(offers.offers.size(), 2u);
    EXPECT_EQ(offers.offers[0].OfferID, "7");
    EXPECT_DOUBLE_EQ(offers.offers[0].Bid, 1.2345);
    EXPECT_DOUBLE_EQ(offers.offers[0].Ask, 1.5);
    EXPECT_EQ(offers.offers[0].rawBid, 0.0) << "no adjustment is added to a final price";
    EXPECT_EQ(offers.offers[0].Volume, 12);
    // The digits are month, day, year, then the time: 01 05 2024 09 30 00 is 5 January 2024,
    // 09:30, or 45296 + 9.5 / 24.
    EXPECT_NEAR(offers.offers[0].Time, 45296.395833333, 1e-8);
    EXPECT_EQ(offers.offers[0].BidTradable, "T");
    EXPECT_DOUBLE_EQ(offers.offers[1].Bid, 1.2345);
}

TEST(Rtmp2Accounts, EachAccountsElementIsOneAccount)
{
    fake::RecordingAccounts accounts;
    RTMP2XML::AccountsParser handler(accounts);
    // Some attributes land in fields with other names: Kind in AccountKind, NonTradableEquity in
    // NonTradeEquity and Hedging in MaintenanceType.
    ASSERT_TRUE(parse(R"(<ACCOUNTS AccountID="A1" AccountName="n" Kind="32" Balance="1000.5" NonTradableEquity="2"
        M2MEquity="3" MarginCallFlag="N" Hedging="Y" AmountLimit="100" BaseUnitSize="1000" LeverageProfileID="L"/>)",
                      handler));
    ASSERT_EQ(accounts.accounts.size(), 1u);
    const AccountFields &account = accounts.accounts[0];
    EXPECT_EQ(account.AccountID, "A1");
    EXPECT_EQ(account.AccountKind, "32");
    EXPECT_DOUBLE_EQ(account.Balance, 1000.5);
    EXPECT_DOUBLE_EQ(account.NonTradeEquity, 2);
    EXPECT_EQ(account.MaintenanceType, "Y");
    EXPECT_EQ(account.AmountLimit, 100);
    EXPECT_EQ(account.BaseUnitSize, 1000);
    EXPECT_EQ(account.LeverageProfileID, "L");
}

TEST(Rtmp2SystemProperties, OnlyTheExactSystemRulesElementWithNameAndValueAddsAPair)
{
    SystemPropertyPairs properties;
    RTMP2XML::SystemPropertiesParser handler(properties);
    // The element name must match exactly, so "systemRules" is skipped, while Name and Value match
    // in any letter case. The element without a value adds nothing, and "Prop" belongs to the
    // other properties handler.
    ASSERT_TRUE(parse(R"(<rules><systemRules name="a" value="1"/><SystemRules Name="B" Value="2"/>
        <SystemRules name="c"/><SystemRules name="B" value="3"/><Prop name="d" value="4"/></rules>)",
                      handler));
    // Both B pairs stay, in the order of the document; the handler does not merge equal names.
    EXPECT_THAT(properties, ElementsAre(Pair("B", "2"), Pair("B", "3")));
}

} // namespace
} // namespace ztg
