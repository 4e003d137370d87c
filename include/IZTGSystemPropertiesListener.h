#pragma once
// What a host subscribes (IZTGSession::subscribeSystemPropertiesListener) to hear of the
// server's changes to a system property.
//
// Threads: called on the transport's receiving thread, outside every lock of the
// library, so a listener may subscribe or unsubscribe listeners from inside the call.
// Ownership: the session holds one reference on each subscribed listener; the texts are
// valid only during the call. Callbacks must not throw.
#include "IAddRef.h"

class ZTG_API IZTGSystemPropertiesListener : public IAddRef
{
public:
    IZTGSystemPropertiesListener(const IZTGSystemPropertiesListener &);
    IZTGSystemPropertiesListener(IZTGSystemPropertiesListener &&);
    IZTGSystemPropertiesListener &operator=(const IZTGSystemPropertiesListener &);
    IZTGSystemPropertiesListener &operator=(IZTGSystemPropertiesListener &&);
    ~IZTGSystemPropertiesListener() override;

    /// The property name now has value.
    virtual void onPropertyChanged(const char *name, const char *value) = 0;

protected:
    IZTGSystemPropertiesListener();
};
