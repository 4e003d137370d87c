// A host that returns from main after a login, without finialize(), must exit cleanly:
// the library's process-wide objects are undone in one owned order at unload. Each case
// starts the small host (linked against libztg.so) as a child process many times, a few
// at a time, and every run must exit 0.
#include "SampleLogin.h"
#include "SimServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <asio.hpp>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace {

constexpr int kRunsPerOutcome = 50;
constexpr int kRunsAtOnce = 5;

// The child's stderr goes to errorFile, so that a failed run can say what it printed.
pid_t startHost(const std::vector<std::string> &arguments, const std::string &errorFile)
{
    std::vector<char *> argv;
    std::string program = ZTG_EXIT_HOST;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::string firstLines(const std::string &file)
{
    std::ifstream in(file);
    std::string text, line;
    for (int i = 0; i < 12 && std::getline(in, line); ++i)
        text += "\n  " + line;
    return text;
}

// Runs the host kRunsPerOutcome times; returns a description of every run that did not exit 0.
std::vector<std::string> failedRuns(const std::vector<std::string> &arguments)
{
    std::vector<std::string> failures;
    for (int first = 0; first < kRunsPerOutcome; first += kRunsAtOnce) {
        std::vector<std::pair<pid_t, std::string>> children;
        for (int i = first; i < first + kRunsAtOnce && i < kRunsPerOutcome; ++i) {
            const std::string errorFile = ::testing::TempDir() + "exit-host-" + std::to_string(i) + ".err";
            children.emplace_back(startHost(arguments, errorFile), errorFile);
        }
        for (const auto &[child, errorFile] : children) {
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) != child)
                failures.push_back("not started");
            else if (WIFSIGNALED(status))
                failures.push_back("signal " + std::to_string(WTERMSIG(status)) + firstLines(errorFile));
            else if (WEXITSTATUS(status) != 0)
                failures.push_back("exit " + std::to_string(WEXITSTATUS(status)) + firstLines(errorFile));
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
