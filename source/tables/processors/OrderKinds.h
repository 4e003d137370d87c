#pragma once
// What an order row is, from its Type, ContingencyType, PegType, Side and rates.
#include "records/rows/OrderData.h"

#include <string_view>

namespace ztg {

inline constexpr std::string_view kEntryOrderTypes[] = {"SE", "LE", "RE", "STE", "LTE", "RTE"};
inline constexpr std::string_view kStopLimitOrderTypes[] = {"S", "ST", "L", "LT"};
inline constexpr int kContingencyStopLimit = 3; // an entry order that is a stop or limit of another

/// TypeStop and TypeLimit of a primary order: how the attached order gives its rate.
enum class AttachedRateType : int { None = 0, Rate = 1, PegOffset = 2, OtherPeg = 3 };

inline bool isEntryOrder(const OrderData &order)
{
    for (std::string_view type : kEntryOrderTypes)
        if (order.Type.view() == type)
            return true;
    return false;
}

inline bool isStopLimitOrder(const OrderData &order)
{
    for (std::string_view type : kStopLimitOrderTypes)
        if (order.Type.view() == type)
            return true;
    return isEntryOrder(order) && order.ContingencyType == kContingencyStopLimit;
}

inline AttachedRateType attachedRateType(const OrderData &order)
{
    if (order.PegType.empty())
        return AttachedRateType::Rate;
    return order.PegType.view() == "O" ? AttachedRateType::PegOffset : AttachedRateType::OtherPeg;
}

/// The rate an attached order gives its primary: its Rate, or its PegOffset when pegged.
inline double attachedRate(const OrderData &order)
{
    return order.PegType.empty() ? order.Rate : order.PegOffset;
}

/// Buy with Side > 0, or not buy with Side < 0.
inline bool isSideAligned(const OrderData &order)
{
    return order.BuySell.c_str()[0] == 'B' ? order.Side > 0 : order.Side < 0;
}

inline bool hasRateRange(const OrderData &order)
{
    return order.RateMin != 0.0 && order.RateMax != 0.0;
}

} // namespace ztg
