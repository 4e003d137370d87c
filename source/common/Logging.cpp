#include "common/Logging.h"

#include "common/ExportQueue.h"

#include <log4cplus/configurator.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/helpers/property.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <array>
#include <atomic>
#include <string_view>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <thread>

namespace ztg {
namespace {

constexpr const char *kSourceName = "source\\common\\Logging";
constexpr std::size_t kLineBuffer = 1000; // 999 characters and the terminating zero

// Handles in order of creation; deleteLoggers frees them in reverse.
enum Handle : std::size_t { Root, RequestHandle, ResponseHandle, CommonHandle, HandleCount };

// A handle is published (non-null) only while its storage holds the logger. Writers count
// themselves in g_loggerUsers while they use one; drop unpublishes the handle, then waits
// for the count to reach 0 before it frees the logger, so a thread still logging during
// the unload either finishes its record first or finds no logger. The handles and the
// count are trivially destructible: a thread may log after the static objects are gone.
constinit std::array<std::atomic<const log4cplus::Logger *>, HandleCount> g_handles{};
constinit std::atomic<int> g_loggerUsers{0};

std::array<std::optional<log4cplus::Logger>, HandleCount> &storage()
{
    static std::array<std::optional<log4cplus::Logger>, HandleCount> instance;
    return instance;
}

std::atomic<int> g_globalLevel{0};
std::atomic<bool> g_transportLog{false};
std::atomic<bool> g_exportEnabled{false};

/// One writer's use of a logger: the logger, or null, valid for the scope.
class LoggerUse
{
public:
    explicit LoggerUse(Handle which)
    {
        g_loggerUsers.fetch_add(1, std::memory_order_seq_cst);
        m_logger = g_handles[which].load(std::memory_order_seq_cst);
    }
    ~LoggerUse() { g_loggerUsers.fetch_sub(1, std::memory_order_release); }
    LoggerUse(const LoggerUse &) = delete;
    LoggerUse &operator=(const LoggerUse &) = delete;

    const log4cplus::Logger *get() const { return m_logger; }

private:
    const log4cplus::Logger *m_logger;
};

void keep(Handle which, const log4cplus::Logger &logger)
{
    g_handles[which].store(nullptr, std::memory_order_seq_cst);
    storage()[which] = logger;
    g_handles[which].store(&*storage()[which], std::memory_order_release);
}

void drop(Handle which)
{
    g_handles[which].store(nullptr, std::memory_order_seq_cst);
    while (g_loggerUsers.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    storage()[which].reset();
}

Handle handleOf(LogChannel channel)
{
    switch (channel) {
    case LogChannel::Request: return RequestHandle;
    case LogChannel::Response: return ResponseHandle;
    case LogChannel::Common: break;
    }
    return CommonHandle;
}

void readExtraProperties()
{
    const log4cplus::helpers::Properties properties(LOG4CPLUS_TEXT(kLoggingPropertiesFile));
    int level = 0;
    properties.getInt(level, LOG4CPLUS_TEXT(kGlobalLoggingLevelKey));
    g_globalLevel.store(level, std::memory_order_relaxed);

    bool transportLog = false;
    properties.getBool(transportLog, LOG4CPLUS_TEXT(kEnableTransportLogKey));
    g_transportLog.store(transportLog, std::memory_order_relaxed);
}

// Formats into a bounded buffer and hands the text to sink; a line too long is cut, a
// bad format gives "".
template <class Sink>
void formatLine(const char *format, va_list args, Sink &&sink)
{
    char text[kLineBuffer];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        text[0] = '\0';
#pragma GCC diagnostic pop
    sink(text);
}

} // namespace

void initLogging()
{
    log4cplus::helpers::getLogLog().setQuietMode(true);
    log4cplus::PropertyConfigurator::doConfigure(LOG4CPLUS_TEXT(kLoggingPropertiesFile),
                                                 log4cplus::Logger::getDefaultHierarchy(), 0);
    const log4cplus::Logger root = log4cplus::Logger::getRoot();
    keep(Root, root);
    // Ignored by log4cplus when the configuration sets its disable override: that is how
    // a configuration switches the library's records on.
    root.getHierarchy().disableAll();
    keep(RequestHandle, log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("requestLogger")));
    keep(ResponseHandle, log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("responseLogger")));
    keep(CommonHandle, log4cplus::Logger::getInstance(LOG4CPLUS_TEXT("commonLogger")));
    readExtraProperties();
}

void deleteLoggers()
{
    drop(CommonHandle);
    drop(ResponseHandle);
    drop(RequestHandle);
    drop(Root);
}

int globalLoggingLevel() { return g_globalLevel.load(std::memory_order_relaxed); }

bool transportLogRequested() { return g_transportLog.load(std::memory_order_relaxed); }

bool logGateOpen(int threshold)
{
    const LoggerUse use(Root);
    const log4cplus::Logger *root = use.get();
    if (!root || root->getHierarchy().isDisabled(0))
        return false;
    return globalLoggingLevel() >= threshold;
}

bool logRecordEnabled(LogChannel channel, int level)
{
    const LoggerUse use(handleOf(channel));
    const log4cplus::Logger *logger = use.get();
    return logger && logger->isEnabledFor(level);
}

void writeLogRecord(LogChannel channel, int level, const std::string &text)
{
    writeLogRecord(channel, level, text, {kSourceName, __LINE__});
}

void writeLogRecord(LogChannel channel, int level, const std::string &text, LogSourceLocation where)
{
    const LoggerUse use(handleOf(channel));
    const log4cplus::Logger *logger = use.get();
    if (logger && logger->isEnabledFor(level))
        logger->forcedLog(level, text, where.file, where.line);
}

// The debug texts start or end with line breaks of their own; the layout ends each record
// with its own, so a kept one would leave an empty line between records.
static std::string_view withoutOuterLineBreaks(std::string_view text)
{
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    while (!text.empty() && isBreak(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBreak(text.back()))
        text.remove_suffix(1);
    return text;
}

void logDebug(const char *format, ...)
{
    if (!logGateOpen(2))
        return;
    va_list args;
    va_start(args, format);
    formatLine(format, args, [](const char *text) {
        writeLogRecord(LogChannel::Common, kDebugLogLevel, std::string(withoutOuterLineBreaks(text)));
    });
    va_end(args);
}

void logExport(const char *format, ...)
{
    if (!g_exportEnabled.load(std::memory_order_relaxed))
        return;
    va_list args;
    va_start(args, format);
    formatLine(format, args, [](const char *text) { exportQueue().push(text); });
    va_end(args);
}

void enableExport(bool enable) { g_exportEnabled.store(enable, std::memory_order_relaxed); }

} // namespace ztg
