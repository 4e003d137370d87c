#include "platform/AutoResetEvent.h"
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace ztg::platform {
namespace {

class Job : public Thread
{
public:
    ~Job() override { join(); }
    std::atomic<int> runs{0};
    std::atomic<bool> sawItselfCurrent{false};
    std::atomic<bool> selfJoinReturned{false};

protected:
    int run() override
    {
        ++runs;
        sawItselfCurrent = getHandle().isCurrentThread();
        join(); // a thread cannot wait for itself: returns at once
        selfJoinReturned = true;
        return 0;
    }
};

TEST(ThreadConcurrency, RunsOnceOnItsOwnThreadAndIsJoined)
{
    Job job;
    EXPECT_FALSE(job.getHandle().isCurrentThread()) << "an empty handle names no thread";
    job.join(); // not started: returns at once
    ASSERT_TRUE(job.start());
    EXPECT_FALSE(job.start());
    job.join();
    EXPECT_EQ(job.runs, 1);
    EXPECT_TRUE(job.sawItselfCurrent);
    EXPECT_TRUE(job.selfJoinReturned);
    EXPECT_FALSE(job.getHandle().isCurrentThread());
    EXPECT_TRUE(ThreadHandle::current().isCurrentThread());
}

// A job that drops its last owner on its own thread, as finished jobs do.
class SelfEndingJob : public Thread
{
public:
    explicit SelfEndingJob(AutoResetEvent &ended) : m_ended(ended) {}
    std::shared_ptr<SelfEndingJob> self;

protected:
    int run() override
    {
        AutoResetEvent &ended = m_ended;
        self.reset(); // destroys this job on its own thread
        ended.set();
        return 0;
    }

private:
    AutoResetEvent &m_ended;
};

TEST(ThreadConcurrency, AJobMayBeDestroyedOnItsOwnThread)
{
    AutoResetEvent ended;
    auto job = std::make_shared<SelfEndingJob>(ended);
    job->self = job;
    ASSERT_TRUE(job->start());
    job.reset();
    ended.wait();
}

// A job that waits for go, then tells that it ended. Its events outlive every test: a
// detached thread may still be inside set() when the test ends.
class WaitingJob : public Thread
{
public:
    WaitingJob(AutoResetEvent &go, AutoResetEvent &ended) : m_go(go), m_ended(ended) {}
    ~WaitingJob() override { join(); }

protected:
    int run() override
    {
        m_go.wait();
        m_ended.set();
        return 0;
    }

private:
    AutoResetEvent &m_go;
    AutoResetEvent &m_ended;
};

TEST(ThreadConcurrency, DetachAllLeavesNoThreadUnjoinedWhetherRunningOrEnded)
{
    static AutoResetEvent goEnded, endedEnded, goRunning, endedRunning;
    WaitingJob ended(goEnded, endedEnded);
    ASSERT_TRUE(ended.start());
    goEnded.set();
    endedEnded.wait(); // run() has returned; nobody joined the thread
    auto running = std::make_unique<WaitingJob>(goRunning, endedRunning);
    ASSERT_TRUE(running->start());

    Thread::detachAll();
    running->join(); // detached: returns while run() still waits
    EXPECT_FALSE(endedRunning.waitFor(std::chrono::milliseconds(0)));
    goRunning.set();
    endedRunning.wait();
    running.reset();
    WaitingJob later(goEnded, endedEnded);
    ASSERT_TRUE(later.start());
    goEnded.set();
    later.join(); // a thread started after detachAll is joined as ever
    EXPECT_TRUE(endedEnded.waitFor(std::chrono::milliseconds(0)));
}

} // namespace
} // namespace ztg::platform
