#pragma once
// Feeds a running server the lines of a quotes script (book/QuoteScript.h) read from a
// file descriptor: a file replays at the pace its "wait" lines set, a pipe or terminal as
// its lines come. A malformed line is reported on stderr with its number and skipped.
// Threads: the feed reads on its own thread; the destructor stops and joins it.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace ztg::sim {

class SimServer;
struct QuoteLine;

class QuoteFeed
{
public:
    /// Reads fd (which the feed closes unless it is standard input) until its end.
    QuoteFeed(SimServer &server, int fd);
    ~QuoteFeed();
    QuoteFeed(const QuoteFeed &) = delete;
    QuoteFeed &operator=(const QuoteFeed &) = delete;

private:
    void run();
    /// False once stopped; waits up to the poll interval for fd to be readable.
    bool waitReadable();
    void handle(const std::string &line, int lineNumber);
    void apply(const QuoteLine &line);

    SimServer &m_server;
    const int m_fd;
    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    std::thread m_thread;
};

} // namespace ztg::sim
