#pragma once
// Cpp::Event<Args...>: a typed signal of zero to three arguments. connect binds one
// member operation of one receiver object; fire calls every connected operation with the
// arguments, in connection order, on the firing thread, under the event's lock.
//
// The lock (the constructing thread's EventLock, re-entrant) is held for the whole fire,
// so an operation may connect, disconnect and fire on its own thread, but must not wait
// for another thread that needs the lock. A connection made during a fire is called from
// the next fire on; one unlinked during a fire is not called again. An exception from an
// operation ends the fire (later connections are not called) and reaches the firer; the
// event's connections stay as they were.
//
// The event never touches the receiver's reference count: whoever connects a host
// listener holds a reference on it until it has disconnected it.
#include "common/Ref.h"
#include "common/events/Connection.h"
#include "common/events/ConnectionList.h"

#include <mutex>

namespace Cpp {

template <class... Args>
class Event : public Private::Events::ConnectionList
{
public:
    using ConnectionType = Private::Events::Connection<Args...>;

    /// Connects (receiver->*method) to this event, with receiverList as the receiver side
    /// (destroying either list disconnects it).
    template <class Receiver, class Method>
    void connect(Private::Events::ConnectionList &receiverList, Receiver *receiver, Method method)
    {
        const ztg::Ref<ConnectionType> connection = ConnectionType::bind(receiver, method);
        ConnectionList::connect(*this, receiverList, *connection);
    }

    /// Calls every connection. Allocates nothing: the array is moved aside and back; an
    /// event without connections returns at once.
    void fire(Args... args)
    {
        if (!hasConnections())
            return;
        const ztg::Ref<ztg::EventLock> held = ztg::Ref<ztg::EventLock>::share(&lock());
        std::lock_guard guard(*held);
        const FireScope scope(*this);
        const Array &walked = scope.walked();
        for (std::size_t i = 0; i < walked.size(); ++i) {
            const Private::Events::AbstractConnection *connection = walked[i];
            if (connection->m_sender != this)
                continue; // unlinked during this fire, kept alive until it ends
            static_cast<const ConnectionType *>(connection)->call(args...);
        }
    }
};

} // namespace Cpp
