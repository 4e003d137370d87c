#pragma once
// What the simulated server received: every application message of every connection,
// with its type, request id, command code and fields in order (rendered as text), and the
// raw bytes of every connection (to check that no secret travelled).
// Any thread; m_mutex guards everything.
#include "transport/FieldGroup.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::sim {

struct SimLoggedMessage
{
    int connection = 0;
    std::string serverName;
    std::string sessionId;
    std::string type;
    std::string requestId;
    std::string commandCode;
    /// "tag=value" per field, in order; a list reads "tag=[{...},{...}]".
    std::vector<std::string> fields;
    std::shared_ptr<const transport::FieldGroup> message;
};

class SimMessageLog
{
public:
    void add(SimLoggedMessage entry);
    void addBytes(const uint8_t *data, size_t size);
    std::vector<SimLoggedMessage> messages() const;
    bool bytesContain(const std::string &bytes) const;
    void clear();

    /// The text form of one field group, as in SimLoggedMessage::fields.
    static std::vector<std::string> render(const transport::FieldGroup &group);

private:
    mutable std::mutex m_mutex;
    std::vector<SimLoggedMessage> m_messages;
    std::string m_bytes;
};

} // namespace ztg::sim
