#pragma once
// asOwnResponse: the library's own response behind an IZTGResponse, or null for a
// response of a class of the host's (the host may hand any back). A pushed update, most
// of the traffic, is recognised by its exact type before the general cast.
#include "common/ExactTypeCast.h"
#include "protocols/qel/QelTableUpdatesResponse.h"

namespace ztg {

inline Response *asOwnResponse(IZTGResponse *response)
{
    return castExpecting<Response, QelTableUpdatesResponse>(response);
}

inline const Response *asOwnResponse(const IZTGResponse *response)
{
    return castExpecting<const Response, const QelTableUpdatesResponse>(response);
}

} // namespace ztg
