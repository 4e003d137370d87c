#pragma once
// One status report, as the status thread hands it to the listeners.
#include "transport/ISessionStatus.h"

#include <string>

namespace ztg::transport {

class SessionStatusReport final : public ISessionStatus
{
public:
    SessionStatusReport(int statusCode, int messageCode, std::string text)
        : m_statusCode(statusCode), m_messageCode(messageCode), m_text(std::move(text))
    {
    }

    int getStatusCode() const override { return m_statusCode; }
    int getMessageCode() const override { return m_messageCode; }
    const char *getText() const override { return m_text.c_str(); }

private:
    int m_statusCode;
    int m_messageCode;
    std::string m_text;
};

} // namespace ztg::transport
