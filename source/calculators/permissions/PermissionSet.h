#pragma once
// PermissionSet: what one instrument's record says of permission codes. Its Permissions
// text alternates a decimal code and a value whose first character is "Y" (allowed) or
// "N" (denied): "88,Y,107,N". An instrument whose trading status is closed (empty or
// beginning with "C") denies codes 88 and 107 whatever its text says.
//
// Threads: filled by its maker before it is shared, then only read: any thread.
#include "protocols/desk/IPermissionSet.h"

#include <map>
#include <string>

namespace ztg {

class PermissionSet final : public IPermissionSet
{
public:
    /// The set of an instrument's Permissions text and TradingStatus; a text that does not
    /// parse keeps the pairs read before the fault.
    static PermissionSet fromRecord(const std::string &permissions, const std::string &tradingStatus);

    Answer getPermission(int code) const override;

    /// Stores the pairs of text (a later pair of a code replaces an earlier one); true for
    /// a null or empty text and for a whole text, false at the first malformed token (a
    /// code that reads as 0 or lies outside the 32-bit range, a code with no value after
    /// it, a value that begins with neither "Y" nor "N").
    bool parse(const char *text);
    void setPermission(int code, Answer answer) { m_answers[code] = answer; }
    void setClosedForTrading(bool closed) { m_closedForTrading = closed; }

private:
    std::map<int, Answer> m_answers;
    bool m_closedForTrading = false;
};

} // namespace ztg
