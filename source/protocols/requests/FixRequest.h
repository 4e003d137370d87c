#pragma once
// A request that carries a ready message object, sent unchanged (price histories, for
// instance). Holds one reference on the message from construction to destruction.
// Immutable after construction: any thread may read it.
#include "common/Ref.h"
#include "protocols/requests/AFixObject.h"
#include "protocols/requests/BaseRequest.h"

namespace ztg {

class FixRequest : public BaseRequest
{
public:
    /// Copies the id (null gives "") and takes a reference on message.
    FixRequest(const char *requestID, AFixObject *message);

    /// The message with a reference for the caller; null when none was given.
    AFixObject *getMessage() const { return m_message.share(); }

    RequestKind kind() const override { return RequestKind::CarriedMessage; }
    /// A carried message is a price-history request: its answer is a snapshot.
    ZTGResponseType responseType() const override { return MarketDataSnapshot; }

protected:
    ~FixRequest() override = default;

private:
    const Ref<AFixObject> m_message;
};

/// The request behind request that carries a ready message, or null.
FixRequest *asCarried(IZTGRequest *request);

} // namespace ztg
