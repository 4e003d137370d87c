#pragma once
// What the request log reads of the library's own requests. Request classes implement it
// beside IZTGRequest; the log finds it with a cast, so a host's own request class (which
// does not implement it) is not logged. Read-only, from any thread, like the request.
#include <cstddef>
#include <cstdint>

namespace ztg {

class LoggedRequest
{
public:
    /// The record a request gets: a command (with its code, parameters and children), a
    /// carried message (its id only), or none.
    enum class Layout
    {
        None,
        Command,
        Carried
    };

    struct Parameter
    {
        const char *name;
        const char *value;
    };

    virtual Layout logLayout() const = 0;
    virtual uint32_t logCommandCode() const { return 0; }
    virtual std::size_t logParameterCount() const { return 0; }
    /// The parameter at index (0 to logParameterCount() - 1), in the request's order;
    /// valid while the request lives.
    virtual Parameter logParameter(std::size_t) const { return {"", ""}; }

protected:
    virtual ~LoggedRequest() = default;
};

} // namespace ztg
