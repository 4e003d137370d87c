#pragma once
// The library's IZTGResponse: the id of the request answered ("" for a push), the
// response type and the server's text (a QEL result set or a command's result). The
// subclasses add what their readers need; the readers find them by dynamic_cast.
// Born with one reference, owned by its creator; destroyed by the release that reaches
// 0. Immutable while anyone but its creator holds it: any thread may read it. A push's
// response is refilled for the next push only by its sole holder (UpdateResponseRecycler).
#include "IZTGResponse.h"
#include "common/ThreadSafeAddRef.h"
#include "common/logging/LoggedResponse.h"

#include <string>

namespace ztg {

/// The type of a command's answer when its code has none.
inline constexpr ZTGResponseType kResponseTypeUnknown = static_cast<ZTGResponseType>(-1);

class Response : public IZTGResponse, public CThreadSafeAddRefImpl, public LoggedResponse
{
public:
    /// Null texts give "".
    Response(const char *requestId, ZTGResponseType type, const char *data);

    ZTG_FORWARD_ADDREF

    ZTGResponseType getType() override { return m_type; }
    const char *getRequestID() override { return m_requestId.c_str(); }

    /// The server's text; "" when none.
    const std::string &getData() const { return m_data; }

protected:
    ~Response() override = default;
    /// For the sole holder only: the text of the next push, in the text's own block.
    void replaceData(const char *data) { m_data.assign(data ? data : ""); }

private:
    const std::string m_requestId;
    const ZTGResponseType m_type;
    std::string m_data;
};

} // namespace ztg
