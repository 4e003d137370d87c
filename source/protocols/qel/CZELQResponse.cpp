/*
 * Keeps an answer's named parameters in a map that is searched by exact spelling, letter case
 * included.
 */
#include "protocols/qel/CZELQResponse.h"

namespace ztg {

const std::string &CZELQResponse::getParam(const char *name) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    if (!name)
        return kNone;
    const auto found = m_params.find(name);
    return found == m_params.end() ? kNone : found->second;
}

void CZELQResponse::setParam(const char *name, const char *value)
{
    if (name)
        m_params[name] = value ? value : "";
}

} // namespace ztg
