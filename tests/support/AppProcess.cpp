/*
 * Starts the app or another program as a child process, collects what it prints and reports how it
 * ended. runProgram does all of that in one call, while Running keeps the child at hand so that a
 * test can wait for a text first and for the end later. Both build their arguments and environment
 * with the same helpers, whose pointer lists borrow from strings that must live until the spawn is
 * done. A child that outlasts its time is killed and reaped in waitForChild. The rest waits for
 * pending signals to be delivered and lets one process at a time hold a lock.
 */
#include "support/AppProcess.h"

#include "support/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <fstream>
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
// The result points into args and program, so both must stay alive and unchanged while it is used.
// The program itself becomes argv[0], and a null pointer ends the list.
std::vector<char*> makeArgv (const std::vector<std::string>& args, std::string& program)
{
    std::vector<char*> argv { program.data() };
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    return argv;
}

std::vector<std::string> environmentWith (const Environment& changes)
{
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        // The name keeps its "=", so a change "PATH=/x" replaces the entry "PATH=/bin" but leaves
        // "PATHS=y" alone.
        const auto name = entry.substr (0, entry.find ('=') + 1);
        bool replaced = false;
        for (auto& c : changes)
            replaced = replaced || c.rfind (name, 0) == 0;
        if (! replaced)
            result.push_back (entry);
    }
    result.insert (result.end(), changes.begin(), changes.end());
    return result;
}

std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& t : texts)
        pointers.push_back (t.data());
    pointers.push_back (nullptr);
    return pointers;
}

// An exit with code 3 gives exitCode 3 and signal 0; a death by SIGKILL gives exitCode -1 and
// signal 9.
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

// With WNOHANG, waitpid returns 0 while the child runs, so any other value ends the wait. After
// the time is up the child is killed, and the second, blocking waitpid collects it so that no
// zombie remains.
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

Result run (const std::vector<std::string>& args, int timeoutMs, const Environment& changes)
{
    return runProgram (appPath(), args, timeoutMs, changes);
}

Result runProgram (const std::string& programPath, const std::vector<std::string>& args, int timeoutMs,
                   const Environment& changes)
{
    Result result;
    int out[2];
    if (::pipe (out) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child's standard output becomes the pipe's write end, after which it needs neither of
    // the original descriptors.
    posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, out[0]);
    posix_spawn_file_actions_addclose (&actions, out[1]);

    std::string program = programPath;
    auto argv = makeArgv (args, program);
    auto environment = environmentWith (changes);
    auto envp = pointersTo (environment);
    pid_t pid = -1;
    const bool started = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy (&actions);
    ::close (out[1]);

    // One deadline covers reading and waiting together. The parent has closed its write end by
    // now; otherwise read would never report the end of the output.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (char buffer[4096]; started;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        pollfd p { out[0], POLLIN, 0 };
        // The time left is checked first because poll takes a negative timeout as no limit.
        if (left.count() <= 0 || ::poll (&p, 1, (int) left.count()) <= 0)
            break;
        auto n = ::read (out[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        result.output.append (buffer, (size_t) n);
    }
    ::close (out[0]);

    // The output can end before the child does, so it gets the time that remains, or 0 if reading
    // used it all up.
    if (started)
        result.ending = waitForChild (pid, std::max (0, (int) std::chrono::duration_cast<std::chrono::milliseconds> (
                                                           deadline - std::chrono::steady_clock::now()).count()));
    return result;
}

Running::Running (const std::vector<std::string>& args, Output output, const Environment& changes)
{
    std::string program = appPath();
    auto argv = makeArgv (args, program);
    auto environment = environmentWith (changes);
    auto envp = pointersTo (environment);

    int out[2] = { -1, -1 };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // O_CLOEXEC keeps the original descriptors out of the started program; the dup2 copy on
    // standard output does not inherit that flag.
    if (output == Output::collect && ::pipe2 (out, O_CLOEXEC) == 0)
    {
        posix_spawn_file_actions_adddup2 (&actions, out[1], STDOUT_FILENO);
        outputFd = out[0];
        ::fcntl (outputFd, F_SETFL, O_NONBLOCK);
    }
    if (::posix_spawn (&childPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        childPid = -1;
    posix_spawn_file_actions_destroy (&actions);
    if (out[1] >= 0)
        ::close (out[1]);
}

Running::~Running()
{
    // A child already waited for is left alone, since its pid may belong to another process by
    // now.
    if (childPid > 0 && ! ended)
        waitForChild (childPid, 0);
    if (outputFd >= 0)
        ::close (outputFd);
}

void Running::readAvailable()
{
    // The read end is non-blocking, so the loop stops when the pipe is empty for the moment as
    // well as at its end.
    char buffer[4096];
    for (ssize_t n; outputFd >= 0 && (n = ::read (outputFd, buffer, sizeof (buffer))) > 0;)
        collected.append (buffer, (size_t) n);
}

bool Running::waitForOutput (const std::string& text, int timeoutMs)
{
    return testsupport::waitUntil ("the output \"" + text + "\"", [&]
    {
        readAvailable();
        // Searches everything collected since the start, so a text printed before this call, or
        // split over two reads, is found too.
        return collected.find (text) != std::string::npos;
    }, timeoutMs);
}

Ending Running::waitForEnd (int timeoutMs)
{
    if (childPid <= 0 || ended)
        return {};
    // Set before waiting, so that a second call returns an empty Ending and the destructor does
    // not wait for the same pid again.
    ended = true;
    // Reading while waiting keeps a child that writes much from blocking on a full pipe.
    int status = 0;
    if (testsupport::waitUntil ("the child to end", [&]
        {
            readAvailable();
            return ::waitpid (childPid, &status, WNOHANG) != 0;
        }, timeoutMs))
    {
        // The child may have written between the last read and its end; that output is still in
        // the pipe.
        readAvailable();
        return decode (status);
    }
    auto ending = waitForChild (childPid, 0);
    readAvailable();
    return ending;
}

bool waitUntilSignalsTaken (pid_t pid, int timeoutMs)
{
    const auto statusFile = "/proc/" + std::to_string (pid) + "/status";
    return testsupport::waitUntil ("the child to take its signals", [&]
    {
        // SigPnd: pending for the main thread, ShdPnd: pending for the whole process.
        std::ifstream status (statusFile);
        int fieldsSeen = 0;
        for (std::string line; std::getline (status, line);)
        {
            if (line.rfind ("SigPnd:", 0) != 0 && line.rfind ("ShdPnd:", 0) != 0)
                continue;
            ++fieldsSeen;
            // The value is a hexadecimal mask with bit n - 1 for signal n, so a pending signal 10
            // reads as 200. Zero in both fields means the signals were delivered, not that a
            // handler has finished.
            if (std::stoull (line.substr (7), nullptr, 16) != 0)
                return false;
        }
        // If the process is gone the file cannot be read, no fields are seen and the wait goes on
        // until its timeout.
        return fieldsSeen == 2;
    }, timeoutMs);
}

// The lock belongs to the open file, so closing it, or the end of the process, passes the turn on.
// O_CLOEXEC keeps started programs from holding it longer.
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
    // Stored only once the lock is held.
    lockFd = fd;
}

WindowCopyTurn::~WindowCopyTurn()
{
    if (lockFd >= 0)
        ::close (lockFd);
}
} // namespace appprocess
