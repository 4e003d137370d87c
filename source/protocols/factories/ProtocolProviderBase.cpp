/*
 * Takes both factories by value and moves them into const members, which no later call can reseat.
 */
#include "protocols/factories/ProtocolProviderBase.h"

namespace ztg {

ProtocolProviderBase::ProtocolProviderBase(Ref<RequestFactoryBase> requestFactory,
                                           Ref<ResponseReaderFactory> responseReaderFactory)
    : m_requestFactory(std::move(requestFactory)), m_responseReaderFactory(std::move(responseReaderFactory))
{
}

} // namespace ztg
