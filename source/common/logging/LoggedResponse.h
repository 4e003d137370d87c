#pragma once
// What the response log reads of the library's own responses besides IZTGResponse: the
// code of the command answered and the text of a price-history answer. Response classes
// implement it; the log finds it with a cast. Read-only, from any thread.
#include <cstdint>
#include <string>

namespace ztg {

class LoggedResponse
{
public:
    /// The code of the command answered, into code; false when the response answers none.
    virtual bool logCommandCode(uint32_t &code) const { return false; }
    /// The server's text of a price-history answer; null for any other response.
    virtual const std::string *logSnapshotText() const { return nullptr; }

protected:
    virtual ~LoggedResponse() = default;
};

} // namespace ztg
