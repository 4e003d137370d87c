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
} // namespace

void transportLog(const char *format, ...)
{
    char line[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    logDebug("%s", line);

    const ConnectionSettings settings = ConnectionManagerEx::settings();
    if (!settings.debug || settings.debugLogFile.empty())
        return;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::lock_guard lock(g_fileMutex);
    if (std::FILE *file = std::fopen(settings.debugLogFile.c_str(), "a")) {
        std::fprintf(file, "%04d-%02d-%02d %02d:%02d:%02d.%03d %s\n", utc.tm_year + 1900, utc.tm_mon + 1,
                     utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis), line);
        std::fclose(file);
    }
}

} // namespace ztg::transport
