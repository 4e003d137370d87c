#pragma once
// The summary of a benchmark that interleaves our runs with a competitor's, in rounds,
// since this machine's speed drifts. Runs are named "<load>/<side>/...", side "ztg" or
// the competitor's; per load and thread count the summary gives the median throughput of
// each side, their ratio ztg / other and the range of that ratio over the rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

class ComparisonReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // With --benchmark_repetitions the mean, median, spread and cv rows come too:
            // only the repetitions themselves are rounds.
            if (run.run_type == Run::RT_Aggregate)
                continue;
            const auto items = run.counters.find("items_per_second");
            if (items == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            const bool ours = name.find("/ztg/") != std::string::npos;
            Sides &sides = m_results[{name.substr(0, name.find('/')), static_cast<int>(run.threads)}];
            (ours ? sides.ztg : sides.other).push_back(static_cast<double>(items->second));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary(const char *competitor) const
    {
        std::printf("\n%-12s %7s %14s %14s %8s %16s\n", "load", "threads", "ztg items/s", competitor, "ztg/other",
                    "ratio range");
        for (const auto &[key, sides] : m_results) {
            if (sides.ztg.empty() || sides.other.empty())
                continue;
            const auto [lowOurs, highOurs] = std::minmax_element(sides.ztg.begin(), sides.ztg.end());
            const auto [lowOther, highOther] = std::minmax_element(sides.other.begin(), sides.other.end());
            const double ours = median(sides.ztg), other = median(sides.other);
            std::printf("%-12s %7d %14.0f %14.0f %8.2f %7.2f .. %5.2f\n", std::get<0>(key).c_str(), std::get<1>(key),
                        ours, other, ours / other, *lowOurs / *highOther, *highOurs / *lowOther);
        }
    }

private:
    struct Sides
    {
        std::vector<double> ztg, other;
    };

    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::tuple<std::string, int>, Sides> m_results;
};
