#pragma once
// The trading sessions offered at one login, in the server's order. Immutable once
// filled; reference counted (one reference for the creator); holds one reference on each
// descriptor and releases them when destroyed.
#include "IZTGSessionDescriptor.h"
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "transport/TradingSessionDesc.h"

#include <vector>

namespace ztg {

class CZTGSessionDescriptorCollection final : public IZTGSessionDescriptorCollection, public CThreadSafeAddRefImpl
{
public:
    CZTGSessionDescriptorCollection() = default;

    ZTG_FORWARD_ADDREF

    int size() override { return static_cast<int>(m_descriptors.size()); }
    /// With a reference for the caller; null outside 0 to size() - 1.
    IZTGSessionDescriptor *get(int index) override;

    /// Only while the collection is being filled, before it is shared.
    void add(IZTGSessionDescriptor *descriptor);

private:
    std::vector<Ref<IZTGSessionDescriptor>> m_descriptors;
};

/// The host's view of the transport's null-terminated list (a null list is empty): one
/// descriptor per entry with the entry's sub id as id. One reference for the caller.
Ref<CZTGSessionDescriptorCollection> fillSessionDescriptors(transport::TradingSessionDesc *const *list);

} // namespace ztg
