/*
 * Keeps its own copies of the texts it is given, so a descriptor and its copy() share no storage
 * and the caller's pointers need not outlive the call.
 */
#include "transport/TradingSessionDesc.h"

namespace ztg::transport {
namespace {
// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string textOf(const char *text) { return text ? text : ""; }
} // namespace

TradingSessionDesc::TradingSessionDesc(const char *id, const char *subId, const char *name,
                                       const char *desc, bool pinRequired)
    : m_id(textOf(id)), m_subId(textOf(subId)), m_name(textOf(name)), m_desc(textOf(desc)),
      m_pinRequired(pinRequired)
{
}

Ref<TradingSessionDesc> TradingSessionDesc::copy() const
{
    return makeRef<TradingSessionDesc>(m_id.c_str(), m_subId.c_str(), m_name.c_str(),
                                       m_desc.c_str(), m_pinRequired);
}

void TradingSessionDesc::setSubID(const char *subId) { m_subId = textOf(subId); }

} // namespace ztg::transport
