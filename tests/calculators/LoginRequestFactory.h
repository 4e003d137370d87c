/*
 * A test double in which one method builds a numbered CommandRequest, while the others answer
 * null, an empty error text or do nothing. Code under test that asks for another kind of request
 * therefore gets nothing to send. The counter is the only state, so a request's id depends on how
 * many requests the same factory made before it.
 */
#pragma once
// A request factory that makes only per-login commands ("P<n>", with the LoginID
// parameter), as the rollover markups ask for them.
#include "IZTGRequestFactory.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/requests/CommandRequest.h"

#include <atomic>
#include <string>

namespace ztg::testing {

class LoginRequestFactory final : public TThreadSafeAddRefImpl<IZTGInternalDealerRequestFactory>
{
public:
    IZTGTimeframeCollection *getTimeFrameCollection() override { return nullptr; }
    IZTGRequest *createMarketDataSnapshotRequest(const char *, IZTGTimeframe *, int) override { return nullptr; }
    void fillMarketDataSnapshotRequestTime(IZTGRequest *, DATE, DATE, bool, int) override {}
    IZTGRequest *createSendMailRequest(IZTGMessageTableRow *) override { return nullptr; }
    IZTGRequest *createRefreshTableRequest(ZTGTableType) override { return nullptr; }
    IZTGRequest *createRefreshTableRequestByAccount(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGValueMap *createValueMap() override { return nullptr; }
    const char *getLastError() override { return ""; }
    IZTGRequest *createRefreshTableRequestByLogin(ZTGTableType, const char *) override { return nullptr; }
    IZTGRequest *createDealerOrderRequest(IZTGValueMap *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccounts(int, IAccountIdsIterator *) override { return nullptr; }
    IZTGRequest *createCommandRequestByAccount(int, const char *) override { return nullptr; }
    IZTGRequest *createCommandRequestByLogin(int commandCode, const char *login) override
    {
        // The counter is raised before it is read, so a new factory starts at P1 and goes on to
        // P2; the atomic step keeps ids distinct when threads share the factory.
        const std::string id = std::string("P").append(std::to_string(++m_next));
        auto request = makeRef<CommandRequest>(id.c_str(), commandCode);
        request->setParam("LoginID", login);
        // The reference passes to the caller here; without detach the local Ref would drop it on
        // return.
        return request.detach();
    }

private:
    std::atomic<int> m_next{0};
};

} // namespace ztg::testing
