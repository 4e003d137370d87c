#pragma once
// The host's listener of a session's table manager (IZTGSession::useTableManager). The
// session holds one reference on it from useTableManager until the login ends; the
// manager calls onStatusChanged on the thread that changed a followed table's status.
#include "IAddRef.h"
#include "ZTGTypes.h"

class IZTGTableManager;

class ZTG_API IZTGTableManagerListener : public IAddRef
{
public:
    IZTGTableManagerListener(const IZTGTableManagerListener &);
    IZTGTableManagerListener(IZTGTableManagerListener &&);
    IZTGTableManagerListener &operator=(const IZTGTableManagerListener &);
    IZTGTableManagerListener &operator=(IZTGTableManagerListener &&);
    ~IZTGTableManagerListener() override;

    /// The manager's status changed (IZTGTableManager::getStatus); the default does nothing.
    virtual void onStatusChanged(ZTGTableManagerStatus status, IZTGTableManager *manager);

protected:
    IZTGTableManagerListener();
};
