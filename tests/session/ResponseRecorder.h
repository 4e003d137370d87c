#pragma once
// A host's response listener that writes down what it hears, one line per call:
// "completed <id> <type> <text>", "failed <id> <text>", "updates <text>". An optional
// reaction runs inside every call. Any thread; waitFor is bounded.
#include "IZTGResponseListener.h"
#include "common/ThreadSafeAddRef.h"
#include "protocols/responses/Response.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {

class ResponseRecorder final : public TThreadSafeAddRefImpl<IZTGResponseListener>
{
public:
    void onRequestCompleted(const char *requestId, IZTGResponse *response) override
    {
        auto *own = dynamic_cast<Response *>(response);
        record("completed " + std::string(requestId) + " " + std::to_string(static_cast<int>(response->getType())) +
               " " + (own ? own->getData() : std::string("?")));
    }
    void onRequestFailed(const char *requestId, const char *error) override
    {
        record("failed " + std::string(requestId) + " " + error);
    }
    void onTablesUpdates(IZTGResponse *response) override
    {
        auto *own = dynamic_cast<Response *>(response);
        record("updates " + (own ? own->getData() : std::string("?")));
    }

    /// Runs inside every call, after it was written down.
    void react(std::function<void(const std::string &)> reaction)
    {
        std::lock_guard lock(m_mutex);
        m_reaction = std::move(reaction);
    }
    std::vector<std::string> heard()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }
    std::size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_heard.size();
    }
    /// Waits until at least count calls were heard (at most 20 s).
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_heard.size() >= count; });
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_heard.clear();
    }

private:
    void record(std::string line)
    {
        std::function<void(const std::string &)> reaction;
        {
            std::lock_guard lock(m_mutex);
            m_heard.push_back(line);
            reaction = m_reaction;
        }
        m_changed.notify_all();
        if (reaction)
            reaction(line);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_heard;                      // guarded by m_mutex
    std::function<void(const std::string &)> m_reaction; // guarded by m_mutex
};

} // namespace ztg::test
