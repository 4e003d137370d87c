/*
 * Turns the simulator's records into result-set text: columnsOf places a record's named fields at
 * their column numbers, and buildResultRow writes the columns joined by semicolons. The instrument
 * and offer builders add the section name as a column of its own, then put each row on a new line
 * below the table code. loginResultText picks the text for a login code, preferring one given in
 * the data over the built one.
 */
#include "ResultSetRows.h"

#include <array>
#include <string_view>

namespace ztg::sim {
namespace {

struct TableWidth
{
    std::string_view code;
    int width;
};

// The least number of columns a row of each table gets. The layouts below must fit: the highest
// instrument column is 47 for a width of 48, the highest offer column 17 for 18.
constexpr std::array kTableWidths = std::to_array<TableWidth>({
    {"OFFER", 18},
    {"ACCT", 56},
    {"ORDER", 64},
    {"TRADE", 34},
    {"CLSDTRADE", 39},
    {"MAIL", 9},
    {"INSTRMT", 48},
});

/// Where each field of an [instrument] section goes in an "INSTRMT" row (the section's
/// name is the instrument name, column 9).
struct NamedColumn
{
    std::string_view field;
    int column;
};

constexpr std::array kInstrumentColumns = std::to_array<NamedColumn>({
    {"id", 0},
    {"buy_interest", 4},
    {"sell_interest", 5},
    {"contract_currency", 10},
    {"precision", 12},
    {"pip", 13},
    {"sort_order", 14},
    {"bid_adj", 15},
    {"ask_adj", 16},
    {"subscription", 18},
    {"type", 21},
    {"attribute", 22},
    {"price_stream", 23},
    {"contract_multiplier", 25},
    {"permissions", 26},
    {"cond_dist_stop", 27},
    {"max_quantity", 31},
    {"min_quantity", 32},
    {"trading_status", 33},
    {"base_unit_size", 36},
    {"value_date", 38},
    {"value_day", 40},
    {"dividend_buy", 46},
    {"dividend_sell", 47},
});

constexpr int kInstrumentNameColumn = 9;

/// Where each field of an [offer] section goes in an "OFFER" row (the section's name is
/// the OfferID, column 0).
constexpr std::array kOfferColumns = std::to_array<NamedColumn>({
    {"quote_id", 1},
    {"time", 4},
    {"bid", 5},
    {"ask", 6},
    {"high", 15},
    {"low", 16},
    {"volume", 17},
});

// An unknown code gives 0, which leaves the row's width to the columns supplied.
int widthOf(const std::string &tableCode)
{
    for (const TableWidth &table : kTableWidths) {
        if (table.code == tableCode)
            return table.width;
    }
    return 0;
}

// A field whose name is not in the layout is dropped without a report, so a new field needs an
// entry there to reach the row.
template <std::size_t N>
std::map<int, std::string> columnsOf(const SimRecord &record, const std::array<NamedColumn, N> &layout)
{
    std::map<int, std::string> columns;
    for (const auto &[field, value] : record.fields) {
        for (const NamedColumn &named : layout) {
            if (named.field == field)
                columns[named.column] = value;
        }
    }
    return columns;
}

} // namespace

// Columns without a value stay empty but keep their separator, so positions hold: a "MAIL" row
// with only column 0 set to "7" is "7" followed by eight semicolons.
std::string buildResultRow(const std::string &tableCode, const std::map<int, std::string> &columns)
{
    int width = widthOf(tableCode);
    // The map is ordered, so its last key is the highest column. A column beyond the table's width
    // widens the row: an unknown table with only column 2 set to "x" gives ";;x".
    if (!columns.empty() && columns.rbegin()->first >= width)
        width = columns.rbegin()->first + 1;
    std::string row;
    for (int column = 0; column < width; ++column) {
        if (column > 0)
            row += ';';
        const auto found = columns.find(column);
        if (found != columns.end())
            row += found->second;
    }
    return row;
}

std::string instrumentsResultSet(const SimData &data)
{
    // The newline goes before each row, so the text does not end in one, and without instruments
    // it is the table code alone.
    std::string text = "INSTRMT";
    for (const SimRecord &instrument : data.instruments) {
        std::map<int, std::string> columns = columnsOf(instrument, kInstrumentColumns);
        columns[kInstrumentNameColumn] = instrument.name;
        text += '\n';
        text += buildResultRow("INSTRMT", columns);
    }
    return text;
}

std::string offersResultSet(const SimData &data)
{
    std::string text = "OFFER";
    for (const SimRecord &offer : data.offers) {
        std::map<int, std::string> columns = columnsOf(offer, kOfferColumns);
        // Set after columnsOf, so the section name decides column 0.
        columns[0] = offer.name;
        text += '\n';
        text += buildResultRow("OFFER", columns);
    }
    return text;
}

bool loginResultText(const SimData &data, const std::string &code, std::string &text)
{
    // Looked up first, so an entry for "139" replaces the built instruments. When the result is
    // false, text is left as it was.
    const auto given = data.extraLoginData.find(code);
    if (given != data.extraLoginData.end()) {
        text = given->second;
        return true;
    }
    if (code == "139") {
        text = instrumentsResultSet(data);
        return true;
    }
    return false;
}

} // namespace ztg::sim
