/*
 * Formats a transport event into one line, passes it to the debug writer and, when a debug file
 * name is in force, appends it there with a UTC time stamp. Both public functions go through
 * writeFormatted, and only a warning can go on to the common log. The file is opened and closed
 * for each line, under one mutex.
 */
#include "transport/TransportLog.h"

#include "common/Logging.h"
#include "transport/ConnectionManagerEx.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ztg::transport {
namespace {

std::mutex g_fileMutex;
constexpr int kWarningLogLevel = 30000; // log4cplus's WARN

void writeLine(const char *line)
{
    logDebug("%s", line);
    // Only the file's name: a copy of every setting would copy the proxy password too.
    const std::string fileName = ConnectionManagerEx::debugLogFileWhenOn();
    if (fileName.empty())
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::lock_guard lock(g_fileMutex);
    if (std::FILE *file = std::fopen(fileName.c_str(), "a")) {
        std::fprintf(file, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s\n", utc.tm_year + 1900, utc.tm_mon + 1,
                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis), line);
        std::fclose(file);
    }
}

// The 0 tells the compiler that the arguments come as a va_list, so it checks the format string
// alone.
__attribute__((format(printf, 2, 0))) void writeFormatted(bool warning, const char *format, va_list args)
{
    // vsnprintf cuts a longer text at 999 characters and still ends it with a zero.
    char line[1000];
    std::vsnprintf(line, sizeof line, format, args);
    writeLine(line);
    if (warning && logGateOpen(0))
        writeLogRecord(LogChannel::Common, kWarningLogLevel, line);
}

} // namespace

void transportLog(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(false, format, args);
    va_end(args);
}

void transportWarning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(true, format, args);
    va_end(args);
}

} // namespace ztg::transport
