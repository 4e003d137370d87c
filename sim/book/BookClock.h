#pragma once
// The time the book stamps on its rows: the real UTC time, or, for runs that must repeat
// exactly, a fixed start that moves one second per price tick. Texts are the server's
// all-digit form MMDDYYYYHHMMSS. Not thread-safe: the book's lock guards it.
#include <ctime>
#include <string>

namespace ztg::sim {

class BookClock
{
public:
    /// start: MMDDYYYYHHMMSS, or empty for the real clock. Throws std::invalid_argument
    /// for any other text.
    explicit BookClock(const std::string &start = "");

    std::string now() const;
    /// One second later (a fixed clock only).
    void advance();

private:
    bool m_fixed = false;
    std::time_t m_seconds = 0;
};

/// MMDDYYYYHHMMSS of seconds since the epoch, in UTC.
std::string digitTimestamp(std::time_t seconds);
/// MMDDYYYYHHMMSSmmm of now, in UTC.
std::string sendTimeStamp();

} // namespace ztg::sim
