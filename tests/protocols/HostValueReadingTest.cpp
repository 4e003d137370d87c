/*
 * These checks pin how loosely typed host values and side texts turn into a side, a number, a flag
 * or an OLE date, with an empty optional for whatever does not fit.
 */
#include "protocols/requests/HostValueReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ztg {
namespace {

using Value = ValueMap::Value;

TEST(HostValueReading, OnlyBOrSInEitherCaseIsASide)
{
    EXPECT_EQ(parseOrderSide("B"), OrderSide::Buy);
    EXPECT_EQ(parseOrderSide("b"), OrderSide::Buy);
    EXPECT_EQ(parseOrderSide("S"), OrderSide::Sell);
    EXPECT_EQ(parseOrderSide("s"), OrderSide::Sell);
    // The cast gives the braced list one element type, since a bare nullptr beside string literals
    // would stop the deduction. Matching is on the whole text, so " B" and "BS" fail although they
    // contain a valid code.
    for (const char *text : {static_cast<const char *>(nullptr), "", "Buy", "Sell", "X", "BS", " B"})
        EXPECT_EQ(parseOrderSide(text), std::nullopt) << (text ? text : "null");
    EXPECT_STREQ(orderSideCode(OrderSide::Buy), "B");
    EXPECT_STREQ(orderSideCode(OrderSide::Sell), "S");
}

TEST(HostValueReading, NumbersFlagsAndDatesAreReadFromTheValuesOwnType)
{
    EXPECT_EQ(numberOf(Value::ofDouble(1.25)), 1.25);
    EXPECT_EQ(numberOf(Value::ofInt(2)), 2.0);
    EXPECT_EQ(numberOf(Value::ofString("1.5")), 1.5);
    for (const Value &value : {Value::ofBoolean(true), Value::ofString("1.5x"), Value::ofString(""),
                               Value::ofString("1,5"), Value::ofDouble(std::numeric_limits<double>::quiet_NaN()),
                               Value::ofDouble(INFINITY)})
        EXPECT_EQ(numberOf(value), std::nullopt);

    // An empty optional does not compare equal to false, so this tells a flag that was read as
    // false from one that was refused.
    EXPECT_EQ(flagOf(Value::ofBoolean(false)), false);
    EXPECT_EQ(flagOf(Value::ofInt(1)), true);
    EXPECT_EQ(flagOf(Value::ofString("y")), true);
    EXPECT_EQ(flagOf(Value::ofString("FALSE")), false);
    for (const Value &value : {Value::ofInt(2), Value::ofDouble(1.0), Value::ofString("yes"), Value::ofString("")})
        EXPECT_EQ(flagOf(value), std::nullopt);

    // 45296.5 is noon on 2024-01-05. A text of digits is refused as a date.
    EXPECT_EQ(oleDateOf(Value::ofDouble(45296.5)), 45296.5);
    EXPECT_EQ(oleDateOf(Value::ofInt(45296)), 45296.0);
    for (const Value &value : {Value::ofString("01052024093000"), Value::ofBoolean(true)})
        EXPECT_EQ(oleDateOf(value), std::nullopt);
}

} // namespace
} // namespace ztg
