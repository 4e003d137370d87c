// The QEL command codes of table refreshes and parameterless commands, checked in full
// against a copy of the protocol's table written out on its own.
#include "protocols/qel/QelCommandCodes.h"
#include "protocols/responses/CommandCodeMappings.h"
#include "ZTGTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace ztg {
namespace {

// The answer for a table that has no command of the asked kind.
constexpr int kNone = -1;

// Offers, Accounts, Orders, Trades, ClosedTrades, Messages.
constexpr int kTraderRefresh[] = {9, 5, 8, 10, 67, 7};
// Dealers share the codes of Offers, Accounts and Messages with traders; only Orders, Trades and
// ClosedTrades differ.
constexpr int kDealerRefresh[] = {9, 5, 27, 28, 68, 7};
// Accounts and Messages cannot be refreshed for a single account, nor for a single login below.
constexpr int kRefreshByAccount[] = {3, kNone, 46, 44, 70, kNone};
constexpr int kRefreshByLogin[] = {3, kNone, 45, 43, 69, kNone};
constexpr int kParameterless[] = {3, 139, 159, 160, 164};

// Asks for each table in turn, Messages included, so that position n of the result belongs to the
// nth table and can be compared with the lists above.
std::vector<int> codesOf(std::span<const int> codes)
{
    std::vector<int> byTable;
    for (int table = Offers; table <= Messages; ++table)
        byTable.push_back(qel::codeOfTable(codes, table));
    return byTable;
}

TEST(QelCommandCodesTable, EachRefreshKindSendsTheProtocolsCodeForEachTable)
{
    std::vector<int> trader;
    // The trader codes come from a function of the table type instead of a span, so they are
    // gathered here in the same table order.
    for (int table = Offers; table <= Messages; ++table)
        trader.push_back(getRefreshKindByTableType(table));
    EXPECT_EQ(trader, std::vector<int>(std::begin(kTraderRefresh), std::end(kTraderRefresh)));
    EXPECT_EQ(codesOf(qel::kDealerRefreshCodes), std::vector<int>(std::begin(kDealerRefresh), std::end(kDealerRefresh)));
    EXPECT_EQ(codesOf(qel::kRefreshByAccountCodes),
              std::vector<int>(std::begin(kRefreshByAccount), std::end(kRefreshByAccount)));
    EXPECT_EQ(codesOf(qel::kRefreshByLoginCodes), std::vector<int>(std::begin(kRefreshByLogin), std::end(kRefreshByLogin)));
}

TEST(QelCommandCodesTable, NoTableOutsideOffersToMessagesHasACode)
{
    for (std::span<const int> codes : {std::span<const int>(qel::kDealerRefreshCodes),
                                       std::span<const int>(qel::kRefreshByAccountCodes),
                                       std::span<const int>(qel::kRefreshByLoginCodes)}) {
        // Summary and -1 have no entry in these spans, and the lookup must answer kNone for both.
        EXPECT_EQ(qel::codeOfTable(codes, Summary), kNone);
        EXPECT_EQ(qel::codeOfTable(codes, -1), kNone);
    }
}

TEST(QelCommandCodesTable, TheParameterlessCommandsAreExactlyTheProtocolsFive)
{
    // Length and order count too, so a sixth command or a swapped pair fails.
    EXPECT_EQ(std::vector<int>(std::begin(qel::kParameterlessCommands), std::end(qel::kParameterlessCommands)),
              std::vector<int>(std::begin(kParameterless), std::end(kParameterless)));
}

} // namespace
} // namespace ztg
