#pragma once
// The lines of a quotes script, which ztg-sim replays from a file or reads from its
// standard input as they come:
//   OFFER BID ASK   set the offer's prices ("1 1.08600 1.08615")
//   tick [N]        N steps (default 1) of the seeded walk
//   wait MS         pause MS milliseconds before the next line
// Blank lines and lines starting with '#' say nothing.
#include <optional>
#include <string>

namespace ztg::sim {

struct QuoteLine
{
    enum class Kind
    {
        Price,
        Tick,
        Wait
    };
    Kind kind = Kind::Price;
    std::string offerId;
    double bid = 0;
    double ask = 0;
    int count = 1; // ticks, or milliseconds to wait
};

/// The line's meaning; none for a line that says nothing, or none and error set for a
/// malformed one.
std::optional<QuoteLine> parseQuoteLine(const std::string &line, std::string &error);

} // namespace ztg::sim
