#pragma once
// A pushed level-2 snapshot (type Level2MarketDataSnapshot), holding the received
// snapshot with one reference for its whole life. Ownership and threads: see Response.
#include "common/Ref.h"
#include "protocols/responses/CLevel2MarketDataSnapshot.h"
#include "protocols/responses/Response.h"

namespace ztg {

class Level2MarketDataSnapshotResponse final : public Response
{
public:
    /// snapshot: not null.
    explicit Level2MarketDataSnapshotResponse(Ref<CLevel2MarketDataSnapshot> snapshot)
        : Response(snapshot->requestId().c_str(), Level2MarketDataSnapshot, ""), m_snapshot(std::move(snapshot))
    {
    }

    const CLevel2MarketDataSnapshot &getSnapshot() const { return *m_snapshot; }

private:
    const Ref<CLevel2MarketDataSnapshot> m_snapshot;
};

} // namespace ztg
