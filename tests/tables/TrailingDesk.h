#pragma once
// A login's session and trade desk as the orders processor asks them: whether the market
// is open, and the permission checker's trailing mode.
#include "calculators/permissions/PermissionChecker.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/desk/TableSession.h"

#include <atomic>

namespace ztg::testing {

// The login's trade desk as the orders processor asks it: market open and trailing mode.
class TrailingDesk final : public TThreadSafeAddRefImpl<TradeDesk>
{
public:
    unsigned getUserKind() override { return UserTrader; }
    ICommonTableManager *getTablesManager() override { return nullptr; }
    IZTGPermissionChecker *getPermissionChecker() override { return checker.share(); }
    bool isMarketOpen() override { return marketOpen.load(); }

    std::atomic<bool> marketOpen{true};
    Ref<PermissionChecker> checker = makeRef<PermissionChecker>(Ref<IZTGSystemPropertiesReader>{}, UserTrader);
};

class DeskSession final : public TableSession
{
public:
    void sendInternalRequest(IZTGRequest *) override {}
    void subscribeResponse(IZTGResponseListener *) override {}
    void unsubscribeResponse(IZTGResponseListener *) override {}
    ZTGSessionStatus getSessionStatus() override { return Connected; }
    DATE getServerTime() override { return 0; }
    const char *getUserName() override { return "user"; }
    int getClosedHistorySize() override { return -1; }
    TradeDesk *getTradeDesk() override { return desk.share(); }

    Ref<TrailingDesk> desk = makeRef<TrailingDesk>();
};

} // namespace ztg::testing
