// The QEL wire names and the host's keys mapped to them, checked in full against a
// copy of the protocol's table written out on its own: one wrong name, id or key fails.
#include "protocols/qel/QelParameterNames.h"
#include "protocols/factories/RequestRulesRegistry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ztg {
namespace {

// Keys in the table run from -106 to 84, so 0, -1 or another small value could be mistaken for a
// real key. The largest 32-bit int stands clear of that range.
constexpr int kNoKey = 0x7fffffff;

// A row ties together a number sent on the wire, the name that goes with it and the host's own
// key, and the two names often differ. Wire id 15 is "TrailUpdatePips" and maps to key 11, which
// the host calls "TrailStep"; the wire name "TrailStep" belongs to id 14, which has no key. Match
// rows by number, not by similar names.
struct WireRow
{
    // Runs from 0 to 118 with no gap or repeat, which gives 119 rows.
    int wireId;
    // Not unique: "Status" stands at ids 28, 42, 72 and 79, and "OfferID" at 4 and 45. A name
    // alone therefore does not identify a row, and the maps under test are keyed by number.
    const char *name;
    // No real key appears in two rows. Ids 29 to 35 use the negative keys -100 to -106, in mixed
    // order.
    int key;             // kNoKey: used by its wire id alone
    const char *keyName; // the host's name of the key; null for the keys without one
};

// Wire id, wire name, key mapped to it and that key's name.
constexpr WireRow kProtocolTable[] = {
    {0, "AcctID", 2, "AccountID"},
    {1, "LoginID", 35, "LoginID"},
    {2, "TraderID", kNoKey, nullptr},
    {3, "Stage", kNoKey, nullptr},
    {4, "OfferID", 3, "OfferID"},
    {5, "Symbol", 38, "Symbol"},
    {6, "TradeID", 4, "TradeID"},
    {7, "BuySell", 5, "BuySell"},
    {8, "Quantity", 6, "Amount"},
    {9, "Rate", 7, "Rate"},
    {10, "Side", kNoKey, nullptr},
    {11, "AtMarket", kNoKey, nullptr},
    {12, "RateS", 8, "RateStop"},
    {13, "RateL", 9, "RateLimit"},
    {14, "TrailStep", kNoKey, nullptr},
    {15, "TrailUpdatePips", 11, "TrailStep"},
    {16, "TrailUpdatePipsS", 10, "TrailStepStop"},
    {17, "TrailUpdatePipsL", kNoKey, nullptr},
    {18, "GTC", 12, "TimeInForce"},
    {19, "RateID", kNoKey, nullptr},
    {20, "QTXT", 13, "CustomID"},
    {21, "OrderID", 14, "OrderID"},
    {22, "LifeTime", 37, "Lifetime"},
    {23, "Bid", 33, "Bid"},
    {24, "Ask", 34, "Ask"},
    {25, "Psw", kNoKey, nullptr},
    {26, "RefOrderID", kNoKey, nullptr},
    {27, "ReportID", 36, "ReportID"},
    {28, "Status", kNoKey, nullptr},
    {29, "Type", -100, nullptr},
    {30, "Feature", -104, nullptr},
    {31, "Text", -102, nullptr},
    {32, "To", -103, nullptr},
    {33, "Subject", -101, nullptr},
    {34, "Delete", -105, nullptr},
    {35, "aDeliver", -106, nullptr},
    {36, "MsgID", kNoKey, nullptr},
    {37, "CONFIRMATIONDT", kNoKey, nullptr},
    {38, "EE", kNoKey, nullptr},
    {39, "BANK_ID", kNoKey, nullptr},
    {40, "BANK_REF_ID", kNoKey, nullptr},
    {41, "size", kNoKey, nullptr},
    {42, "Status", kNoKey, nullptr},
    {43, "Msg", kNoKey, nullptr},
    {44, "IntrFlag", kNoKey, nullptr},
    {45, "OfferID", kNoKey, nullptr},
    {46, "IntrSel", kNoKey, nullptr},
    {47, "IntrBuy", kNoKey, nullptr},
    {48, "IntrMult", kNoKey, nullptr},
    {49, "PRICE_OFFSET_PIPS_S", 15, "PegOffsetStop"},
    {50, "PRICE_OFFSET_PIPS_L", 16, "PegOffsetLimit"},
    {51, "PRICE_OFFSET_PIPS2", 83, "PegOffsetMin"},
    {52, "PRICE_OFFSET_PIPS3", 84, "PegOffsetMax"},
    {53, "CONTINGENCY_ID", 25, "ContingencyID"},
    {54, "PEG_TYPES", 17, "PegTypeStop"},
    {55, "PEG_TYPEL", 18, "PegTypeLimit"},
    {56, "PRICE_OFFSET_PIPS", 19, "PegOffset"},
    {57, "PEG_TYPE", 20, "PegType"},
    {58, "NET_QTY_FLG", 21, "NetQuantity"},
    {59, "DtFrom", kNoKey, nullptr},
    {60, "DtTo", kNoKey, nullptr},
    {61, "IncWeekends", kNoKey, nullptr},
    {62, "BatchSize", kNoKey, nullptr},
    {63, "LIST_ID", kNoKey, nullptr},
    {64, "OrderType", 22, "OrderType"},
    {65, "VALUE_DATE", kNoKey, nullptr},
    {66, "EXPIRE_DATE", kNoKey, nullptr},
    {67, "Rate2", 23, "RateMin"},
    {68, "Rate3", 24, "RateMax"},
    {69, "Parties", kNoKey, nullptr},
    {70, "CONTINGENCY_TYPE", 28, "ContingencyGroupType"},
    {71, "PRIMARY_QID", 29, "PrimaryQID"},
    {72, "Status", 26, "SubscriptionStatus"},
    {73, "CLIENTRATE", 27, "ClientRate"},
    {74, "AcctReportID", 30, "AccountName"},
    {75, "Psw", 39, "Psw"},
    {76, "IntrBuy", 40, "IntrBuy"},
    {77, "IntrSel", 41, "IntrSel"},
    {78, "IntrMult", 42, "IntrMult"},
    {79, "Status", 43, "Status"},
    {80, "IntrFlag", 44, "IntrFlag"},
    {81, "Msg", 45, "Msg"},
    {82, "DealerIntFlg", 46, "DealerIntFlg"},
    {83, "AutoLimit", 47, "AutoLimit"},
    {84, "MrgnReq", 48, "MrgnReq"},
    {85, "EntryMrgnReq", 49, "EntryMrgnReq"},
    {86, "RateVariat", 50, "RateVariat"},
    {87, "RfqLifetime", 51, "RfqLifetime"},
    {88, "OrdrLifetime", 52, "OrdrLifetime"},
    {89, "SellIntr", 53, "SellIntr"},
    {90, "BuyIntr", 54, "BuyIntr"},
    {91, "Feed", 55, "Feed"},
    {92, "FeedPrice", 56, "FeedPrice"},
    {93, "FeedAsk", 57, "FeedAsk"},
    {94, "FeedBid", 58, "FeedBid"},
    {95, "PercentCost", 59, "PercentCost"},
    {96, "AcctID", 60, "AcctID"},
    {97, "IntrSign", 61, "IntrSign"},
    {98, "MrgnReqEntry", 62, "MrgnReqEntry"},
    {99, "OrderPriceFlg", 63, "OrderPriceFlg"},
    {100, "MrgnEnabledFlg", 64, "MrgnEnabledFlg"},
    {101, "MrgnReqAware", 65, "MrgnReqAware"},
    {102, "Login", 66, "Login"},
    {103, "OrderPrice", 67, "OrderPrice"},
    {104, "SeatBelt", 68, "SeatBelt"},
    {105, "AutoMrgn", 69, "AutoMrgn"},
    {106, "CondDistance", 70, "CondDistance"},
    {107, "CondDistanceE", 71, "CondDistanceE"},
    {108, "MaxQuantity", 72, "MaxQuantity"},
    {109, "PanicFlg", 73, "PanicFlg"},
    {110, "GoneToPeeFlg", 74, "GoneToPeeFlg"},
    {111, "ManualPrices", 75, "ManualPrices"},
    {112, "CrossCurrency", 76, "CrossCurrency"},
    {113, "PanicLevel", 77, "PanicLevel"},
    {114, "IntrMultNone", 78, "IntrMultNone"},
    {115, "EqtyEnabledFlg", 79, "EqtyEnabledFlg"},
    {116, "EqtyStop", 80, "EqtyStop"},
    {117, "EqtyLimit", 81, "EqtyLimit"},
    {118, "EXPIRE_DT", 82, nullptr},
};

// Comparing whole maps catches a missing id, an extra id and a changed name alike.
TEST(QelWireNamesTable, EveryWireIdHasTheProtocolsName)
{
    std::map<int, std::string> names;
    std::map<int, int> keys;
    fillQelParameterNames(names, keys);
    std::map<int, std::string> expected;
    // A repeated wire id in the table would be dropped here, since emplace keeps the first entry,
    // and the comparison would then miss a row.
    for (const WireRow &row : kProtocolTable)
        expected.emplace(row.wireId, row.name);
    EXPECT_EQ(names, expected);
}

// The map goes from key to wire id, the reverse of the column order in the table: the row for
// "Quantity" gives the entry 6 to 8.
TEST(QelWireNamesTable, EveryKeyIsMappedToItsWireIdAndNoOther)
{
    std::map<int, std::string> names;
    std::map<int, int> keys;
    fillQelParameterNames(names, keys);
    std::map<int, int> expected;
    for (const WireRow &row : kProtocolTable)
        if (row.key != kNoKey)
            expected.emplace(row.key, row.wireId);
    // Checks the table copy itself before it is used as the measure: 119 rows less the 31 without
    // a key leave 88. A key typed twice would be swallowed by emplace and show up here as a
    // smaller count.
    EXPECT_EQ(expected.size(), 88u);
    EXPECT_EQ(keys, expected);
}

TEST(QelWireNamesTable, FillingEmptiesBothMapsFirst)
{
    // 500 lies outside both the wire ids and the keys, so the fill cannot write it again and its
    // absence proves the old entry was removed.
    std::map<int, std::string> names{{500, "stale"}};
    std::map<int, int> keys{{500, 500}};
    fillQelParameterNames(names, keys);
    EXPECT_EQ(names.count(500), 0u);
    EXPECT_EQ(keys.count(500), 0u);
    // Shows that the map was filled after being emptied, with one name for each of the 119 wire
    // ids.
    EXPECT_EQ(names.size(), 119u);
}

TEST(QelWireNamesTable, EachKeyCarriesTheHostsNameOfIt)
{
    RequestRulesRegistry *registry = RequestRulesRegistry::getInstance();
    // The call takes no registry, yet the names are read back through the shared instance, so it
    // has to run before the loop.
    fillParameterNames();
    for (const WireRow &row : kProtocolTable) {
        // Skips the 31 rows without a key and the 8 keys without a host name (-100 to -106 and
        // 82), which leaves 80 names to compare.
        if (!row.keyName)
            continue;
        const char *name = registry->getParameterName(row.key);
        // A key with no registered name is reported as "(none)", and the key number is added
        // because the names alone would not lead back to the row.
        EXPECT_STREQ(name ? name : "(none)", row.keyName) << "key " << row.key;
    }
}

} // namespace
} // namespace ztg
