// Threads that keep logging while the loggers are freed (a host ending the process while
// a login's thread still logs): each record is written whole before its logger goes, and
// after that the writers find no logger.
#include "LoggingFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace ztg {
namespace {

TEST(LoggingUnloadConcurrency, WritersRacingTheLoggersEndWriteWholeRecordsOrNothing)
{
    test::LoggingFolder folder;
    const auto file = folder.path() / "records.log";
    std::ostringstream properties;
    properties << "log4cplus.rootLogger=TRACE, File\n"
                  "log4cplus.appender.File=log4cplus::FileAppender\n"
                  "log4cplus.appender.File.File=" << file.string() << "\n"
                  "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
                  "log4cplus.appender.File.layout.ConversionPattern=%m%n\n"
                  "log4cplus.disableOverride=true\n"
                  "ztg.globalLoggingLevel=2\n";
    folder.configure(properties.str());

    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&] {
            while (!stop.load()) {
                logDebug("record of a thread still running");
                ++written;
            }
        });
    while (written.load() < 300)
        std::this_thread::yield();
    deleteLoggers();
    const int atEnd = written.load();
    while (written.load() < atEnd + 300)
        std::this_thread::yield();
    stop = true;
    for (std::thread &writer : writers)
        writer.join();

    std::istringstream lines(test::LoggingFolder::fileText(file));
    int records = 0;
    for (std::string line; std::getline(lines, line); ++records)
        ASSERT_EQ(line, "record of a thread still running");
    EXPECT_GE(records, 300);
    EXPECT_LE(records, atEnd + 3) << "nothing is written once the loggers are gone";
}

} // namespace
} // namespace ztg
