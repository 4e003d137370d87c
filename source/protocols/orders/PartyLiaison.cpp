#include "protocols/orders/PartyLiaison.h"

#include <mutex>

namespace ztg {
namespace {

std::mutex g_firmLock;
std::string g_firmPartyId = PartyLiaison::kDefaultFirmPartyId; // guarded by g_firmLock

bool isStructural(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == ' ' || c == ',' || c == '[' || c == ']';
}

} // namespace

PartyLiaison::PartyLiaison(const char *applicationName) : m_applicationName(applicationName ? applicationName : "") {}

bool PartyLiaison::isAcceptedPartyValue(const char *value)
{
    if (!value || *value == '\0')
        return false;
    for (const char *p = value; *p; ++p) {
        if (isStructural(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

bool PartyLiaison::setFirmPartyId(const char *firmPartyId)
{
    if (!isAcceptedPartyValue(firmPartyId))
        return false;
    const std::lock_guard<std::mutex> guard(g_firmLock);
    g_firmPartyId = firmPartyId;
    return true;
}

std::string PartyLiaison::getFirmPartyId()
{
    const std::lock_guard<std::mutex> guard(g_firmLock);
    return g_firmPartyId;
}

std::string PartyLiaison::buildParties(const char *partyValue) const
{
    const bool hasValue = partyValue && *partyValue;
    if (hasValue && !isAcceptedPartyValue(partyValue))
        return {};
    std::string block = "[";
    block += getFirmPartyId();
    block += ",C,13,";
    block += m_applicationName;
    block += ",4";
    if (hasValue) {
        block += ',';
        block += partyValue;
    }
    block += ']';
    return block;
}

} // namespace ztg
