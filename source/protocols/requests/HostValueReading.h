#pragma once
// Typed reads of the host's request values, each from the value's own type, so that a
// Rate set as an Integer is still a rate and a flag set as a text is still a flag. A
// value of a type that gives no such reading yields none, and the builder refuses the
// request. Pure; any thread.
#include "common/ValueMap.h"

#include <optional>

namespace ztg {

enum class OrderSide
{
    Buy,
    Sell
};

/// BuySell: "B" is a buy and "S" a sell, in either case; none for any other text.
std::optional<OrderSide> parseOrderSide(const char *text);
/// The side's one-letter wire text, "B" or "S".
const char *orderSideCode(OrderSide side);

/// A Double or an Integer as is; a String that is wholly one decimal number; none for a
/// Boolean, another text, or a value that is not finite.
std::optional<double> numberOf(const ValueMap::Value &value);
/// A Boolean as is; an Integer 1 or 0; a String "true"/"false" or "Y"/"N" in any case;
/// none otherwise.
std::optional<bool> flagOf(const ValueMap::Value &value);
/// An OLE automation date: a Double, or an Integer counting whole days; none otherwise.
std::optional<double> oleDateOf(const ValueMap::Value &value);

} // namespace ztg
