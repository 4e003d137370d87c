/*
 * Checks which records reach the log for a given properties file, and how their text looks once
 * written. A case first calls configure(), which writes the file and initialises logging, then
 * lets the writers run and compares the whole of records.log with an exact expected text. Logger
 * state and the working directory belong to the process, so the fixture sets both up before a case
 * and puts them back after it.
 */
#include "common/Logging.h"
#include "library/TransportLogSwitch.h"
#include "transport/ConnectionManagerEx.h"

#include <gtest/gtest.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ztg {
namespace {

namespace fs = std::filesystem;

// Runs each case in a folder of its own holding the properties file, and reads back what
// the loggers wrote to "records.log" there (one "logger|level|text" line per record).
class Logging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/ztg-logging-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        // Read before the switch below, since TearDown needs the old directory to return to.
        m_previous = fs::current_path();
        fs::current_path(m_folder);
        // The default hierarchy is shared by the whole process; the reset drops levels and
        // appenders an earlier test may have left.
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    }

    void TearDown() override
    {
        // The order matters: the loggers go first, the reset then closes the file appender, and
        // the process leaves the folder before it is removed.
        deleteLoggers();
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    void configure(const std::string &extraProperties)
    {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk when initLogging() reads it. The root level is TRACE so that the root logger
        // filters nothing here and the gate alone decides what is written.
        std::ofstream(kLoggingPropertiesFile)
            << "log4cplus.rootLogger=TRACE, File\n"
               "log4cplus.appender.File=log4cplus::FileAppender\n"
               "log4cplus.appender.File.File=" << (m_folder / "records.log").string() << "\n"
               "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
               "log4cplus.appender.File.layout.ConversionPattern=%c|%p|%m%n\n"
            << extraProperties;
        initLogging();
    }

    std::string records() const
    {
        // A file that cannot be opened gives an empty string, so an expected "" means no records,
        // whether or not the file exists.
        std::ifstream file(m_folder / "records.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // What the writers of the request, update and debug thresholds write.
    static void writeProbes()
    {
        if (logGateOpen(0))
            writeLogRecord(LogChannel::Request, kInfoLogLevel, "request");
        if (logGateOpen(1))
            writeLogRecord(LogChannel::Response, kInfoLogLevel, "update");
        // No gate is asked here, because logDebug has to hold its line back by itself when the
        // level is below 2.
        logDebug("debug %d", 2);
    }

    fs::path m_folder;
    fs::path m_previous;
};

struct GateCase
{
    // Lines added after the common appender set-up, and the complete log the three probes must
    // then leave.
    const char *properties;
    const char *expected;
};

class LoggingGate : public Logging, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(LoggingGate, FollowsTheOverrideAndTheGlobalLevel)
{
    configure(GetParam().properties);
    writeProbes();
    EXPECT_EQ(records(), GetParam().expected);
}

// A threshold is open when the override is on and the global level is at least that threshold:
// level 1 opens 0 and 1, giving two records, level 2 adds the debug line, and -1 closes even
// threshold 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggingGate,
    ::testing::Values(
        GateCase{"log4cplus.disableOverride=true\nztg.globalLoggingLevel=1\n",
                 "requestLogger|INFO|request\nresponseLogger|INFO|update\n"},
        GateCase{"log4cplus.disableOverride=true\nztg.globalLoggingLevel=2\n",
                 "requestLogger|INFO|request\nresponseLogger|INFO|update\ncommonLogger|DEBUG|debug 2\n"},
        GateCase{"log4cplus.disableOverride=true\nztg.globalLoggingLevel=-1\n", ""},
        GateCase{"log4cplus.disableOverride=true\n", "requestLogger|INFO|request\n"}, // level 0 by default
        GateCase{"ztg.globalLoggingLevel=2\n", ""}));                                  // no override: nothing

TEST_F(Logging, WritersStopWhenTheLoggersAreDeleted)
{
    configure("log4cplus.disableOverride=true\nztg.globalLoggingLevel=2\n");
    deleteLoggers();
    EXPECT_FALSE(logGateOpen(0));
    // The gated probes are skipped, but logDebug is still called and has to cope with its logger
    // being gone.
    writeProbes();
    EXPECT_EQ(records(), "");
}

TEST_F(Logging, ALongDebugLineIsCutAt999Characters)
{
    configure("log4cplus.disableOverride=true\nztg.globalLoggingLevel=2\n");
    const std::string longText(5000, 'x');
    logDebug("%s", longText.c_str());
    // The closing line break comes from %n in the layout and is not part of the 999.
    EXPECT_EQ(records(), "commonLogger|DEBUG|" + std::string(999, 'x') + "\n");
}

// Debug lines lose the line breaks around them; a layout's record is written as it is
// built, its own closing line break included.
TEST_F(Logging, ADebugTextsOwnLineBreaksLeaveNoEmptyRecordLine)
{
    configure("log4cplus.disableOverride=true\nztg.globalLoggingLevel=2\n");
    logDebug("Set status: old=%d new=%d \n", 0, 1);
    logDebug("\nServerCommunicator(%d)::login - end", 7);
    writeLogRecord(LogChannel::Request, kInfoLogLevel, "two lines\nkept\n");
    // The space before the first text's line break stays. The request record keeps its own closing
    // break and the layout adds another, hence the two at the end.
    EXPECT_EQ(records(), "commonLogger|DEBUG|Set status: old=0 new=1 \n"
                         "commonLogger|DEBUG|ServerCommunicator(7)::login - end\n"
                         "requestLogger|INFO|two lines\nkept\n\n");
}

TEST_F(Logging, TheTransportLogFollowsItsSwitch)
{
    configure("ztg.enableTransportLog=true\n");
    applyTransportLogSwitch();
    transport::ConnectionSettings settings = transport::ConnectionManagerEx::settings();
    EXPECT_TRUE(settings.debug);
    EXPECT_EQ(settings.debugLogFile, "ztg2_transport.log");

    // Opening the file again truncates it, so the switch line is gone and the second apply has to
    // turn the settings back off.
    configure("");
    applyTransportLogSwitch();
    settings = transport::ConnectionManagerEx::settings();
    EXPECT_FALSE(settings.debug);
    EXPECT_EQ(settings.debugLogFile, "");
}

TEST_F(Logging, AMissingPropertiesFileLeavesEveryWriterQuiet)
{
    // configure() is not called, so the new folder holds no properties file. The level still reads
    // 0, yet threshold 0 is closed: the level alone does not open the gate.
    initLogging();
    EXPECT_FALSE(logGateOpen(0));
    EXPECT_EQ(globalLoggingLevel(), 0);
}

} // namespace
} // namespace ztg
