#pragma once
// The results the simulated server sends with a login (the codes asked for in EXTRA=)
// and as answers to the same commands: system properties (3), instruments "INSTRMT"
// (139), offers "OFFER" (9) and accounts "ACCT" (5), as QEL result sets made from its
// data. Each begins with the result line "0;<table>;", which readers skip as the header
// row. Data with texts of its own (extraLoginData) sends only those.
#include "SimData.h"

#include <optional>
#include <string>

namespace ztg::sim {

/// The result text of command code for account (null: no account), or none. A login of
/// an XML protocol gets XML documents (SimXmlDocuments.h).
std::optional<std::string> loginResultText(const SimData &data, const SimAccount *account, const std::string &code);
/// The answer document of an XML command for account, or none (also for a QEL server).
std::optional<std::string> xmlCommandAnswerText(const SimData &data, const SimAccount *account,
                                                const std::string &command);

} // namespace ztg::sim
