#include "session/SideLoginsStartJob.h"

namespace ztg {

SideLoginsStartJob::SideLoginsStartJob(std::function<void()> start, std::function<void()> onEnd)
    : m_start(std::move(start)), m_onEnd(std::move(onEnd))
{
}

SideLoginsStartJob::~SideLoginsStartJob() { join(); }

int SideLoginsStartJob::run()
{
    // The end callback may drop the communicator's pointer to us: this one keeps us.
    const std::shared_ptr<SideLoginsStartJob> self = shared_from_this();
    const std::function<void()> start = std::move(m_start);
    const std::function<void()> end = std::move(m_onEnd);
    if (start)
        start();
    if (end)
        end();
    return 0;
}

} // namespace ztg
