#pragma once
// The address of an account-statement report on the broker's web server, authenticated by
// a single-sign-on token or by the trading connection's session id. Pure functions: any
// thread.
#include "calculators/permissions/PermissionChecker.h"
#include "protocols/desk/SystemPropertiesStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ztg {

struct ReportUrlParts
{
    std::string baseUrl;              // the reports property's value
    std::optional<std::string> token; // absent: the session id authenticates
    std::string sessionId;
    std::string connectionName;
    std::string accountId;
    double from = 0; // OLE dates; 0: "so" and "now"
    double till = 0;
    std::string outputFormat; // "" is "html"
    std::string language;     // "" adds no "&lc="
    int64_t nowMs = 0;        // milliseconds since 1970 (the "un" part)
};

/// The query in its fixed order; account id, language and output format percent-encoded.
std::string buildReportUrl(const ReportUrlParts &parts);
/// M/D/YYYY of an OLE date (the time of day dropped); "" for a date out of range.
std::string reportDateText(double date);
/// Escapes every byte but letters, digits and "-._~" as %XX.
std::string percentEncode(const std::string &text);
/// The reports property for a user kind: "TRADER_REPORTS_URL" (trader, customer) or
/// "DEALER_REPORTS_URL" (dealer) when present, else "REPORTS_URL"; null when none.
const char *reportBaseUrl(SystemPropertiesStore &properties, unsigned userKind);
/// Whether the trade desk's permission checker grants 108, 109 or 118.
bool reportPermitted(PermissionChecker &checker);

} // namespace ztg
