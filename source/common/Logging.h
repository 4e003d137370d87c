#pragma once
// The library's logging: log4cplus configured from "korvane.log4cplus.properties" in the
// working directory, four loggers, the logging gate, and the printf-style writers.
//
// The gate: a writer goes on only when logging is set up, the logging hierarchy is not
// disabled (the set-up disables it unless the configuration sets
// "log4cplus.disableOverride=true"), and the configured global logging level reaches the
// writer's threshold. Writers test it before formatting anything, so a closed gate costs
// no allocation. Every text is bounded: a formatted line is cut at 999 characters.
//
// initLogging and deleteLoggers run at load and unload; the writers may be called from
// any thread at any time in between (and do nothing outside it).
#include <string>

namespace ztg {

constexpr int kDebugLogLevel = 10000;
constexpr int kInfoLogLevel = 20000;
constexpr int kErrorLogLevel = 40000;

/// Properties read from the same file besides log4cplus's own.
constexpr const char *kGlobalLoggingLevelKey = "ztg.globalLoggingLevel"; // int, default 0
constexpr const char *kEnableTransportLogKey = "ztg.enableTransportLog"; // bool, default false
constexpr const char *kLoggingPropertiesFile = "korvane.log4cplus.properties";
constexpr const char *kTransportLogFile = "ztg2_transport.log";

enum class LogChannel
{
    Request,  // "requestLogger"
    Response, // "responseLogger"
    Common    // "commonLogger"
};

/// Configures log4cplus, keeps the four loggers and reads the two extra properties. A
/// missing or unreadable file is not an error.
void initLogging();
/// Clears and frees the loggers (common, response, request, root); writers stop.
void deleteLoggers();

/// The configured global logging level (0 before initLogging).
int globalLoggingLevel();
/// Whether the configuration asks for the transport's debug log (false before initLogging).
bool transportLogRequested();
/// True when a writer with this threshold may go on (see the gate above).
bool logGateOpen(int threshold);
/// True when the channel's logger is enabled for level (false before initLogging).
bool logRecordEnabled(LogChannel channel, int level);
/// Writes text as one record of level on the channel's logger when that logger is
/// enabled for level. Callers test logGateOpen first.
void writeLogRecord(LogChannel channel, int level, const std::string &text);

/// Where a record says it was written from.
struct LogSourceLocation
{
    const char *file;
    int line;
};
/// writeLogRecord naming the caller's own source location.
void writeLogRecord(LogChannel channel, int level, const std::string &text, LogSourceLocation where);

/// Debug line to the common logger (threshold 2). No newline or prefix is added.
void logDebug(const char *format, ...) __attribute__((format(printf, 1, 2)));

/// Line into the host's export queue while export is switched on; the logging
/// configuration plays no part.
void logExport(const char *format, ...) __attribute__((format(printf, 1, 2)));
/// Switches logExport on or off; queued lines stay either way.
void enableExport(bool enable);

} // namespace ztg
