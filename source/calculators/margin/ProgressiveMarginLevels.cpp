#include "calculators/margin/ProgressiveMarginLevels.h"

#include "common/IntegerText.h"
#include "platform/CLocale.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace ztg {
namespace {

/// The "threshold:coefficient" pairs of a ladder text; a part that does not read is 0.
std::vector<std::pair<int, double>> ladderPairs(const std::string &ladder)
{
    std::vector<std::pair<int, double>> pairs;
    std::size_t start = 0;
    while (start < ladder.size()) {
        std::size_t end = ladder.find('|', start);
        if (end == std::string::npos)
            end = ladder.size();
        const std::string segment = ladder.substr(start, end - start);
        const std::size_t colon = segment.find(':');
        const std::optional<int32_t> threshold = leadingInt32(segment.substr(0, colon).c_str());
        const double coefficient =
            colon == std::string::npos ? 0.0 : platform::textToDouble(segment.substr(colon + 1).c_str());
        pairs.emplace_back(threshold.value_or(0), coefficient);
        start = end + 1;
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return pairs;
}

} // namespace

void ProgressiveMarginLevels::appendLevel(int threshold, double coefficient, double multiplier, bool inThousands)
{
    const int from = inThousands ? threshold / 1000 : threshold;
    if (!m_levels.empty())
        m_levels.back().to = from;
    const int first = from < std::numeric_limits<int>::max() ? from + 1 : from;
    m_levels.push_back({first, -1, coefficient * multiplier});
}

void ProgressiveMarginLevels::appendLadder(const std::string &ladder, double multiplier, bool inThousands)
{
    for (const auto &[threshold, coefficient] : ladderPairs(ladder))
        appendLevel(threshold, coefficient, multiplier, inThousands);
}

} // namespace ztg
