#include "support/AppProcess.h"

#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <fcntl.h>
#include <juce_core/juce_core.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace appprocess
{
namespace
{
std::vector<char*> makeArgv (const std::vector<std::string>& args, std::string& program)
{
    std::vector<char*> argv { program.data() };
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    return argv;
}

Ending decode (int status)
{
    Ending e;
    e.exited = WIFEXITED (status);
    e.exitCode = e.exited ? WEXITSTATUS (status) : -1;
    e.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    return e;
}
} // namespace

std::string appPath() { return KELDARA_APP_PATH; }

Ending waitForChild (pid_t pid, int timeoutMs)
{
    int status = 0;
    if (testsupport::waitUntil ("the child to end", [&] { return ::waitpid (pid, &status, WNOHANG) != 0; }, timeoutMs))
        return decode (status);

    ::kill (pid, SIGKILL);
    ::waitpid (pid, &status, 0);
    auto e = decode (status);
    e.timedOut = true;
    return e;
}

Result run (const std::vector<std::string>& args, int timeoutMs)
{
    return runProgram (appPath(), args, timeoutMs);
}

Result runProgram (const std::string& programPath, const std::vector<std::string>& args, int timeoutMs)
{
    Result result;
    int out[2];
    if (::pipe (out) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    posix_spawn_file_actions_addclose (&actions, out[1]);

    std::string program = programPath;
    auto argv = makeArgv (args, program);
    pid_t pid = -1;
    const bool started = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (char buffer[4096]; started;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        pollfd p { out[0], POLLIN, 0 };
        if (left.count() <= 0 || ::poll (&p, 1, (int) left.count()) <= 0)
            break;
        auto n = ::read (out[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        result.output.append (buffer, (size_t) n);
    }
    ::close (out[0]);

    if (started)
        result.ending = waitForChild (pid, std::max (0, (int) std::chrono::duration_cast<std::chrono::milliseconds> (
                                                           deadline - std::chrono::steady_clock::now()).count()));
    return result;
}

Running::Running (const std::vector<std::string>& args)
{
    std::string program = appPath();
    auto argv = makeArgv (args, program);
    if (::posix_spawn (&childPid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        childPid = -1;
}

Running::~Running()
{
    if (childPid > 0 && ! ended)
        waitForChild (childPid, 0);
}

Ending Running::waitForEnd (int timeoutMs)
{
    if (childPid <= 0 || ended)
        return {};
    ended = true;
    return waitForChild (childPid, timeoutMs);
}
WindowCopyTurn::WindowCopyTurn()
{
    constexpr int waitMs = 180000;
    int fd = ::open ("/tmp/keldara-window-copy-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    if (! testsupport::waitUntil ("the window copy tests' turn", [fd] { return ::flock (fd, LOCK_EX | LOCK_NB) == 0; }, waitMs))
    {
        ::close (fd);
        return;
    }

    // The framework's own single-copy lock: held by a window copy that some other start opened.
    juce::InterProcessLock copyLock ("juceAppLock_KELDARA");
    if (! copyLock.enter (waitMs))
    {
        ::close (fd);
        return;
    }
    copyLock.exit();
    lockFd = fd;
}

WindowCopyTurn::~WindowCopyTurn()
{
    if (lockFd >= 0)
        ::close (lockFd);
}
} // namespace appprocess
