#pragma once
// A folder of a test's own, made the working directory while the object lives, holding
// the logging properties file the library reads; the logging set-up is undone and the
// folder removed at the end.
#include "common/Logging.h"

#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace ztg::test {

class LoggingFolder
{
public:
    LoggingFolder()
    {
        char pattern[] = "/tmp/ztg-logs-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        m_path = pattern;
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    }
    ~LoggingFolder()
    {
        deleteLoggers();
        log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_path);
    }
    LoggingFolder(const LoggingFolder &) = delete;
    LoggingFolder &operator=(const LoggingFolder &) = delete;

    /// Writes the properties file and sets logging up from it.
    void configure(const std::string &properties) const
    {
        std::ofstream(kLoggingPropertiesFile) << properties;
        initLogging();
    }

    const std::filesystem::path &path() const { return m_path; }

    static std::string fileText(const std::filesystem::path &file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

} // namespace ztg::test
