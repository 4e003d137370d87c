/*
 * Copies the party text, guarding std::string against assignment from a null pointer.
 */
#include "protocols/requests/CTradeSessionRequest.h"

namespace ztg {

void CTradeSessionRequest::setParties(const char *parties)
{
    if (parties)
        m_parties = parties;
}

} // namespace ztg
