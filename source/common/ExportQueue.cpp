/*
 * Bounded first-in, first-out line buffer in which every operation holds the one mutex for its
 * whole run.
 */
#include "common/ExportQueue.h"

namespace ztg {

void ExportQueue::push(std::string line)
{
    std::lock_guard lock(m_mutex);
    if (m_lines.size() >= kCapacity) {
        // Makes room before the append: 10000 lines become 9999, then 10000 again, so the size
        // never passes kCapacity.
        m_lines.pop_front();
        ++m_dropped;
    }
    m_lines.push_back(std::move(line));
}

std::string ExportQueue::pop()
{
    std::lock_guard lock(m_mutex);
    if (m_lines.empty())
        return {};
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

std::size_t ExportQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

uint64_t ExportQueue::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

ExportQueue &exportQueue()
{
    static ExportQueue queue;
    return queue;
}

} // namespace ztg
