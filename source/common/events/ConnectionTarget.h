#pragma once
// What a connection calls: one receiver object and one of its member operations. Two
// connections with equal targets call the same thing; disconnect compares targets.
#include <cstring>

namespace Cpp::Private::Events {

struct ConnectionTarget
{
    void *object = nullptr;
    // The member-function pointer's bytes (16 under the Itanium ABI), zero-padded.
    alignas(void *) unsigned char operation[16] = {};

    template <class Receiver, class Method>
    static ConnectionTarget of(Receiver *receiver, Method method) noexcept
    {
        static_assert(sizeof(Method) <= sizeof(operation));
        ConnectionTarget target;
        target.object = const_cast<void *>(static_cast<const void *>(receiver));
        std::memcpy(target.operation, &method, sizeof method);
        return target;
    }

    template <class Method>
    Method method() const noexcept
    {
        Method method;
        std::memcpy(&method, operation, sizeof method);
        return method;
    }

    friend bool operator==(const ConnectionTarget &a, const ConnectionTarget &b) noexcept
    {
        return a.object == b.object && std::memcmp(a.operation, b.operation, sizeof a.operation) == 0;
    }
};

} // namespace Cpp::Private::Events
