#pragma once
// Child processes for the tests that run hosts and the simulator as a user would.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace ztg::testing {

/// Starts argv[0] with argv; its stdout and stderr go to the files named (created anew).
/// With input, its stdin is a pipe whose writing end *input receives (-1 on failure).
/// -1 when it cannot start.
inline pid_t startProcess(std::vector<std::string> argv, const std::string &outFile, const std::string &errFile,
                          int *input = nullptr)
{
    std::vector<char *> pointers;
    for (std::string &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int pipeEnds[2] = {-1, -1};
    if (input) {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    }
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input) {
        close(pipeEnds[0]);
        *input = failed ? (close(pipeEnds[1]), -1) : pipeEnds[1];
    }
    return failed ? -1 : pid;
}

/// The whole text of a file ("" when it cannot be read).
inline std::string fileText(const std::string &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The URL ztg-sim prints to outFile once it listens ("" if it does not within a few seconds).
inline std::string listeningUrlOf(const std::string &outFile)
{
    const std::string prefix = "ztg-sim listening on ";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string text = fileText(outFile);
        const std::size_t at = text.find(prefix);
        const std::size_t end = text.find('\n', at);
        if (at != std::string::npos && end != std::string::npos)
            return text.substr(at + prefix.size(), end - at - prefix.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

/// As waitForExit, but a child still running after the seconds given is killed and gives
/// "hung, killed".
inline std::string waitForExitWithin(pid_t child, int seconds)
{
    for (int tenth = 0; child > 0 && tenth < seconds * 10; ++tenth) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFSIGNALED(status) ? std::string("signal ").append(std::to_string(WTERMSIG(status)))
                                       : std::string("exit ").append(std::to_string(WEXITSTATUS(status)));
        if (ended < 0)
            return "not started";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (child <= 0)
        return "not started";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return "hung, killed";
}

/// "exit N" or "signal N" of a child that ended; "not started" for -1.
inline std::string waitForExit(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "not started";
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

} // namespace ztg::testing
