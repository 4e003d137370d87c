/*
 * Turns the texts that the trading connection stored at login into ready responses, looked up
 * later by table type. A missing session, command code or stored text leaves an entry out, so the
 * getters answer null for it.
 */
#include "session/LoginRules.h"

#include "protocols/responses/CommandCodeMappings.h"

#include <string>

namespace ztg {
namespace {

constexpr int kSystemPropertiesCode = 3;

const char *storedResult(transport::IUserSession &session, int code)
{
    return session.getExtraLoginData(std::to_string(code).c_str(), nullptr);
}

} // namespace

Ref<LoginRules> LoginRules::fill(transport::IUserSession *tradeSession, const std::vector<ZTGTableType> &tables)
{
    Ref<LoginRules> rules = makeRef<LoginRules>();
    if (!tradeSession)
        return rules;
    for (const ZTGTableType table : tables) {
        const int code = getRefreshKindByTableType(table);
        // A negative code means the table has no refresh command to look under, so no stored
        // result is asked for.
        if (code < 0)
            continue;
        // Without a stored text the table gets no map entry at all, which is what makes
        // isTableLoadedByDefault false for it.
        if (const char *text = storedResult(*tradeSession, code))
            rules->m_tableResponses[table] = makeRef<Response>("", getResponseTypeByRequestKind(code), text);
    }
    if (const char *text = storedResult(*tradeSession, kSystemPropertiesCode))
        rules->m_systemSettingsResponse = makeRef<Response>("", GetSystemProperties, text);
    return rules;
}

bool LoginRules::isTableLoadedByDefault(ZTGTableType table) { return m_tableResponses.count(table) != 0; }

IZTGResponse *LoginRules::getTableRefreshResponse(ZTGTableType table)
{
    const auto found = m_tableResponses.find(table);
    return found == m_tableResponses.end() ? nullptr : found->second.share();
}

IZTGResponse *LoginRules::getSystemSettingsResponse() { return m_systemSettingsResponse.share(); }

} // namespace ztg
