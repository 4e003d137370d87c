/*
 * Turns loosely typed host values into numbers, flags, dates and order sides, with nullopt for
 * whatever has no such reading. numberOf and flagOf switch on the value's stored type and pass
 * texts to the file-local parsers, while oleDateOf takes no text at all. Nothing is kept between
 * calls.
 */
#include "protocols/requests/HostValueReading.h"

#include "protocols/messages/TextLookup.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ztg {
namespace {

std::optional<double> parseNumber(const std::string &text)
{
    // from_chars reads the "C" form whatever the host's locale, and must use every character.
    double number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // "1.5x" stops at the x and is refused. "inf" and "nan" parse without error, so it is the
    // isfinite test that stops them.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> parseFlag(const std::string &text)
{
    if (equalsNoCase(text, "true") || equalsNoCase(text, "Y"))
        return true;
    if (equalsNoCase(text, "false") || equalsNoCase(text, "N"))
        return false;
    return std::nullopt;
}

} // namespace

std::optional<OrderSide> parseOrderSide(const char *text)
{
    if (!text)
        return std::nullopt;
    if (equalsNoCase(text, "B"))
        return OrderSide::Buy;
    if (equalsNoCase(text, "S"))
        return OrderSide::Sell;
    return std::nullopt;
}

const char *orderSideCode(OrderSide side) { return side == OrderSide::Buy ? "B" : "S"; }

std::optional<double> numberOf(const ValueMap::Value &value)
{
    switch (value.type()) {
    case ValueMap::Double:
        if (!std::isfinite(value.doubleValue()))
            return std::nullopt;
        return value.doubleValue();
    case ValueMap::Integer:
        return static_cast<double>(value.intValue());
    case ValueMap::String:
        return parseNumber(value.stringValue());
    case ValueMap::Boolean:
        break;
    }
    return std::nullopt;
}

std::optional<bool> flagOf(const ValueMap::Value &value)
{
    switch (value.type()) {
    case ValueMap::Boolean:
        return value.boolValue();
    case ValueMap::Integer:
        // Integer 2 breaks out to nullopt instead of counting as true, as a plain C++ conversion
        // would have it.
        if (value.intValue() == 0 || value.intValue() == 1)
            return value.intValue() == 1;
        break;
    case ValueMap::String:
        return parseFlag(value.stringValue());
    case ValueMap::Double:
        break;
    }
    return std::nullopt;
}

std::optional<double> oleDateOf(const ValueMap::Value &value)
{
    // Unlike in numberOf, a String is refused here: the text "45000" gives no date, while the
    // Integer 45000 gives 45000.0, midnight of that day.
    if (value.type() == ValueMap::Double && std::isfinite(value.doubleValue()))
        return value.doubleValue();
    if (value.type() == ValueMap::Integer)
        return static_cast<double>(value.intValue());
    return std::nullopt;
}

} // namespace ztg
