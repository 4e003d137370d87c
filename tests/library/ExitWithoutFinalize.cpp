// A host that returns from main after a login, without finialize(), must exit cleanly:
// the library's process-wide objects are undone in one owned order at unload. Each case
// starts the small host (linked against libztg.so) as a child process many times, a few
// at a time, and every run must exit 0.
#include "ChildProcess.h"
#include "SampleLogin.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <string>
#include <vector>

namespace ztg::testing {
namespace {

constexpr int kRunsPerOutcome = 50;
constexpr int kRunsAtOnce = 5;

std::string firstLines(const std::string &text)
{
    std::istringstream in(text);
    std::string lines, line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i)
        lines += "\n  " + line;
    return lines;
}

// Runs the host kRunsPerOutcome times, a few at once; describes every run that did not exit 0.
std::vector<std::string> failedRuns(const std::vector<std::string> &arguments)
{
    std::vector<std::string> failures;
    for (int first = 0; first < kRunsPerOutcome; first += kRunsAtOnce) {
        std::vector<std::pair<pid_t, std::string>> children;
        for (int i = first; i < first + kRunsAtOnce && i < kRunsPerOutcome; ++i) {
            const std::string errorFile = ::testing::TempDir() + "exit-host-" + std::to_string(getpid()) + "-" + std::to_string(i) + ".err";
            std::vector<std::string> argv{ZTG_EXIT_HOST};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            children.emplace_back(startProcess(argv, "/dev/null", errorFile), errorFile);
        }
        for (const auto &[child, errorFile] : children) {
            const std::string outcome = waitForExit(child);
            if (outcome != "exit 0")
                failures.push_back(outcome + firstLines(fileText(errorFile)));
        }
    }
    return failures;
}

// A loopback port nobody listens on: bound, then closed again.
uint16_t closedPort()
{
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

struct ExitCase
{
    const char *name;
    bool wrongPassword;
    bool unreachable;
};

class ExitWithoutFinalize : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(ExitWithoutFinalize, EveryRunExitsZero)
{
    auto server = ztg::sim::SimServer::startWithSampleData();
    const ztg::sim::SampleLogin account = ztg::sim::sampleLogin("demo");
    const ExitCase &exitCase = GetParam();
    const std::string url =
        exitCase.unreachable ? "tcp://127.0.0.1:" + std::to_string(closedPort()) : server->url();
    const std::string password = exitCase.wrongPassword ? account.password + "-wrong" : account.password;
    const std::vector<std::string> failures = failedRuns({url, account.user, password, account.connection});
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << kRunsPerOutcome << " runs failed; the first: "
                                  << failures.front();
}

INSTANTIATE_TEST_SUITE_P(LoginOutcomes, ExitWithoutFinalize,
                         ::testing::Values(ExitCase{"GoodLogin", false, false},
                                           ExitCase{"WrongPassword", true, false},
                                           ExitCase{"UnreachableServer", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ztg::testing
