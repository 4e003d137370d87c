#pragma once
// What every protocol provider holds: its request factory, its response-reader factory
// (one reference each, released by the destructor) and the text of an unchanged field,
// "!=" until the protocol's login-time answers say otherwise.
// Threads: the factories are fixed at construction; m_nonChangedValue changes only while
// the login-time answers are processed (the trade desk's set-up), before the pushed
// updates that read it are dispatched.
#include "common/Ref.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/factories/IProtocolProvider.h"
#include "protocols/factories/RequestFactoryBase.h"
#include "protocols/responses/ResponseReaderFactory.h"

#include <string>

namespace ztg {

class ProtocolProviderBase : public TThreadSafeAddRefImpl<IProtocolProvider>
{
public:
    RequestFactoryBase *getRequestFactory() override { return m_requestFactory.share(); }
    ResponseReaderFactory *getResponseReaderFactory() override { return m_responseReaderFactory.share(); }
    const char *getNonChangedValue() override { return m_nonChangedValue.c_str(); }

protected:
    ProtocolProviderBase(Ref<RequestFactoryBase> requestFactory, Ref<ResponseReaderFactory> responseReaderFactory);
    ~ProtocolProviderBase() override = default;

    /// The response-reader factory reads pushed updates with the same marker.
    void setNonChangedValue(std::string text)
    {
        if (m_responseReaderFactory)
            m_responseReaderFactory->setNonChangedValue(text);
        m_nonChangedValue = std::move(text);
    }

private:
    const Ref<RequestFactoryBase> m_requestFactory;
    const Ref<ResponseReaderFactory> m_responseReaderFactory;
    std::string m_nonChangedValue = "!=";
};

} // namespace ztg
