/*
 * Searches table rows by column value, by condition, by lists of values and by several columns,
 * and checks which rows come back. The first tests call the parts directly: the wildcard match,
 * the condition on one cell and the key that stands for a cell's value. The fixture then runs
 * whole searches over four trades and four offers, where an iterator carries the position from
 * call to call and each found row comes with a reference to release. Its data holds the awkward
 * cases: minus zero, NaN and an empty text.
 */
#include "TableTestSupport.h"
#include "tables/search/MatchesCondition.h"
#include "tables/search/WildcardMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace ztg::testing {
namespace {

using Search = std::function<bool(IZTGTableIterator &, IZTGRow *&)>;

// The ids of every row a search gives, sorted.
std::vector<std::string> idsOf(const Search &search)
{
    std::vector<std::string> ids;
    IZTGTableIterator iterator;
    IZTGRow *row = nullptr;
    // Each call goes on from where the iterator stands. The id is copied out of cell 0 before the
    // row is released, since the text belongs to the row.
    while (search(iterator, row)) {
        ids.emplace_back(static_cast<const char *>(row->getCell(0)));
        row->release();
    }
    // The search that finds nothing more must clear the pointer, or it would still name the last
    // row, already released.
    EXPECT_EQ(row, nullptr);
    std::sort(ids.begin(), ids.end());
    return ids;
}

using Ids = std::vector<std::string>;

CellValue textCell(const char *text)
{
    CellValue cell;
    cell.type = String;
    cell.text = text;
    // The key has to come from the same text, because a lookup compares keys before it looks at
    // the text.
    cell.key = cellValueKey(String, text);
    return cell;
}

// A pattern equals a text when its match covers the whole of it: "EUR" fits the first three of
// seven characters and is not equal. For a cell with text, NotEqualTo is the exact opposite.
TEST(WildcardMatch, CoversTheTextOnlyByAWalkWithoutBacktracking)
{
    struct Case
    {
        const char *pattern;
        bool equal;
    };
    // A matcher that backtracks would accept "*USD" by stretching the star up to the second U, at
    // index 4; here it has to fail. "EUR/USD*" fails as well, as nothing is left for the star.
    for (const Case &c : {Case{"EUR*", true}, Case{"?UR/USD", true}, Case{"E*D", true}, Case{"*", true},
                          Case{"EUR/USD", true}, Case{"EUR", false}, Case{"*USD", false}, Case{"eur/usd", false},
                          Case{"", false}, Case{"EUR/USD*", false}}) {
        SCOPED_TRACE(c.pattern);
        const CellValue cell = textCell("EUR/USD");
        EXPECT_EQ(matchesCondition(cell, EqualTo, c.pattern, nullptr), c.equal);
        EXPECT_EQ(matchesCondition(cell, NotEqualTo, c.pattern, nullptr), !c.equal);
    }
    int start = -1;
    int end = -1;
    // The result is the length of the part found, from start up to but not including end: 7 - 4 =
    // 3. The part may lie inside the text, so a caller who wants equality must check that it
    // covers everything.
    EXPECT_EQ(wildcardMatch("EUR/USD", "USD", start, end), 3);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);
    EXPECT_EQ(wildcardMatch("", "*", start, end), 0);
}

TEST(MatchesCondition, TextsOrderByteByByteAndAnEmptyCellMatchesNoPattern)
{
    const CellValue cell = textCell("EUR/USD");
    EXPECT_TRUE(matchesCondition(cell, GreaterOrEqual, "EUR/USD", nullptr));
    EXPECT_TRUE(matchesCondition(cell, LessOrEqual, "EUR/USD", nullptr));
    EXPECT_TRUE(matchesCondition(cell, GreaterThan, "AUD/USD", nullptr));
    // 'E' is 0x45 and so below 0xC3. As signed characters 0xC3 would be negative and the order
    // would turn round.
    EXPECT_TRUE(matchesCondition(cell, LessThan, "\xC3", nullptr)); // bytes compare unsigned
    // False although the text lies between the two bounds in byte order: texts do not support
    // Between.
    EXPECT_FALSE(matchesCondition(cell, Between, "A", "Z"));
    const CellValue empty = textCell("");
    // For an empty cell NotEqualTo is not the opposite of EqualTo; both fail, so such rows stay
    // out of pattern searches altogether.
    for (const char *pattern : {"*", "", "?"}) {
        EXPECT_FALSE(matchesCondition(empty, EqualTo, pattern, nullptr));
        EXPECT_FALSE(matchesCondition(empty, NotEqualTo, pattern, nullptr));
    }
}

TEST(MatchesCondition, BooleansKnowOnlyEqualityAndStrictOrder)
{
    CellValue cell;
    cell.type = Boolean;
    cell.value.flag = true;
    const bool no = false;
    const bool yes = true;
    EXPECT_TRUE(matchesCondition(cell, EqualTo, &yes, nullptr));
    EXPECT_TRUE(matchesCondition(cell, NotEqualTo, &no, nullptr));
    EXPECT_TRUE(matchesCondition(cell, GreaterThan, &no, nullptr));
    EXPECT_FALSE(matchesCondition(cell, LessThan, &no, nullptr));
    // GreaterOrEqual fails even on equal values, and so does 9, which is no operator: what is not
    // supported matches nothing.
    for (int op : {int(Between), int(GreaterOrEqual), int(LessOrEqual), 9})
        EXPECT_FALSE(matchesCondition(cell, op, &yes, &yes));
}

TEST(CellValueKey, ConfirmsAKeyMatchOnTheText)
{
    CellValue collision = textCell("EUR/USD");
    // Equal keys only suggest a match, so holdsValue has to compare the texts as well.
    collision.text = "USD/JPY"; // the key of one text over another text: a hash collision
    EXPECT_FALSE(holdsValue(collision, "EUR/USD"));
    EXPECT_TRUE(holdsValue(textCell("EUR/USD"), "EUR/USD"));
    const double plusZero = 0.0;
    const double minusZero = -0.0;
    // The two zeros are equal but differ in their sign bit, so a key made from the raw bits would
    // keep one from finding the other.
    EXPECT_EQ(cellValueKey(Double, &plusZero), cellValueKey(Double, &minusZero));
    const int32_t minusOne = -1;
    // The integer is widened with its sign, which turns -1 into 64 set bits.
    EXPECT_EQ(cellValueKey(Integer, &minusOne), ~uint64_t{0});
}

class TableSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Amounts 5, 7, 10 and 11 with open rates 0.5, 0.7, 1.0 and 1.1, so a row can be picked by
        // either column.
        for (auto [id, amount] : {std::pair{"A", 5}, {"B", 7}, {"C", 10}, {"D", 11}})
            trades->addRow(makeTrade(id, amount, amount / 10.0).get());
        // The third number is the bid: zero, minus zero, NaN and 1.5. Offer 3 also has an empty
        // instrument.
        offers->addRow(makeOffer("1", "EUR/USD", 0.0).get());
        offers->addRow(makeOffer("2", "EUR/GBP", -0.0).get());
        offers->addRow(makeOffer("3", "", std::numeric_limits<double>::quiet_NaN()).get());
        offers->addRow(makeOffer("4", "USD/JPY", 1.5).get());
    }

    Ids conditionOn(IZTGTable &table, const char *column, ZTGRelationalOperator op, const void *value,
                    const void *upper = nullptr)
    {
        // Two slots are passed whatever the operator; the second matters for Between and is null
        // otherwise.
        const void *values[] = {value, upper};
        return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return table.getNextGenericRowByColumnCondition(column, op, values, iterator, row);
        });
    }

    Ids valueOf(IZTGTable &table, const char *column, const void *value)
    {
        return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return table.getNextGenericRowByColumnValue(column, value, iterator, row);
        });
    }

    Ref<GenericTradesTable> trades = makeRef<GenericTradesTable>(nullptr);
    Ref<GenericOffersTable> offers = makeRef<GenericOffersTable>(nullptr);
};

TEST_F(TableSearch, IntegerConditionsIncludeBothBoundsOfBetween)
{
    const int32_t five = 5;
    const int32_t ten = 10;
    EXPECT_EQ(conditionOn(*trades, "Amount", Between, &five, &ten), (Ids{"A", "B", "C"}));
    EXPECT_EQ(conditionOn(*trades, "Amount", GreaterThan, &ten), (Ids{"D"}));
    EXPECT_EQ(conditionOn(*trades, "Amount", LessOrEqual, &five), (Ids{"A"}));
    EXPECT_EQ(conditionOn(*trades, "Amount", NotEqualTo, &ten), (Ids{"A", "B", "D"}));
    EXPECT_EQ(conditionOn(*trades, "Amount", static_cast<ZTGRelationalOperator>(6), &ten), Ids{});
    // An unknown column or operator ends the search with no rows.
    EXPECT_EQ(conditionOn(*trades, "NoSuchColumn", EqualTo, &ten), Ids{});
}

TEST_F(TableSearch, ZeroAndMinusZeroFindTheSameRowsAndNaNOnlyNotEqualTo)
{
    const double plusZero = 0.0;
    const double minusZero = -0.0;
    EXPECT_EQ(valueOf(*offers, "Bid", &plusZero), (Ids{"1", "2"}));
    EXPECT_EQ(valueOf(*offers, "Bid", &minusZero), (Ids{"1", "2"}));
    EXPECT_EQ(conditionOn(*offers, "Bid", EqualTo, &minusZero), (Ids{"1", "2"}));
    const double big = 100;
    // NaN differs from any number, so offer 3 appears here and drops out of the ordered
    // comparisons below, where each test against NaN is false.
    EXPECT_EQ(conditionOn(*offers, "Bid", NotEqualTo, &plusZero), (Ids{"3", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Bid", LessThan, &big), (Ids{"1", "2", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Bid", GreaterOrEqual, &minusZero), (Ids{"1", "2", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Bid", Between, &minusZero, &big), (Ids{"1", "2", "4"}));
}

TEST_F(TableSearch, TextPatternsOfTheConditionSearch)
{
    EXPECT_EQ(conditionOn(*offers, "Instrument", EqualTo, "*"), (Ids{"1", "2", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Instrument", EqualTo, "EUR*"), (Ids{"1", "2"}));
    // Offer 1 stays in although its text ends in USD, because "*USD" does not match it; offer 3
    // stays out because its text is empty.
    EXPECT_EQ(conditionOn(*offers, "Instrument", NotEqualTo, "*USD"), (Ids{"1", "2", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Instrument", NotEqualTo, ""), (Ids{"1", "2", "4"}));
    EXPECT_EQ(conditionOn(*offers, "Instrument", EqualTo, ""), Ids{});
    // The first difference decides: EUR/GBP falls below at G against U, and USD/JPY lies above at
    // U against E.
    EXPECT_EQ(conditionOn(*offers, "Instrument", GreaterOrEqual, "EUR/USD"), (Ids{"1", "4"}));
    EXPECT_EQ(valueOf(*offers, "Instrument", "EUR/USD"), (Ids{"1"}));
    EXPECT_EQ(valueOf(*offers, "Instrument", "EUR*"), Ids{}); // a value search takes no pattern
}

TEST_F(TableSearch, ValueListsMatchOneOrNoneOfTheValues)
{
    const int32_t five = 5;
    const int32_t eleven = 11;
    const void *values[] = {&five, &eleven};
    auto list = [&](ZTGRelationalOperator op, int count) {
        return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return trades->getNextGenericRowByColumnValues("Amount", op, count, values, iterator, row);
        });
    };
    EXPECT_EQ(list(EqualTo, 2), (Ids{"A", "D"}));
    EXPECT_EQ(list(NotEqualTo, 2), (Ids{"B", "C"}));
    EXPECT_EQ(list(EqualTo, 0), Ids{});
    // A list knows just "one of" and "none of", so an ordering operator finds nothing.
    EXPECT_EQ(list(GreaterThan, 2), Ids{});
}

TEST_F(TableSearch, MultiColumnSearchesByValuesOrByConditions)
{
    const char *columns[] = {"Amount", "OpenRate"};
    const int32_t seven = 7;
    const double rate = 0.7;
    const double otherRate = 0.5;
    auto multi = [&](int count, const ZTGRelationalOperator *ops, const void *const *values, int mode) {
        return idsOf([&](IZTGTableIterator &iterator, IZTGRow *&row) {
            return trades->getNextGenericRowByMultiColumnValues(count, columns, ops, values, mode, iterator, row);
        });
    };
    const void *exact[] = {&seven, &rate};
    const void *mixed[] = {&seven, &otherRate};
    // Without operators each column must equal its value.
    EXPECT_EQ(multi(2, nullptr, exact, 0), (Ids{"B"}));
    EXPECT_EQ(multi(2, nullptr, mixed, 0), Ids{});
    const ZTGRelationalOperator ops[] = {GreaterOrEqual, EqualTo};
    EXPECT_EQ(multi(2, ops, mixed, 0), Ids{});
    // Amount >= 7 holds for B, C and D, and OpenRate = 0.5 for A. Mode 0 asks for both and finds
    // no row; mode 1 is content with one and finds all four.
    EXPECT_EQ(multi(2, ops, mixed, 1), (Ids{"A", "B", "C", "D"}));
    EXPECT_EQ(multi(2, ops, exact, 0), (Ids{"B"}));
    EXPECT_EQ(multi(0, nullptr, exact, 0), Ids{});
    // The arrays hold two entries, so a count above the number of columns has to be refused before
    // they are read.
    EXPECT_EQ(multi(trades->getColumns()->size() + 1, nullptr, exact, 0), Ids{});
}

TEST_F(TableSearch, RowOperationsKeepABuiltIndexCurrent)
{
    const int32_t seven = 7;
    const int32_t eight = 8;
    EXPECT_EQ(valueOf(*trades, "Amount", &seven), (Ids{"B"})); // builds the index
    // The key column is unchanged and the amount goes from 7 to 8, so the index must drop the old
    // value as well as add the new one.
    trades->updateRow(makeTrade("B", 8).get());
    EXPECT_EQ(valueOf(*trades, "Amount", &seven), Ids{});
    EXPECT_EQ(valueOf(*trades, "Amount", &eight), (Ids{"B"}));
    trades->removeRow(makeTrade("B", 8).get());
    EXPECT_EQ(valueOf(*trades, "Amount", &eight), Ids{});
    trades->addRow(makeTrade("E", 7).get());
    EXPECT_EQ(valueOf(*trades, "Amount", &seven), (Ids{"E"}));
}

TEST_F(TableSearch, AResetIteratorStartsAgainAndTypedFormsHandOutTheTableRow)
{
    const int32_t five = 5;
    const int32_t ten = 10;
    const void *values[] = {&five, &ten};
    IZTGTableIterator iterator;
    IZTGTradeTableRow *first = nullptr;
    ASSERT_TRUE(trades->getNextRowByColumnCondition("Amount", Between, values, iterator, first));
    iterator.reset();
    IZTGTradeTableRow *again = nullptr;
    ASSERT_TRUE(trades->getNextRowByColumnCondition("Amount", Between, values, iterator, again));
    // The same address twice: the typed search hands out the table's own row and not a copy, each
    // time with a reference of its own, hence the two releases.
    EXPECT_EQ(first, again);
    EXPECT_GE(first->getAmount(), 5);
    first->release();
    again->release();
    int walked = 0;
    IZTGTableIterator all;
    IZTGTradeTableRow *row = nullptr;
    while (trades->getNextRow(all, row)) {
        ++walked;
        row->release();
    }
    EXPECT_EQ(walked, 4);
}

} // namespace
} // namespace ztg::testing
