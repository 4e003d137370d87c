#pragma once
// The per-login hub that the session builds once the trading connection is open: the
// login's user kind and its table manager. Only what the request factories read is here
// yet; the trade desk's own implementation (system properties, listeners, permission
// checker) derives from this.
//
// Ownership: reference counted; the session holds it for the login and hands it out
// with a reference added. getTablesManager takes a reference for the caller.
// Threads: any thread; the user kind never changes.
#include "IAddRef.h"
#include "IZTGSystemPropertiesReader.h"
#include "protocols/desk/ICommonTableManager.h"

namespace ztg {

class TradeDesk : public IAddRef
{
public:
    /// The login's ZTGUserKind value.
    virtual unsigned getUserKind() = 0;
    /// The table manager with a reference for the caller, or null.
    virtual ICommonTableManager *getTablesManager() = 0;
    /// Whether the "MARKET_OPEN" system property last said "Y"; false until the trade
    /// desk reads its properties.
    virtual bool isMarketOpen() { return false; }
    /// The login's system properties with a reference for the caller, or null.
    virtual IZTGSystemPropertiesReader *getSystemProperties() { return nullptr; }
};

} // namespace ztg
