/*
 * Turns the transport's list of trading sessions into reference-counted descriptors, which callers
 * then fetch by position.
 */
#include "session/CZTGSessionDescriptorCollection.h"

#include "session/CZTGSessionDescriptor.h"

namespace ztg {

IZTGSessionDescriptor *CZTGSessionDescriptorCollection::get(int index)
{
    // The negative test must come before the cast, which would turn -1 into a huge position; with
    // two entries, 0 and 1 pass and 2 gives null.
    if (index < 0 || index >= size())
        return nullptr;
    return m_descriptors[static_cast<std::size_t>(index)].share();
}

void CZTGSessionDescriptorCollection::add(IZTGSessionDescriptor *descriptor)
{
    m_descriptors.push_back(Ref<IZTGSessionDescriptor>::share(descriptor));
}

Ref<CZTGSessionDescriptorCollection> fillSessionDescriptors(transport::TradingSessionDesc *const *list)
{
    auto collection = makeRef<CZTGSessionDescriptorCollection>();
    for (; list && *list; ++list) {
        const transport::TradingSessionDesc &desc = **list;
        auto descriptor = makeRef<CZTGSessionDescriptor>(desc.getSubID(), desc.getName(), desc.getDesc(),
                                                         desc.pinRequired());
        // The collection takes its own reference here, so the descriptor outlives the local one
        // dropped at the end of each pass.
        collection->add(descriptor.get());
    }
    return collection;
}

} // namespace ztg
