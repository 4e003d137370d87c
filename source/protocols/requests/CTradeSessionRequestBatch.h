#pragma once
// A QEL command with legs, as one MSGTYPE_ZELQREQUESTBATCH message that embeds one
// MSGTYPE_ZELQREQUEST message per child, in order, each marked ZELQCONTINUOUS_PACKET and
// the last ZELQCONTINUOUS_END. The batch carries the first child's command code; its own
// fields (from the base) are not sent. Holds one reference on each child and releases
// them when destroyed. Threads: see AFixObject.
#include "common/Ref.h"
#include "protocols/qel/CZQELTradeSessionRequest.h"

#include <vector>

namespace ztg {

class CTradeSessionRequestBatch : public CZQELTradeSessionRequest
{
public:
    int getType() const override { return TradeSessionRequestBatchClass; }
    bool isBatch() const override { return true; }

    /// Null for a null connection or when no child is a QEL request (nothing to send).
    /// Only QEL children are embedded; the first and last of those decide the command code
    /// and the END mark. Takes a new id for the batch and for each child that has none;
    /// GenericException from that or from a child's build passes on, freeing everything.
    OwnedFieldGroup build(transport::IUserSession *connection) override;

    /// Takes a reference on child and appends it; null is ignored.
    void addRequest(CTradeSessionRequest *child);
    int getRequestCount() const { return static_cast<int>(m_children.size()); }
    /// No new reference. Throws std::out_of_range ("invalid vector<T> subscript") for an
    /// index outside 0 .. count - 1.
    CTradeSessionRequest *getRequest(int index) const;

    void setBatchResponse(bool batchResponse) { m_batchResponse = batchResponse; }
    bool isBatchResponse() const { return m_batchResponse; }

private:
    std::vector<Ref<CTradeSessionRequest>> m_children;
    bool m_batchResponse = false;
};

} // namespace ztg
