#include "SimLoginResults.h"
#include "ResultSetRows.h"
#include "SimXmlDocuments.h"
#include "book/SimBook.h"

#include <map>
#include <sstream>

namespace ztg::sim {
namespace {

TextPairs systemPropertiesOf(const SimData &data, const SimAccount *account)
{
    TextPairs properties = data.systemProperties;
    if (account)
        for (const auto &[name, value] : account->propertyOverrides) {
            bool replaced = false;
            for (auto &[existing, old] : properties)
                if (existing == name) {
                    old = value;
                    replaced = true;
                }
            if (!replaced)
                properties.emplace_back(name, value);
        }
    return properties;
}

std::string systemProperties(const SimData &data, const SimAccount *account)
{
    const TextPairs properties = systemPropertiesOf(data, account);
    std::string text = "0;PROPERTIES;\n";
    for (const auto &[name, value] : properties)
        text += name + ';' + value + ";\n";
    return text;
}

/// A result set of ResultSetRows ("CODE", then its rows) as a command's answer gives it:
/// the result line "0;CODE;" first, each row on its own line.
std::string asAnswer(const std::string &resultSet)
{
    const std::size_t firstLine = resultSet.find('\n');
    std::string text = "0;" + resultSet.substr(0, firstLine) + ";\n";
    if (firstLine == std::string::npos)
        return text;
    std::istringstream rows(resultSet.substr(firstLine + 1));
    for (std::string row; std::getline(rows, row);)
        text += row + ";\n";
    return text;
}

std::string instruments(const SimData &data) { return asAnswer(instrumentsResultSet(data)); }

std::string offers(const SimData &data) { return asAnswer(offersResultSet(data)); }

/// The login's own account, or every account of the server without one.
std::string accounts(const SimData &data, const SimAccount *login)
{
    std::string text = "0;ACCT;\n";
    for (const auto &[user, account] : data.accounts) {
        if (login && login->userId != account.userId) // the login may hold a copy of its account
            continue;
        BookAccount row = bookAccountOf(user, account);
        text += accountRow(row) + ";\n";
        for (const std::string &id : account.moreAccountIds) {
            row.id = id;
            text += accountRow(row) + ";\n";
        }
    }
    return text;
}

} // namespace

std::optional<std::string> xmlCommandAnswerText(const SimData &data, const SimAccount *account,
                                                const std::string &command)
{
    const SimProtocol protocol = protocolOf(data);
    if (protocol == SimProtocol::Qel)
        return std::nullopt;
    return xmlCommandAnswer(data, protocol, systemPropertiesOf(data, account), account, command);
}

std::optional<std::string> loginResultText(const SimData &data, const SimAccount *account, const std::string &code)
{
    if (!data.extraLoginData.empty()) {
        const auto found = data.extraLoginData.find(code);
        if (found == data.extraLoginData.end())
            return std::nullopt;
        return found->second;
    }
    if (const SimProtocol protocol = protocolOf(data); protocol != SimProtocol::Qel)
        return xmlLoginResult(data, protocol, systemPropertiesOf(data, account), account, code);
    if (code == "3")
        return systemProperties(data, account);
    // A dealer asks for one account's instruments (141): the server's are the same for all.
    if (code == "139" || code == "141")
        return instruments(data);
    if (code == "9")
        return offers(data);
    if (code == "5")
        return accounts(data, account);
    // The server keeps no margin, rollover or commission profiles of its own: a test's rule
    // gives them.
    if (code == "143" || code == "159" || code == "160")
        return std::string("0;\n");
    if (code == "164")
        return std::string("0\n");
    return std::nullopt;
}

} // namespace ztg::sim
