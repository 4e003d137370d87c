#pragma once
// The host's listener of a session's table manager (IZTGSession::useTableManager). The
// session holds one reference on it from useTableManager until the login ends; the
// table manager's notifications come with the tables.
#include "IAddRef.h"

class ZTG_API IZTGTableManagerListener : public IAddRef
{
public:
    IZTGTableManagerListener(const IZTGTableManagerListener &);
    IZTGTableManagerListener(IZTGTableManagerListener &&);
    IZTGTableManagerListener &operator=(const IZTGTableManagerListener &);
    IZTGTableManagerListener &operator=(IZTGTableManagerListener &&);
    ~IZTGTableManagerListener() override;

protected:
    IZTGTableManagerListener();
};
