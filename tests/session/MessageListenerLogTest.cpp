// What the message listener logs when a message's handling throws: one record on the
// common logger that names the listener's own source location.
#include "common/Logging.h"
#include "protocols/ReceivedMessages.h"
#include "session/MessageListener.h"
#include "session/ResponseRecorder.h"

#include <gtest/gtest.h>
#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ztg {
namespace {

namespace fs = std::filesystem;

TEST(MessageListenerLog, AnExceptionInTheHandlingIsLoggedWithTheListenersSourceLocation)
{
    // mkdtemp writes the folder's final name over the X characters, so this has to be a writable
    // array.
    char pattern[] = "/tmp/ztg-listener-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    // The working directory belongs to the whole process, so it is put back before the folder is
    // removed and before other tests run.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    // The default hierarchy is shared by the process; appenders set up by earlier tests must not
    // remain in it.
    log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    // The temporary stream is closed at the end of the statement, so the settings are on disk
    // before initLogging runs. The pattern writes logger, level, file, line and message, parted by
    // bars.
    std::ofstream(kLoggingPropertiesFile) << "log4cplus.rootLogger=TRACE, File\n"
                                             "log4cplus.appender.File=log4cplus::FileAppender\n"
                                             "log4cplus.appender.File.File=" << (folder / "records.log").string() << "\n"
                                             "log4cplus.appender.File.layout=log4cplus::PatternLayout\n"
                                             "log4cplus.appender.File.layout.ConversionPattern=%c|%p|%F|%L|%m%n\n"
                                             "log4cplus.disableOverride=true\n";
    initLogging();

    fake::FakeUserSession trading;
    const Ref<CMessageListener> listener = makeRef<CMessageListener>();
    const Ref<test::ResponseRecorder> host = makeRef<test::ResponseRecorder>();
    listener->setTradeSession(&trading);
    listener->responseListeners().add(host.get());
    host->react([](const std::string &) { throw std::runtime_error("host failure"); });
    fake::FakeFieldGroup update = fake::qelUpdate("OFFER;1");
    listener->onMessage(&trading, &update);

    deleteLoggers();
    std::stringstream records;
    // A missing or empty file leaves the text empty, and the comparison below then fails.
    records << std::ifstream(folder / "records.log").rdbuf();
    log4cplus::Logger::getDefaultHierarchy().resetConfiguration();
    fs::current_path(previous);
    fs::remove_all(folder);
    // The whole file is compared, so a second record fails the test, as does any change to the
    // logged location, 108 included, or to the message's spelling.
    EXPECT_EQ(records.str(),
              "commonLogger|INFO|source\\session\\MessageListener|108|MessageListener: unhandling exception occured\n");
}

} // namespace
} // namespace ztg
