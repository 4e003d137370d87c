#pragma once
// Logging set up for a test: a properties file in a folder of the test's own that opens
// the library's records at a global logging level, and an appender on the root logger
// that keeps every record whole (logger, level, text).
#include "common/Logging.h"
#include "common/LoggingFolder.h"

#include <gtest/gtest.h>
#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <mutex>
#include <string>
#include <vector>

namespace ztg::test {

struct LogRecord
{
    std::string logger;
    int level;
    std::string text;
    bool operator==(const LogRecord &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const LogRecord &r)
{
    return out << r.logger << '|' << r.level << '|' << r.text;
}

class RecordingAppender final : public log4cplus::Appender
{
public:
    ~RecordingAppender() override { destructorImpl(); }
    void close() override {}

    std::vector<LogRecord> records()
    {
        std::lock_guard lock(m_mutex);
        return m_records;
    }

protected:
    void append(const log4cplus::spi::InternalLoggingEvent &event) override
    {
        std::lock_guard lock(m_mutex);
        m_records.push_back({event.getLoggerName(), event.getLogLevel(), event.getMessage()});
    }

private:
    std::mutex m_mutex;
    std::vector<LogRecord> m_records;
};

class LogRecordCapture : public ::testing::Test
{
protected:
    /// Sets logging up with the records open at level (extra: more properties).
    void openRecordsAt(int level, const std::string &extra = "")
    {
        folder.configure("log4cplus.rootLogger=TRACE\n"
                         "log4cplus.disableOverride=true\n"
                         "ztg.globalLoggingLevel=" +
                         std::to_string(level) + "\n" + extra);
        m_appender = log4cplus::SharedAppenderPtr(new RecordingAppender);
        log4cplus::Logger::getRoot().addAppender(m_appender);
    }

    std::vector<LogRecord> records() const
    {
        return m_appender ? static_cast<RecordingAppender &>(*m_appender).records() : std::vector<LogRecord>{};
    }

    LoggingFolder folder;
    log4cplus::SharedAppenderPtr m_appender;
};

} // namespace ztg::test
