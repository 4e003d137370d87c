#pragma once
// Offered by response listeners that wait for answers of the trading connection (the
// table refresh listeners): when that connection closes, the message listener tells them
// that no answer will come, and they unsubscribe and let go of themselves.
// Called on the thread that closes the connection, outside the listener list's lock.
namespace ztg {

class IEndListenCallback
{
public:
    virtual void endListen() = 0;

protected:
    ~IEndListenCallback() = default;
};

} // namespace ztg
