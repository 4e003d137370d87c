#include "session/InitResponseListener.h"

#include "protocols/responses/CommandResponseImpl.h"

namespace ztg {
namespace {
constexpr int kSystemPropertiesCode = 3;
}

void InitResponseListener::onRequestCompleted(const char *, IZTGResponse *response)
{
    // Only command answers carry the code that says which initial request they answer.
    const auto *command = dynamic_cast<CommandResponseImpl *>(response);
    platform::MutexGuard guard(m_mutex);
    if (m_target && command)
        m_target->onInitialResponse(static_cast<int>(command->getCommandCode()), command->getData().c_str());
}

void InitResponseListener::onRequestFailed(const char *requestId, const char *error)
{
    platform::MutexGuard guard(m_mutex);
    if (m_target)
        m_target->onInitialRequestFailed(requestId, error);
}

void InitResponseListener::onTablesUpdates(IZTGResponse *response)
{
    // A pushed configuration document is the system properties of XML protocols; the
    // response's class is whatever the push gave.
    const auto *pushed = dynamic_cast<Response *>(response);
    platform::MutexGuard guard(m_mutex);
    if (m_target && pushed && pushed->getData().find("SysConfigMsg") != std::string::npos)
        m_target->onInitialResponse(kSystemPropertiesCode, pushed->getData().c_str());
}

void InitResponseListener::detach()
{
    platform::MutexGuard guard(m_mutex);
    m_target = nullptr;
}

} // namespace ztg
