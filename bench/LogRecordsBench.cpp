// The response record beside log4cplus alone: 100,000 answers to command 117 written by
// logResponse, and the same record text written 100,000 times with LOG4CPLUS_INFO on the
// same logger ("responseLogger") and the same file appender, interleaved in every
// iteration. Counters: ns per record of each and their ratio; goal: ratio <= 1.5.
#include "common/Logging.h"
#include "common/Ref.h"
#include "common/logging/LogLayouts.h"
#include "protocols/responses/CommandResponseImpl.h"

#include <benchmark/benchmark.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRecords = 100000;
// The values mirror the answer built in the benchmark (command 117, request "9",
// GetLastOrderUpdate), so change both together. The text ends in its own newline because the %m
// pattern adds none.
constexpr const char *kRecordText = "Receive valid response:\n{\n     commandID = 117\n     requestID = 9\n"
                                    "     responseType = GetLastOrderUpdate\n}\n";

// Logging set up in a folder of its own, the records going to a file there.
class LoggingFolder
{
public:
    LoggingFolder()
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array rather than a
        // pointer to a literal.
        char pattern[] = "/tmp/ztg-bench-logs-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        m_folder = pattern;
        m_previous = std::filesystem::current_path();
        // records.log is a relative name, so the move into the new folder comes before logging is
        // set up.
        std::filesystem::current_path(m_folder);
        // The temporary stream closes at the end of this statement, so the properties are on disk
        // before initLogging runs.
        std::ofstream(ztg::kLoggingPropertiesFile) << "log4cplus.rootLogger=INFO, File\n"
                                                      "log4cplus.appender.File=log4cplus::FileAppender\n"
                                                      "log4cplus.appender.File.File=records.log\n"
                                                      "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
                                                      "log4cplus.appender.File.layout.ConversionPattern=%m\n"
                                                      "log4cplus.disableOverride=true\n";
        ztg::initLogging();
    }
    ~LoggingFolder()
    {
        // Logging is torn down before its folder is deleted, and the working directory is restored
        // first so the process isn't left in a removed one.
        ztg::deleteLoggers();
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

// Reads the clock only around the whole loop, so its cost is spread over all the records: 0.2 s
// for 100,000 calls gives 2,000 ns.
template <class Write>
double nanosecondsPerRecord(Write &&write)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRecords; ++i)
        write();
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kRecords;
}

void ResponseRecordBesideLog4cplus(benchmark::State &state)
{
    // Declared first, so it is destroyed last, after the answer and the logger handle.
    const LoggingFolder logging;
    const ztg::Ref<ztg::CommandResponseImpl> answer =
        ztg::makeRef<ztg::CommandResponseImpl>("9", GetLastOrderUpdate, "", 117);
    const log4cplus::Logger logger = log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("responseLogger"));
    const std::string text = kRecordText;
    double library = 0;
    double alone = 0;
    for (auto _ : state) {
        library += nanosecondsPerRecord([&] { ztg::logResponse(answer.get(), nullptr, "9", ""); });
        alone += nanosecondsPerRecord([&] { LOG4CPLUS_INFO(logger, text); });
    }
    // Both sums hold one average per iteration. Over 5 iterations, sums of 6,000 and 5,000 give
    // 1,200 ns and 1,000 ns; the ratio, 1.2, needs no division by the count.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["logResponse_ns"] = library / iterations;
    state.counters["log4cplus_ns"] = alone / iterations;
    state.counters["ratio"] = library / alone;
    // A missed goal shows only as 0 here; the run doesn't fail.
    state.counters["goal_met"] = library / alone <= 1.5 ? 1 : 0;
}
// The fixed count means 500,000 calls for each side.
BENCHMARK(ResponseRecordBesideLog4cplus)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
