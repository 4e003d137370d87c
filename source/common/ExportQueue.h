#pragma once
// The export queue: diagnostic lines that the library writes while the host has switched
// export on, taken one at a time by the host (ZTGLogger::popExport).
//
// First in, first out, at most kCapacity lines: a push onto a full queue drops the oldest
// line and counts it. One plain mutex guards the lines and the count; any thread may push
// and pop, and lines from several threads enter whole, in the order they took the mutex.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace ztg {

class ExportQueue
{
public:
    static constexpr std::size_t kCapacity = 10000;

    void push(std::string line);
    /// The oldest line, taken off the queue; "" when the queue is empty.
    std::string pop();
    std::size_t size() const;
    /// Lines dropped so far because the queue was full.
    uint64_t dropped() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines; // guarded by m_mutex
    uint64_t m_dropped = 0;          // guarded by m_mutex
};

/// The process-wide queue behind logExport and ZTGLogger.
ExportQueue &exportQueue();

} // namespace ztg
