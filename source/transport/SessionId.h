#pragma once
// The session id a connection's messages carry: one immutable text shared by reference,
// so that every group of a decoded message holds it in one word. Copies share the text
// (an atomic count: copies may go to other threads); an empty id reads as "".
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"

#include <string>
#include <string_view>

namespace ztg::transport {

class SessionId
{
public:
    SessionId() = default;
    explicit SessionId(std::string_view text) : m_shared(makeRef<Shared>(text)) {}

    const char *c_str() const { return m_shared ? m_shared->text.c_str() : ""; }
    std::string_view view() const { return c_str(); }

    friend bool operator==(const SessionId &a, const SessionId &b) { return a.view() == b.view(); }

private:
    struct Shared final : CThreadSafeAddRefImpl
    {
        explicit Shared(std::string_view t) : text(t) {}
        int addRef() { return addRefImpl(); }
        int release() { return releaseImpl(); }

        const std::string text;
    };

    Ref<Shared> m_shared;
};

static_assert(sizeof(SessionId) == sizeof(void *));

} // namespace ztg::transport
