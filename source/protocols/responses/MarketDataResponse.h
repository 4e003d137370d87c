#pragma once
// A received single quote (type MarketData), holding its snapshot record with one
// reference for its whole life. Ownership and threads: see Response.
#include "common/Ref.h"
#include "protocols/responses/CMarketDataSnapshot.h"
#include "protocols/responses/Response.h"

namespace ztg {

class MarketDataResponse final : public Response
{
public:
    /// snapshot: not null.
    MarketDataResponse(const char *requestId, Ref<CMarketDataSnapshot> snapshot)
        : Response(requestId, MarketData, ""), m_snapshot(std::move(snapshot))
    {
    }

    const CMarketDataSnapshot &getSnapshot() const { return *m_snapshot; }

private:
    const Ref<CMarketDataSnapshot> m_snapshot;
};

} // namespace ztg
