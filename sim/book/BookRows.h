#pragma once
// The book's records as the rows of their QEL tables ("ACCT", "OFFER", "ORDER", "TRADE",
// "CLSDTRADE", each at its table's full width), and the texts that carry them: the
// update rows of a pushed table update ("CODE;I|U|D;" then the record) and the result set
// of a table refresh. Pure functions; any thread.
#include "book/BookRecords.h"

#include <string>
#include <vector>

namespace ztg::sim {

/// One row of a table update: the table code, the update kind ('I', 'U' or 'D'), the
/// record's row, and the account it belongs to (empty: an offer, for everyone).
struct BookUpdate
{
    std::string table;
    char kind = 'U';
    std::string row;
    std::string accountId;

    bool operator==(const BookUpdate &) const = default;
};

/// A rate with the offer's digits; money with two decimals; both without trailing zeros
/// past what the value needs ("50000", "12.5").
std::string rateText(double rate, int digits);
std::string moneyText(double amount);

std::string accountRow(const BookAccount &account);
std::string offerRow(const BookOffer &offer, const std::string &time);
std::string orderRow(const BookOrder &order, const BookAccount &account, const BookOffer &offer);
std::string tradeRow(const BookTrade &trade, const BookAccount &account, const BookOffer &offer);
std::string closedTradeRow(const BookClosedTrade &closed, const BookAccount &account, const BookOffer &offer);

/// The rows after an update's header: "CODE;K;<row>" and a line feed each.
std::string updateRowsText(const std::vector<BookUpdate> &updates);
/// A refresh answer: the result line "0;CODE;", then each row, every line ended by ";\n".
std::string tableAnswerText(const std::string &tableCode, const std::vector<std::string> &rows);

} // namespace ztg::sim
