#pragma once
// The record of one instrument, as the "INSTRMT" result sets and instrument updates give
// it. A set bit of absentMask means the server did not send that field (an update that
// leaves it unchanged): the instruments table keeps its stored value, and offer rows made
// from the record mark the matching columns invalid. Texts start empty, numbers at 0.
// A record published by the instruments table is never written again: readers share it.
#include <cstdint>
#include <string>

namespace ztg {

/// The bit of each field in InstrumentInfo::absentMask.
namespace instrumentBit {
inline constexpr int OfferID = 0;
inline constexpr int Instr = 1;
inline constexpr int ContractCurrency = 2;
inline constexpr int Digits = 3;
inline constexpr int PointSize = 4;
inline constexpr int BidAdj = 5;
inline constexpr int AskAdj = 6;
inline constexpr int RefreshValue = 7;
inline constexpr int SubscriptionStatus = 8;
inline constexpr int InstrumentType = 9;
inline constexpr int ContractMultiplier = 10;
inline constexpr int IntrS = 11;
inline constexpr int IntrB = 12;
inline constexpr int InstrumentAttribute = 13;
inline constexpr int PriceStreamName = 14;
inline constexpr int Permissions = 15;
inline constexpr int CondDistStop = 16;
inline constexpr int CondDistLimit = 17;
inline constexpr int CondDistStopEntry = 18;
inline constexpr int CondDistLimitEntry = 19;
inline constexpr int MaxQuantity = 20;
inline constexpr int MinQuantity = 21;
inline constexpr int TradingStatus = 22;
inline constexpr int BaseUnitSize = 23;
inline constexpr int ValueDate = 24;
inline constexpr int ValueDay = 25;
inline constexpr int DefaultSortOrder = 26;
inline constexpr int AuxValue1 = 27;
inline constexpr int AuxValue2 = 28;
inline constexpr int DividendBuy = 29;
inline constexpr int DividendSell = 30;
} // namespace instrumentBit

struct InstrumentInfo
{
    std::string OfferID;
    std::string Instr; // the instrument's name ("EUR/USD")
    std::string ContractCurrency;
    int32_t Digits{};
    double PointSize{};
    double BidAdj{};
    double AskAdj{};
    double RefreshValue{};
    std::string SubscriptionStatus;
    int32_t InstrumentType{};
    double ContractMultiplier{};
    double IntrS{}; // sell interest
    double IntrB{}; // buy interest
    std::string InstrumentAttribute;
    std::string PriceStreamName;
    std::string Permissions;
    double CondDistStop{};
    double CondDistLimit{};
    double CondDistStopEntry{};
    double CondDistLimitEntry{};
    int32_t MaxQuantity{};
    int32_t MinQuantity{};
    std::string TradingStatus; // "T" while the instrument is open for trading
    int32_t BaseUnitSize{};
    std::string ValueDate;
    std::string ValueDay;
    int32_t DefaultSortOrder{};
    double AuxValue1{};
    double AuxValue2{};
    double DividendBuy{};
    double DividendSell{};
    uint32_t absentMask{};

    bool isAbsent(int bit) const { return (absentMask >> bit) & 1u; }
    void markAbsent(int bit) { absentMask |= 1u << bit; }
    void markPresent(int bit) { absentMask &= ~(1u << bit); }
};

} // namespace ztg
