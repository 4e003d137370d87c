/*
 * Fetches one request id from the trading connection as a std::string, turning the expected
 * failures into nullopt plus an error text.
 */
#include "protocols/requests/RequestIds.h"

#include "protocols/factories/RequestFactoryTexts.h"
#include "transport/GenericException.h"

#include <memory>

namespace ztg {
namespace {

struct RequestIdReturn
{
    transport::IUserSession *connection;
    void operator()(char *id) const { connection->releaseRequestID(id); }
};

} // namespace

std::optional<std::string> takeRequestId(transport::IUserSession *connection, ErrorText &error)
{
    if (!connection) {
        error = texts::kNoTradingConnection;
        return std::nullopt;
    }
    // The deleter carries the connection, so an id goes back through releaseRequestID on every
    // return, an empty id included; unique_ptr skips the deleter for null.
    std::unique_ptr<char, RequestIdReturn> id(nullptr, RequestIdReturn{connection});
    try {
        id.reset(connection->createRequestID());
    } catch (const transport::GenericException &failure) {
        error = *failure.getMessage() ? failure.getMessage() : texts::kFailedToGetRequestId;
        return std::nullopt;
    }
    if (!id || !*id) {
        error = texts::kFailedToGetRequestId;
        return std::nullopt;
    }
    return std::string(id.get());
}

} // namespace ztg
