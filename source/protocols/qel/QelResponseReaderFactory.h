#pragma once
// The response-reader factory of a QEL login (or of a price-feed connection that speaks
// QEL behind another protocol): the server time that a pushed update carries, and
// whether a push came over this factory's connection; its readers read nothing.
// Ownership and threads: see ResponseReaderFactory; the fields here are fixed at
// construction.
#include "protocols/responses/NullResponseReaderFactory.h"

#include <string>

namespace ztg {

class QelResponseReaderFactory final : public NullResponseReaderFactory
{
public:
    /// sessionId: the identifier of this factory's connection (null gives "").
    explicit QelResponseReaderFactory(const char *sessionId) : m_sessionId(sessionId ? sessionId : "") {}

    /// A push of the chained factory's connection is read by that factory. Otherwise the
    /// second field of the first row (the header's server time, at most 32 characters,
    /// all digits, else 0.0) of any of the library's responses: false for another
    /// response, an empty text or one without ';'.
    bool getServerTime(IZTGResponse *response, double *serverTime) override;
    /// True for a pushed QEL update that came over this factory's connection.
    bool isServerTimeResponse(IZTGResponse *response) override;

    const std::string &getSessionId() const { return m_sessionId; }

private:
    const std::string m_sessionId;
};

} // namespace ztg
