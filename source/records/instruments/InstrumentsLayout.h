#pragma once
// The "INSTRMT" layout: the position of each instrument field in a row of the login
// result set (an update message row carries it at position + 2), with its conversion
// and its bit in the record's absent mask. Positions not listed are ignored.
#include "protocols/desk/InstrumentInfo.h"
#include "records/parsers/ColumnLayout.h"
#include "records/parsers/FieldConversions.h"

namespace ztg::instrumentslayout {

inline constexpr const char kInstrumentsCode[] = "INSTRMT";

using I = InstrumentInfo;
namespace b = instrumentBit;

struct InstrumentField
{
    int position;
    int bit;
    FieldStore<I> store;
};

inline constexpr std::array kInstrumentFields = std::to_array<InstrumentField>({
    {0, b::OfferID, asText<&I::OfferID>},
    {9, b::Instr, asText<&I::Instr>},
    {10, b::ContractCurrency, asText<&I::ContractCurrency>},
    {12, b::Digits, asInteger<&I::Digits>},
    {13, b::PointSize, asNumber<&I::PointSize>},
    {15, b::BidAdj, asNumber<&I::BidAdj>},
    {16, b::AskAdj, asNumber<&I::AskAdj>},
    {17, b::RefreshValue, asNumber<&I::RefreshValue>},
    {18, b::SubscriptionStatus, asText<&I::SubscriptionStatus>},
    {21, b::InstrumentType, asInteger<&I::InstrumentType>},
    {25, b::ContractMultiplier, asNumber<&I::ContractMultiplier>},
    {5, b::IntrS, asNumber<&I::IntrS>},
    {4, b::IntrB, asNumber<&I::IntrB>},
    {22, b::InstrumentAttribute, asText<&I::InstrumentAttribute>},
    {23, b::PriceStreamName, asText<&I::PriceStreamName>},
    {26, b::Permissions, asText<&I::Permissions>},
    {27, b::CondDistStop, asNumber<&I::CondDistStop>},
    {28, b::CondDistLimit, asNumber<&I::CondDistLimit>},
    {29, b::CondDistStopEntry, asNumber<&I::CondDistStopEntry>},
    {30, b::CondDistLimitEntry, asNumber<&I::CondDistLimitEntry>},
    {31, b::MaxQuantity, asInteger<&I::MaxQuantity>},
    {32, b::MinQuantity, asInteger<&I::MinQuantity>},
    {33, b::TradingStatus, asText<&I::TradingStatus>},
    {36, b::BaseUnitSize, asInteger<&I::BaseUnitSize>},
    {38, b::ValueDate, asText<&I::ValueDate>},
    {40, b::ValueDay, asText<&I::ValueDay>},
    {14, b::DefaultSortOrder, asInteger<&I::DefaultSortOrder>},
    {7, b::AuxValue1, asNumber<&I::AuxValue1>},
    {8, b::AuxValue2, asNumber<&I::AuxValue2>},
    {46, b::DividendBuy, asNumber<&I::DividendBuy>},
    {47, b::DividendSell, asNumber<&I::DividendSell>},
});

inline constexpr std::size_t kWidth = 48;

/// The absent bit of each position; -1 for positions without a field.
inline constexpr std::array<int, kWidth> kBitByPosition = [] {
    std::array<int, kWidth> bits{};
    bits.fill(-1);
    for (const InstrumentField &field : kInstrumentFields)
        bits[field.position] = field.bit;
    return bits;
}();

inline constexpr std::array<FieldStore<I>, kWidth> kStoreByPosition = [] {
    std::array<FieldStore<I>, kWidth> stores{};
    for (const InstrumentField &field : kInstrumentFields)
        stores[field.position] = field.store;
    return stores;
}();

} // namespace ztg::instrumentslayout
