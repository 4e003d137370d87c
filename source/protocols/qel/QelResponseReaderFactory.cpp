/*
 * Extracts the server time from a response's text and tells by session identifier which connection
 * a pushed update came over. getServerTime asks the chained factory first and reads the field
 * itself only when that one does not claim the response.
 */
#include "protocols/qel/QelResponseReaderFactory.h"

#include "common/DigitTimestamp.h"
#include "protocols/factories/ProtocolFactories.h"
#include "protocols/qel/QelTableUpdatesResponse.h"

#include <algorithm>
#include <string>

namespace ztg {
namespace {

/// The longest server-time field read.
constexpr std::size_t kMaxTimeField = 32;

} // namespace

bool QelResponseReaderFactory::getServerTime(IZTGResponse *response, double *serverTime)
{
    if (const Ref<ResponseReaderFactory> chained = getChained(); chained && chained->isServerTimeResponse(response))
        return chained->getServerTime(response, serverTime);
    // The host hands the response back: it may be of a class of the host's own.
    const auto *own = dynamic_cast<Response *>(response);
    if (!own || own->getData().empty())
        return false;
    const std::string &data = own->getData();
    const std::size_t separator = data.find(';');
    if (separator == std::string::npos)
        return false;
    // For "0;12345678;x" the separators are at 1 and 10, giving 8 characters; without a second ';'
    // the field runs to the end of the text.
    const std::size_t end = std::min(data.find(';', separator + 1), data.size());
    const std::string field = data.substr(separator + 1, std::min(end - separator - 1, kMaxTimeField));
    // A null serverTime still gets true, so a caller can merely ask whether the field exists.
    if (serverTime)
        *serverTime = parseDigitTimestamp(field.c_str());
    return true;
}

bool QelResponseReaderFactory::isServerTimeResponse(IZTGResponse *response)
{
    const auto *update = dynamic_cast<QelTableUpdatesResponse *>(response);
    return update && update->getSessionId() == m_sessionId;
}

Ref<ResponseReaderFactory> makeQelResponseReaderFactory(const char *sessionId)
{
    return makeRef<QelResponseReaderFactory>(sessionId);
}

} // namespace ztg
