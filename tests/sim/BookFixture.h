#pragma once
// A small book for tests: alice (account 1001, balance 10000, orders up to 1,000,000) and
// bob (1002); EUR/USD (offer 1, 1.10000/1.10020), USD/JPY (offer 2, 150.000/150.020)
// and GBP/USD (offer 3, closed for trading); a fixed clock and seed. Helpers build the
// requests the order builders send and write each update as a short line.
#include "RequestDecoding.h"
#include "SimData.h"
#include "book/SimBook.h"
#include "transport/IFixDefs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ztg::sim::testing {

using Params = std::vector<DecodedParameter>;

inline SimData bookData()
{
    SimData data;
    data.addAccount("alice", "alice-secret-1", 1001, {}).balance = 10000;
    data.accounts["alice"].amountLimit = 1000000;
    data.addAccount("bob", "bob-secret-22", 1002, {});
    data.instruments = {{"EUR/USD", {{"precision", "5"}, {"pip", "0.0001"}, {"trading_status", "T"}}},
                        {"USD/JPY", {{"precision", "3"}, {"pip", "0.01"}, {"trading_status", "T"}}},
                        {"GBP/USD", {{"precision", "5"}, {"pip", "0.0001"}, {"trading_status", "C"}}}};
    data.offers = {{"1", {{"instrument", "EUR/USD"}, {"bid", "1.10000"}, {"ask", "1.10020"}}},
                   {"2", {{"instrument", "USD/JPY"}, {"bid", "150.000"}, {"ask", "150.020"}}},
                   {"3", {{"instrument", "GBP/USD"}, {"bid", "1.25000"}, {"ask", "1.25020"}}}};
    data.bookTime = "01052026093000";
    data.seed = 7;
    return data;
}

inline DecodedQelRequest request(int code, const std::string &id, Params params)
{
    DecodedQelRequest request;
    request.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUEST;
    request.commandCode = code;
    request.requestId = id;
    request.parameters = std::move(params);
    return request;
}

inline DecodedQelRequest batch(std::vector<DecodedQelRequest> legs)
{
    DecodedQelRequest request;
    request.messageType = transport::IFixDefs::MSGTYPE_ZELQREQUESTBATCH;
    request.commandCode = legs.empty() ? -1 : legs.front().commandCode;
    request.requestId = "batch";
    request.children = std::move(legs);
    return request;
}

/// An open order of alice: code 34 with the builders' parameters, plus extra.
inline DecodedQelRequest order(const std::string &id, const std::string &buySell, const std::string &amount,
                               Params extra = {}, const std::string &offer = "1")
{
    Params params{{"Stage", "O"}, {"AcctID", "1001"}, {"OfferID", offer}, {"BuySell", buySell}, {"Quantity", amount}};
    params.insert(params.end(), extra.begin(), extra.end());
    return request(34, id, std::move(params));
}

inline std::vector<std::string> columnsOf(const std::string &row)
{
    std::vector<std::string> columns;
    std::stringstream stream(row);
    for (std::string column; std::getline(stream, column, ';');)
        columns.push_back(column);
    columns.resize(64);
    return columns;
}

/// An update as one short line: table, kind and the columns that tell what happened.
inline std::string brief(const BookUpdate &update)
{
    const std::vector<std::string> c = columnsOf(update.row);
    std::string line = update.table + " " + update.kind + " " + c[0];
    if (update.table == "ORDER") {
        line += " " + c[32] + " " + c[33] + (c[43] == "Y" ? "" : " waiting") + " @" + c[7];
        if (!c[9].empty())
            line += " trade " + c[9];
    } else if (update.table == "TRADE") {
        line += " " + c[12] + " " + c[13] + " @" + c[10];
    } else if (update.table == "CLSDTRADE") {
        line += " " + c[17] + " @" + c[14] + " PL " + c[9];
    } else if (update.table == "ACCT") {
        line += " balance " + c[4];
    } else if (update.table == "OFFER") {
        line += " " + c[5] + "/" + c[6];
    }
    return line;
}

inline std::vector<std::string> briefs(const BookOutcome &outcome)
{
    std::vector<std::string> lines;
    for (const BookUpdate &update : outcome.updates)
        lines.push_back(brief(update));
    return lines;
}

/// The updates of outcome, without the offer's own.
inline std::vector<std::string> tradingBriefs(const BookOutcome &outcome)
{
    std::vector<std::string> lines;
    for (const BookUpdate &update : outcome.updates)
        if (update.table != "OFFER")
            lines.push_back(brief(update));
    return lines;
}

} // namespace ztg::sim::testing
