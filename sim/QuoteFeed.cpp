/*
 * Reads bytes from the descriptor on its own thread, cuts them into lines and applies each parsed
 * line to the server before taking the next. The stop flag is checked between polls and between
 * lines, and it also ends a scripted wait early, so the destructor can join the thread without
 * waiting for the input to end.
 */
#include "QuoteFeed.h"

#include "SimServer.h"
#include "book/QuoteScript.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace ztg::sim {

namespace {
constexpr int kPollMs = 100;
constexpr std::size_t kLongestLine = 4096;
} // namespace

QuoteFeed::QuoteFeed(SimServer &server, int fd) : m_server(server), m_fd(fd), m_thread([this] { run(); }) {}

QuoteFeed::~QuoteFeed()
{
    {
        // Setting the flag under the mutex keeps the notification from falling between the
        // waiter's test of the flag and its sleep.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    // The join comes before the close, so the thread never polls or reads a closed descriptor.
    m_thread.join();
    if (m_fd != STDIN_FILENO)
        close(m_fd);
}

bool QuoteFeed::waitReadable()
{
    pollfd watched{m_fd, POLLIN, 0};
    while (!m_stopped)
        if (poll(&watched, 1, kPollMs) != 0)
            return !m_stopped;
    return false;
}

void QuoteFeed::run()
{
    std::string pending;
    int lineNumber = 0;
    char buffer[1024];
    while (waitReadable()) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            // The last line may come without a newline and is still handled.
            if (!pending.empty())
                handle(pending, ++lineNumber);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; !m_stopped && (end = pending.find('\n')) != std::string::npos;) {
            handle(pending.substr(0, end), ++lineNumber);
            pending.erase(0, end + 1);
        }
        // Complete lines are already removed here, so this measures only the unfinished one;
        // exceeding the bound ends the feed.
        if (pending.size() > kLongestLine) {
            std::fprintf(stderr, "ztg-sim: quotes line %d: longer than %zu bytes\n", lineNumber + 1, kLongestLine);
            return;
        }
    }
}

void QuoteFeed::handle(const std::string &line, int lineNumber)
{
    std::string error;
    if (const std::optional<QuoteLine> parsed = parseQuoteLine(line, error))
        apply(*parsed);
    else if (!error.empty())
        std::fprintf(stderr, "ztg-sim: quotes line %d: %s\n", lineNumber, error.c_str());
}

void QuoteFeed::apply(const QuoteLine &line)
{
    switch (line.kind) {
    case QuoteLine::Kind::Price:
        m_server.setOfferPrice(line.offerId, line.bid, line.ask);
        break;
    case QuoteLine::Kind::Tick:
        m_server.tickPrices(line.count);
        break;
    case QuoteLine::Kind::Wait: {
        std::unique_lock lock(m_mutex);
        m_stopping.wait_for(lock, std::chrono::milliseconds(line.count), [this] { return m_stopped.load(); });
        break;
    }
    }
}

} // namespace ztg::sim
