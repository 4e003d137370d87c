#pragma once
// The QEL result sets the simulated server sends: rows built per table code from
// {column: text} at the table's full width (columns not given are empty), and the result
// sets of its data: its instruments ("INSTRMT", the login's command 139) and its offers
// ("OFFER").
#include "SimData.h"

#include <map>
#include <string>

namespace ztg::sim {

/// The row of that table code (one of "OFFER", "ACCT", "ORDER", "TRADE", "CLSDTRADE",
/// "MAIL", "INSTRMT"): every column of its layout, ";"-separated, no line feed. Columns
/// beyond the width are kept. An unknown code gives only the columns given.
std::string buildResultRow(const std::string &tableCode, const std::map<int, std::string> &columns);

/// "INSTRMT", then a row per instrument of data.
std::string instrumentsResultSet(const SimData &data);
/// "OFFER", then a row per offer of data.
std::string offersResultSet(const SimData &data);

/// What a login that asks for command code gets: the data's own text for that code,
/// else for "139" the instruments result set; none (false) otherwise.
bool loginResultText(const SimData &data, const std::string &code, std::string &text);

} // namespace ztg::sim
