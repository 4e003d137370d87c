#pragma once
// The per-login hub that the session builds once the trading connection is open: the
// login's user kind, its table manager, its system properties and its permission checker. What the protocols and
// the records read and write of it; the session's trade desk implements it.
//
// Ownership: reference counted; the session holds it for the login and hands it out
// with a reference added. getTablesManager, getSystemProperties and getPermissionChecker
// take a reference for the caller.
// Threads: any thread; the user kind never changes.
#include "IAddRef.h"
#include "IZTGPermissionChecker.h"
#include "IZTGSystemPropertiesReader.h"
#include "protocols/desk/ICommonTableManager.h"
#include "protocols/desk/SystemPropertiesStore.h"

namespace ztg {

class TradeDesk : public IAddRef
{
public:
    /// The login's ZTGUserKind value.
    virtual unsigned getUserKind() = 0;
    /// The table manager with a reference for the caller, or null.
    virtual ICommonTableManager *getTablesManager() = 0;
    /// The login's system properties with a reference for the caller, or null.
    virtual SystemPropertiesStore *getSystemProperties() { return nullptr; }
    /// The login's permission checker with a reference for the caller, or null.
    virtual IZTGPermissionChecker *getPermissionChecker() { return nullptr; }
    /// A pushed change of one property (a "PARAM" row); the transport's callback thread.
    virtual void onSystemPropertyChanged(const char * /*name*/, const char * /*value*/) {}
    /// Whether the "MARKET_OPEN" system property last said "Y"; false until the trade
    /// desk reads its properties.
    virtual bool isMarketOpen() { return false; }
    /// The permission checker's symbol-subscription flag ("RTMP_SYMBOL_SUBSCR_ENABLED");
    /// while it is false, permission kind 22 answers 0.
    virtual void setSymbolSubscriptionEnabled(bool) {}
};

} // namespace ztg
