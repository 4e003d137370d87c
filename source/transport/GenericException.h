#pragma once
// The one exception the connection library throws: a failed operation (connection,
// authentication, open) with the text to show and a code (-1 unless the server gave one).
// Callers catch it at the boundary that reports the failure.
#include <exception>
#include <string>

namespace ztg::transport {

class GenericException : public std::exception
{
public:
    explicit GenericException(std::string message, int code = -1)
        : m_message(std::move(message)), m_code(code)
    {
    }

    /// The text of the failure; never null.
    const char *getMessage() const noexcept { return m_message.c_str(); }
    int getCode() const noexcept { return m_code; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
    int m_code;
};

} // namespace ztg::transport
