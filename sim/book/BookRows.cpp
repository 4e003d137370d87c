/*
 * Turns book records into table rows and joins finished rows into texts. The record functions fill
 * a map from column number to text and hand it to buildResultRow with the table code, so a value's
 * place depends on its key and not on the order of the lines. Numbers pass through the formatting
 * helpers first, and rates take their decimals from the offer. Orders and trades also need their
 * account and offer, which the caller has to look up.
 */
#include "book/BookRows.h"

#include "ResultSetRows.h"

#include <cmath>
#include <cstdio>

namespace ztg::sim {
namespace {

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out = text;
    // Without a decimal point the zeros at the end belong to the number: 50000 printed with no
    // decimals would shrink to "5" if it were stripped.
    if (out.find('.') != std::string::npos) {
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    // A small negative value can round to nothing and keep its sign: -0.001 with two decimals
    // prints "-0.00", is stripped to "-0" and leaves as "0".
    return out == "-0" ? "0" : out;
}

std::string integer(int value) { return std::to_string(value); }

std::string flag(bool value) { return value ? "Y" : "N"; }

} // namespace

std::string rateText(double rate, int digits) { return fixed(rate, digits); }

// Rounds the number itself, where rateText rounds its text. Scaling moves the last kept digit in
// front of the point: 1.23456 with 4 digits becomes 12345.6, then 12346, then 1.2346. Halves round
// away from zero.
double roundedTo(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

std::string moneyText(double amount) { return fixed(amount, 2); }

std::string accountRow(const BookAccount &account)
{
    // These columns go into the map for each account; the ones below join it only when the account
    // has a value for them.
    std::map<int, std::string> columns{{0, account.id},
                                       {4, moneyText(account.balance)},
                                       {6, "N"},
                                       {7, account.name},
                                       {13, account.kind},
                                       {39, integer(account.baseUnitSize)},
                                       {40, "N"},
                                       {52, account.tradingProfile}};
    if (account.amountLimit > 0)
        columns[37] = integer(account.amountLimit);
    // Compared with zero and not tested for being positive, so a negative equity is still sent.
    if (account.m2mEquity != 0)
        columns[16] = moneyText(account.m2mEquity);
    if (!account.maintenanceType.empty())
        columns[34] = account.maintenanceType;
    if (account.hedgeMarginPct != 0)
        columns[35] = fixed(account.hedgeMarginPct, 2);
    if (!account.leverageProfileId.empty())
        columns[45] = account.leverageProfileId;
    return buildResultRow("ACCT", columns);
}

std::string offerRow(const BookOffer &offer, const std::string &time)
{
    return buildResultRow("OFFER", {{0, offer.id},
                                    {1, integer(offer.quote)},
                                    {4, time},
                                    {5, rateText(offer.bid, offer.digits)},
                                    {6, rateText(offer.ask, offer.digits)},
                                    {13, "T"},
                                    {14, "T"},
                                    {15, rateText(offer.high, offer.digits)},
                                    {16, rateText(offer.low, offer.digits)}});
}

// The account and offer must be the ones the order names: nothing here compares the ids, and a
// wrong offer would print the rates with the wrong number of decimals.
std::string orderRow(const BookOrder &order, const BookAccount &account, const BookOffer &offer)
{
    const int digits = offer.digits;
    // The order's amount fills both column 14 and column 38, with the filled part next to it in
    // 39, so a change to one amount column concerns the other too.
    std::map<int, std::string> columns{{0, order.id},
                                       {2, order.requestId},
                                       {3, order.customId},
                                       {4, order.statusTime},
                                       {7, rateText(order.rate, digits)},
                                       {9, order.tradeId},
                                       {10, order.accountId},
                                       {11, account.name},
                                       {12, order.offerId},
                                       {13, order.buySell},
                                       {14, integer(order.amount)},
                                       {15, order.stage},
                                       {16, integer(order.side)},
                                       {26, account.kind},
                                       {27, integer(order.trailStep)},
                                       {28, rateText(order.trailRate, digits)},
                                       {29, order.timeInForce},
                                       {32, order.type},
                                       {33, order.status},
                                       {38, integer(order.amount)},
                                       {39, integer(order.filledAmount)},
                                       {41, rateText(order.executionRate, digits)},
                                       {43, flag(order.working)},
                                       {45, order.contingentOrderId},
                                       {46, fixed(order.pegOffset, 1)},
                                       {47, rateText(order.rateMin, digits)},
                                       {49, rateText(order.rateMax, digits)},
                                       {51, order.pegType},
                                       {52, flag(order.netQuantity)},
                                       {53, integer(order.contingencyType)},
                                       {54, order.primaryId},
                                       {58, order.parties}};
    return buildResultRow("ORDER", columns);
}

// The trade's id goes out twice, in columns 0 and 27. Account and offer must match the trade's own
// ids, as for an order.
std::string tradeRow(const BookTrade &trade, const BookAccount &account, const BookOffer &offer)
{
    return buildResultRow("TRADE", {{0, trade.id},
                                    {4, trade.accountId},
                                    {5, account.name},
                                    {6, trade.offerId},
                                    {7, "0"},
                                    {8, "0"},
                                    {9, trade.openTime},
                                    {10, rateText(trade.openRate, offer.digits)},
                                    {11, integer(trade.openQuote)},
                                    {12, trade.buySell},
                                    {13, integer(trade.amount)},
                                    {21, account.kind},
                                    {22, trade.openOrderId},
                                    {23, trade.openOrderRequestId},
                                    {24, trade.openOrderCustomId},
                                    {27, trade.id},
                                    {32, trade.parties},
                                    {33, "0"}});
}

// The column numbers are not those of an open trade: 9 holds the gross result here and the open
// time there, and the amount moves from 13 to 17. Entries cannot be copied between the two
// functions without renumbering.
std::string closedTradeRow(const BookClosedTrade &closed, const BookAccount &account, const BookOffer &offer)
{
    // The opening details come from this embedded trade, while the amount in column 17 is the
    // closed record's own and not trade.amount.
    const BookTrade &trade = closed.trade;
    return buildResultRow("CLSDTRADE", {{0, trade.id},
                                        {4, trade.accountId},
                                        {5, account.name},
                                        {6, trade.offerId},
                                        {7, "0"},
                                        {8, "0"},
                                        {9, moneyText(closed.grossPL)},
                                        {10, trade.openTime},
                                        {11, closed.closeTime},
                                        {12, rateText(trade.openRate, offer.digits)},
                                        {13, integer(trade.openQuote)},
                                        {14, rateText(closed.closeRate, offer.digits)},
                                        {15, integer(closed.closeQuote)},
                                        {16, trade.buySell},
                                        {17, integer(closed.amount)},
                                        {24, account.kind},
                                        {25, trade.openOrderId},
                                        {26, trade.openOrderRequestId},
                                        {27, trade.openOrderCustomId},
                                        {28, closed.closeOrderId},
                                        {29, closed.closeOrderRequestId},
                                        {30, closed.closeOrderCustomId},
                                        {32, trade.id},
                                        {35, closed.tradeIdRemain},
                                        {36, trade.parties},
                                        {38, "0"}});
}

// The accountId of an update is not written, so whoever picks the receivers must use it before the
// rows become text. No updates give an empty text.
std::string updateRowsText(const std::vector<BookUpdate> &updates)
{
    std::string text;
    for (const BookUpdate &update : updates) {
        text += update.table;
        text += ';';
        text += update.kind;
        text += ';';
        text += update.row;
        text += '\n';
    }
    return text;
}

// An empty row list still gives the result line, such as "0;ORDER;", so an empty table gets an
// answer too. Rows end with a semicolon and a line feed here, but with a line feed alone in
// updateRowsText.
std::string tableAnswerText(const std::string &tableCode, const std::vector<std::string> &rows)
{
    std::string text = "0;";
    text += tableCode;
    text += ";\n";
    for (const std::string &row : rows) {
        text += row;
        text += ";\n";
    }
    return text;
}

} // namespace ztg::sim
