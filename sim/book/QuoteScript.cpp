/*
 * Splits a script line into words and turns them into one QuoteLine: the first word picks a tick,
 * a wait or, failing both, a price line. The helpers set error whenever they return none.
 */
#include "book/QuoteScript.h"

#include "book/WholeValue.h"

#include <sstream>
#include <vector>

namespace ztg::sim {

namespace {

constexpr int kMostTicks = 1000000;
constexpr int kLongestWaitMs = 3600000;

std::vector<std::string> wordsOf(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::optional<QuoteLine> countLine(QuoteLine::Kind kind, const std::vector<std::string> &words, int fallback,
                                   int most, std::string &error)
{
    if (words.size() > 2) {
        error = "too many words";
        return std::nullopt;
    }
    // A missing count takes the fallback and then passes the same range check: "tick" gives 1,
    // "tick 0" is refused, "wait 0" is accepted.
    const std::optional<int> count = words.size() == 2 ? parseWhole<int>(words[1]) : std::optional<int>(fallback);
    if (!count || *count < (kind == QuoteLine::Kind::Tick ? 1 : 0) || *count > most) {
        error = std::string("'")
                    .append(words[0])
                    .append("' takes a count from ")
                    .append(kind == QuoteLine::Kind::Tick ? "1" : "0")
                    .append(" to ")
                    .append(std::to_string(most));
        return std::nullopt;
    }
    QuoteLine parsed;
    parsed.kind = kind;
    parsed.count = *count;
    return parsed;
}

std::optional<QuoteLine> priceLine(const std::vector<std::string> &words, std::string &error)
{
    if (words.size() != 3) {
        error = "a price line is: OFFER BID ASK";
        return std::nullopt;
    }
    const std::optional<double> bid = parseWhole<double>(words[1]);
    const std::optional<double> ask = parseWhole<double>(words[2]);
    // Both prices are tested for presence first, since the comparisons read through the optionals.
    // Equal prices pass.
    if (!bid || !ask || *bid <= 0 || *ask < *bid) {
        error = "the prices must be numbers with 0 < BID <= ASK";
        return std::nullopt;
    }
    QuoteLine parsed;
    parsed.offerId = words[0];
    parsed.bid = *bid;
    parsed.ask = *ask;
    return parsed;
}

} // namespace

std::optional<QuoteLine> parseQuoteLine(const std::string &line, std::string &error)
{
    // Cleared first, so that none with an empty error means a blank or comment line and not a
    // malformed one.
    error.clear();
    const std::vector<std::string> words = wordsOf(line);
    // The test for no words must come first, as a blank line has no words[0].
    if (words.empty() || words[0][0] == '#')
        return std::nullopt;
    if (words[0] == "tick")
        return countLine(QuoteLine::Kind::Tick, words, 1, kMostTicks, error);
    // Caught here because countLine would otherwise accept a bare "wait" with its fallback of 0.
    if (words[0] == "wait" && words.size() == 1) {
        error = "'wait' takes a count of milliseconds";
        return std::nullopt;
    }
    if (words[0] == "wait")
        return countLine(QuoteLine::Kind::Wait, words, 0, kLongestWaitMs, error);
    return priceLine(words, error);
}

} // namespace ztg::sim
