#pragma once
// The typed connections: a connection that calls its receiver's member operation with
// the arguments of its event. Connection0 to Connection3 name the instances by arity.
#include "common/Ref.h"
#include "common/events/AbstractConnection.h"

namespace Cpp::Private::Events {

template <class... Args>
class Connection final : public AbstractConnection
{
public:
    /// A new connection (one reference, the caller's) that calls (receiver->*method) (args).
    template <class Receiver, class Method>
    static ztg::Ref<Connection> bind(Receiver *receiver, Method method)
    {
        return ztg::Ref<Connection>::adopt(
            new Connection(ConnectionTarget::of(receiver, method), &invoke<Receiver, Method>));
    }

    void call(Args... args) const { m_invoke(target(), args...); }

private:
    using Invoke = void (*)(const ConnectionTarget &, Args...);

    Connection(const ConnectionTarget &target, Invoke invoke) noexcept : AbstractConnection(target), m_invoke(invoke) {}

    template <class Receiver, class Method>
    static void invoke(const ConnectionTarget &target, Args... args)
    {
        (static_cast<Receiver *>(target.object)->*target.method<Method>())(args...);
    }

    const Invoke m_invoke;
};

using Connection0 = Connection<>;
template <class T>
using Connection1 = Connection<T>;
template <class T1, class T2>
using Connection2 = Connection<T1, T2>;
template <class T1, class T2, class T3>
using Connection3 = Connection<T1, T2, T3>;

} // namespace Cpp::Private::Events
