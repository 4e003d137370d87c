#pragma once
// A request factory of the shared operations only (timeframes, mail, last error): every
// protocol operation answers null. The factory of a protocol without requests of its
// own, and the base of test factories. Ownership and threads: RequestFactoryBase.
#include "protocols/factories/RequestFactoryBase.h"

namespace ztg {

class NullRequestFactory : public RequestFactoryBase
{
public:
    using RequestFactoryBase::RequestFactoryBase;

    IZTGRequest *createMarketDataSnapshotRequest(const char *, IZTGTimeframe *, int) override { return nullptr; }
    void fillMarketDataSnapshotRequestTime(IZTGRequest *, DATE, DATE, bool, int) override {}
    IZTGRequest *createRefreshTableRequest(ZTGTableType) override { return nullptr; }
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGValueMap *createValueMap() override { return nullptr; }
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccounts(int, IAccountIdsIterator *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccount(int, const char *) override { return nullptr; }
    IZTGRequest *createCommandRequestByLogin(int, const char *) override { return nullptr; }
    IZTGRequest *createCommandRequest(int) override { return nullptr; }
};


} // namespace ztg
