/*
 * Holds two constant tables and gives them out either as spans or as copies in maps. Looking up a
 * request-parameter key takes two steps: the key leads to a wire id, and the wire id leads to the
 * name that is sent. Key 38, for example, gives wire id 5, which is "Symbol". The spans refer to
 * static data and stay valid for the whole run.
 */
#include "protocols/qel/QelParameterNames.h"

namespace ztg {
namespace {

// Each entry stands at the position equal to its wire id, so {20, "QTXT"} is element 20; a new
// entry belongs at the end with the next id. Names repeat, for example "OfferID" under 4 and 45 or
// "Psw" under 25 and 75, so a name does not lead back to a single id. The spelling is mixed
// ("size", "aDeliver", "BANK_ID") and has to be kept exactly as it stands.
constexpr QelWireParameter kWireParameters[] = {
    {0, "AcctID"}, {1, "LoginID"}, {2, "TraderID"}, {3, "Stage"},
    {4, "OfferID"}, {5, "Symbol"}, {6, "TradeID"}, {7, "BuySell"},
    {8, "Quantity"}, {9, "Rate"}, {10, "Side"}, {11, "AtMarket"},
    {12, "RateS"}, {13, "RateL"}, {14, "TrailStep"}, {15, "TrailUpdatePips"},
    {16, "TrailUpdatePipsS"}, {17, "TrailUpdatePipsL"}, {18, "GTC"}, {19, "RateID"},
    {20, "QTXT"}, {21, "OrderID"}, {22, "LifeTime"}, {23, "Bid"},
    {24, "Ask"}, {25, "Psw"}, {26, "RefOrderID"}, {27, "ReportID"},
    {28, "Status"}, {29, "Type"}, {30, "Feature"}, {31, "Text"},
    {32, "To"}, {33, "Subject"}, {34, "Delete"}, {35, "aDeliver"},
    {36, "MsgID"}, {37, "CONFIRMATIONDT"}, {38, "EE"}, {39, "BANK_ID"},
    {40, "BANK_REF_ID"}, {41, "size"}, {42, "Status"}, {43, "Msg"},
    {44, "IntrFlag"}, {45, "OfferID"}, {46, "IntrSel"}, {47, "IntrBuy"},
    {48, "IntrMult"}, {49, "PRICE_OFFSET_PIPS_S"}, {50, "PRICE_OFFSET_PIPS_L"}, {51, "PRICE_OFFSET_PIPS2"},
    {52, "PRICE_OFFSET_PIPS3"}, {53, "CONTINGENCY_ID"}, {54, "PEG_TYPES"}, {55, "PEG_TYPEL"},
    {56, "PRICE_OFFSET_PIPS"}, {57, "PEG_TYPE"}, {58, "NET_QTY_FLG"}, {59, "DtFrom"},
    {60, "DtTo"}, {61, "IncWeekends"}, {62, "BatchSize"}, {63, "LIST_ID"},
    {64, "OrderType"}, {65, "VALUE_DATE"}, {66, "EXPIRE_DATE"}, {67, "Rate2"},
    {68, "Rate3"}, {69, "Parties"}, {70, "CONTINGENCY_TYPE"}, {71, "PRIMARY_QID"},
    {72, "Status"}, {73, "CLIENTRATE"}, {74, "AcctReportID"}, {75, "Psw"},
    {76, "IntrBuy"}, {77, "IntrSel"}, {78, "IntrMult"}, {79, "Status"},
    {80, "IntrFlag"}, {81, "Msg"}, {82, "DealerIntFlg"}, {83, "AutoLimit"},
    {84, "MrgnReq"}, {85, "EntryMrgnReq"}, {86, "RateVariat"}, {87, "RfqLifetime"},
    {88, "OrdrLifetime"}, {89, "SellIntr"}, {90, "BuyIntr"}, {91, "Feed"},
    {92, "FeedPrice"}, {93, "FeedAsk"}, {94, "FeedBid"}, {95, "PercentCost"},
    {96, "AcctID"}, {97, "IntrSign"}, {98, "MrgnReqEntry"}, {99, "OrderPriceFlg"},
    {100, "MrgnEnabledFlg"}, {101, "MrgnReqAware"}, {102, "Login"}, {103, "OrderPrice"},
    {104, "SeatBelt"}, {105, "AutoMrgn"}, {106, "CondDistance"}, {107, "CondDistanceE"},
    {108, "MaxQuantity"}, {109, "PanicFlg"}, {110, "GoneToPeeFlg"}, {111, "ManualPrices"},
    {112, "CrossCurrency"}, {113, "PanicLevel"}, {114, "IntrMultNone"}, {115, "EqtyEnabledFlg"},
    {116, "EqtyStop"}, {117, "EqtyLimit"}, {118, "EXPIRE_DT"},
};

// Sorted by wire id and not by key: key 11 (wire id 15) stands before key 10 (wire id 16), so a
// binary search by key would fail. Each key occurs once. From key 39 to key 82 the wire id is the
// key plus 36, as in 39 to 75 and 82 to 118; the other keys follow no such rule and need the
// table.
constexpr QelParameterKey kParameterKeys[] = {
    {2, 0}, {35, 1}, {3, 4}, {38, 5}, {4, 6}, {5, 7},
    {6, 8}, {7, 9}, {8, 12}, {9, 13}, {11, 15}, {10, 16},
    {12, 18}, {13, 20}, {14, 21}, {37, 22}, {33, 23}, {34, 24},
    {36, 27}, {-100, 29}, {-104, 30}, {-102, 31}, {-103, 32}, {-101, 33},
    {-105, 34}, {-106, 35}, {15, 49}, {16, 50}, {83, 51}, {84, 52},
    {25, 53}, {17, 54}, {18, 55}, {19, 56}, {20, 57}, {21, 58},
    {22, 64}, {23, 67}, {24, 68}, {28, 70}, {29, 71}, {26, 72},
    {27, 73}, {30, 74}, {39, 75}, {40, 76}, {41, 77}, {42, 78},
    {43, 79}, {44, 80}, {45, 81}, {46, 82}, {47, 83}, {48, 84},
    {49, 85}, {50, 86}, {51, 87}, {52, 88}, {53, 89}, {54, 90},
    {55, 91}, {56, 92}, {57, 93}, {58, 94}, {59, 95}, {60, 96},
    {61, 97}, {62, 98}, {63, 99}, {64, 100}, {65, 101}, {66, 102},
    {67, 103}, {68, 104}, {69, 105}, {70, 106}, {71, 107}, {72, 108},
    {73, 109}, {74, 110}, {75, 111}, {76, 112}, {77, 113}, {78, 114},
    {79, 115}, {80, 116}, {81, 117}, {82, 118},
};

} // namespace

std::span<const QelWireParameter> qelWireParameters() { return kWireParameters; }
std::span<const QelParameterKey> qelParameterKeys() { return kParameterKeys; }

void fillQelParameterNames(std::map<int, std::string> &parameterNames, std::map<int, int> &parameterKeys)
{
    // Clearing first removes entries that the caller had and the tables lack; the loops alone
    // would only overwrite matching ids.
    parameterNames.clear();
    parameterKeys.clear();
    for (const QelWireParameter &parameter : kWireParameters)
        parameterNames[parameter.wireId] = parameter.name;
    // Assignment by index would let a later duplicate key replace an earlier one without notice,
    // so keys in the table must stay unique.
    for (const QelParameterKey &pair : kParameterKeys)
        parameterKeys[pair.key] = pair.wireId;
}

} // namespace ztg
