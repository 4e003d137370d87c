#pragma once
// The option text of IUserSession::open: ';'-separated "name=value" items. Known names:
// EXTRA (comma-separated command codes), PIN, SID and TokenKeyRequired ("true" or not);
// others are kept for the server as they are. Empty items are skipped.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ztg::transport {

struct OpenOptions
{
    std::vector<std::string> extraCodes;
    std::optional<std::string> pin;
    std::optional<std::string> sessionId;
    bool tokenKeyRequired = false;
    std::vector<std::pair<std::string, std::string>> others;

    static OpenOptions parse(const char *text);

    OpenOptions() = default;
    OpenOptions(const OpenOptions &) = default;
    OpenOptions &operator=(const OpenOptions &) = default;
    OpenOptions(OpenOptions &&) = default;
    OpenOptions &operator=(OpenOptions &&) = default;
    /// Wipes the PIN of every copy.
    ~OpenOptions();
};

} // namespace ztg::transport
