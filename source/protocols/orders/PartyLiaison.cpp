/*
 * Builds the party block of a request from the process-wide firm id, the object's application name
 * and an optional value. setFirmPartyId stores a checked id under the lock and bumps a version;
 * buildParties compares that version with its thread's copy and takes the lock only when they
 * differ.
 */
#include "protocols/orders/PartyLiaison.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace ztg {
namespace {

std::mutex g_firmLock;
std::string g_firmPartyId = PartyLiaison::kDefaultFirmPartyId; // guarded by g_firmLock
std::atomic<uint64_t> g_firmVersion{0};                          // bumped under g_firmLock by every set

// This thread's copy of the firm id, taken again only after a set: every request reads
// it, a set is rare. A set that races a read is as if it came after that read.
const std::string &firmPartyIdOfThisThread()
{
    thread_local struct
    {
        // The counter starts at 0, so this value does not match it and a thread's first read takes
        // the lock.
        uint64_t version = UINT64_MAX;
        std::string firm;
    } copy;
    if (copy.version != g_firmVersion.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> guard(g_firmLock);
        copy.firm = g_firmPartyId;
        // Relaxed is enough, since the lock keeps setters out and so ties this version to the id
        // just copied.
        copy.version = g_firmVersion.load(std::memory_order_relaxed);
    }
    return copy.firm;
}

bool isStructural(unsigned char c)
{
    // Bytes from 0x80 up pass, so UTF-8 text is accepted; as signed chars they would be negative
    // and count as control characters.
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
    g_firmVersion.fetch_add(1, std::memory_order_release);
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
    const std::string &firm = firmPartyIdOfThisThread();
    constexpr std::string_view kMiddle = ",C,13,";
    constexpr std::string_view kEnd = ",4";
    std::string block;
    // The 2 is for the brackets, the 1 for the comma before the value: firm 9, name 7 and value 6
    // give 9 + 7 + 6 + 2 + 2 + 1 + 6 = 33.
    block.reserve(firm.size() + m_applicationName.size() + kMiddle.size() + kEnd.size() + 2 +
                  (hasValue ? 1 + std::strlen(partyValue) : 0));
    block += '[';
    block += firm;
    block += kMiddle;
    block += m_applicationName;
    block += kEnd;
    if (hasValue) {
        block += ',';
        block += partyValue;
    }
    block += ']';
    return block;
}

} // namespace ztg
