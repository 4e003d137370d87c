#include "SimLoginResults.h"

#include <map>

namespace ztg::sim {
namespace {

/// Widths of the result sets' rows: each row has every column of its layout.
constexpr int kInstrumentColumns = 48;
constexpr int kOfferColumns = 18;
constexpr int kAccountColumns = 56;

std::string field(const TextPairs &fields, const std::string &name, const std::string &fallback = "")
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return fallback;
}

/// One row at full width: the given columns, the others empty; ";" ends every field.
std::string row(int width, const std::map<int, std::string> &columns)
{
    std::string text;
    for (int column = 0; column < width; ++column) {
        const auto found = columns.find(column);
        if (found != columns.end())
            text += found->second;
        text += ';';
    }
    return text + '\n';
}

std::string systemProperties(const SimData &data, const SimAccount *account)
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
    std::string text = "0;PROPERTIES;\n";
    for (const auto &[name, value] : properties)
        text += name + ';' + value + ";\n";
    return text;
}

std::string instruments(const SimData &data)
{
    std::string text = "0;INSTRMT;\n";
    for (const SimRecord &instrument : data.instruments)
        text += row(kInstrumentColumns, {{0, field(instrument.fields, "id")},
                                         {9, instrument.name},
                                         {10, field(instrument.fields, "contract_currency")},
                                         {12, field(instrument.fields, "precision")},
                                         {13, field(instrument.fields, "pip")},
                                         {15, field(instrument.fields, "bid_adjustment", "0")},
                                         {16, field(instrument.fields, "ask_adjustment", "0")},
                                         {18, field(instrument.fields, "subscription", "T")},
                                         {21, field(instrument.fields, "type", "1")},
                                         {23, field(instrument.fields, "price_stream")},
                                         {33, field(instrument.fields, "trading_status", "O")},
                                         {36, field(instrument.fields, "base_unit_size", "1000")}});
    return text;
}

std::string offerIdOf(const SimData &data, const std::string &instrument)
{
    for (const SimRecord &record : data.instruments)
        if (record.name == instrument)
            return field(record.fields, "id");
    return "";
}

std::string offers(const SimData &data)
{
    std::string text = "0;OFFER;\n";
    for (const SimRecord &offer : data.offers)
        text += row(kOfferColumns, {{0, offerIdOf(data, field(offer.fields, "instrument"))},
                                    {1, offer.name},
                                    {5, field(offer.fields, "bid")},
                                    {6, field(offer.fields, "ask")},
                                    {13, "Y"},
                                    {14, "Y"}});
    return text;
}

std::string accountRow(const std::string &user, const SimAccount &account)
{
    return row(kAccountColumns, {{0, std::to_string(account.userId)},
                                      {4, "50000"},
                                      {6, "N"},
                                      {7, user},
                                      {13, account.userKind == 22 ? "36" : "32"},
                                      {39, "1000"},
                                      {40, "N"}});
}

/// The login's own account, or every account of the server without one.
std::string accounts(const SimData &data, const SimAccount *login)
{
    std::string text = "0;ACCT;\n";
    for (const auto &[user, account] : data.accounts)
        if (!login || login == &account)
            text += accountRow(user, account);
    return text;
}

} // namespace

std::optional<std::string> loginResultText(const SimData &data, const SimAccount *account, const std::string &code)
{
    if (!data.extraLoginData.empty()) {
        const auto found = data.extraLoginData.find(code);
        if (found == data.extraLoginData.end())
            return std::nullopt;
        return found->second;
    }
    if (code == "3")
        return systemProperties(data, account);
    if (code == "139")
        return instruments(data);
    if (code == "9")
        return offers(data);
    if (code == "5")
        return accounts(data, account);
    return std::nullopt;
}

} // namespace ztg::sim
