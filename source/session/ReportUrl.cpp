#include "session/ReportUrl.h"

#include "ZTGTypes.h"
#include "platform/DateConversions.h"

#include <array>
#include <cstring>

namespace ztg {
namespace {

constexpr std::array<int, 3> kReportPermissionCodes{108, 109, 118};

bool endsWithSeparator(const std::string &url) { return !url.empty() && (url.back() == '?' || url.back() == '&'); }

} // namespace

std::string percentEncode(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string reportDateText(double date)
{
    SYSTEMTIME time{};
    if (!platform::oleTimeToWindowsTime(date, time))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u/%u", static_cast<unsigned>(time.wMonth), static_cast<unsigned>(time.wDay),
                  static_cast<unsigned>(time.wYear));
    return text;
}

std::string buildReportUrl(const ReportUrlParts &parts)
{
    std::string url = parts.baseUrl;
    if (url.find('?') == std::string::npos)
        url += '?';
    if (parts.token) {
        if (!endsWithSeparator(url))
            url += '&';
        url.append("token=").append(*parts.token);
    } else {
        url.append("&S=").append(parts.sessionId);
    }
    url.append("&cn=").append(parts.connectionName);
    if (!parts.language.empty())
        url.append("&lc=").append(percentEncode(parts.language));
    url.append("&un=").append(std::to_string(parts.nowMs));
    url.append("&outFormat=").append(parts.outputFormat.empty() ? "html" : percentEncode(parts.outputFormat));
    url.append("&account=").append(percentEncode(parts.accountId));
    url.append("&from=").append(parts.from == 0 ? "so" : reportDateText(parts.from));
    url.append("&till=").append(parts.till == 0 ? "now" : reportDateText(parts.till));
    url.append("&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT");
    return url;
}

const char *reportBaseUrl(SystemPropertiesStore &properties, unsigned userKind)
{
    const char *url = nullptr;
    if (userKind == UserTrader || userKind == UserCustomer)
        url = properties.findProperty("TRADER_REPORTS_URL");
    else if (userKind == UserDealer)
        url = properties.findProperty("DEALER_REPORTS_URL");
    if (!url)
        url = properties.findProperty("REPORTS_URL");
    return url && *url ? url : nullptr;
}

bool reportPermitted(PermissionChecker &checker)
{
    for (const int code : kReportPermissionCodes)
        if (checker.getPropertyPermission(code))
            return true;
    return false;
}

} // namespace ztg
