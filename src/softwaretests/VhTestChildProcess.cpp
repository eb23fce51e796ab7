#include "softwaretests/VhTestChildProcess.h"

#include "core/VhChildCopies.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int pollMs = 2;
constexpr int killedWaitMs = 10000;

/** This process's environment with the parent's id for the child added (or replacing an older one). */
std::vector<std::string> childEnvironment()
{
    const std::string prefix = std::string (VhTestChildProcess::parentVariable) + "=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::string (*variable).rfind (prefix, 0) != 0)
            variables.emplace_back (*variable);
    variables.push_back (prefix + std::to_string (::getpid()));
    return variables;
}

std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back (text.data());
    pointers.push_back (nullptr);
    return pointers;
}

/** The child's attributes: a process group of its own, no blocked signals, and the ways to end it
    at their defaults (whatever this process does with them). */
struct SpawnSetup
{
    SpawnSetup()
    {
        ::posix_spawnattr_init (&attributes);
        ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        ::posix_spawnattr_setpgroup (&attributes, 0);
        sigset_t none;
        sigemptyset (&none);
        ::posix_spawnattr_setsigmask (&attributes, &none);
        sigset_t defaults;
        sigemptyset (&defaults);
        for (int s : { SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE })
            sigaddset (&defaults, s);
        ::posix_spawnattr_setsigdefault (&attributes, &defaults);

        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy (&actions);
        ::posix_spawnattr_destroy (&attributes);
    }
    SpawnSetup (const SpawnSetup&) = delete;
    SpawnSetup& operator= (const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};
} // namespace

VhTestChildProcess::~VhTestChildProcess()
{
    end();
}

bool VhTestChildProcess::start (const juce::File& program, const juce::File& exchangeFolder)
{
    end();
    const auto path = program.getFullPathName();
    if (! program.existsAsFile() || ::access (path.toRawUTF8(), X_OK) != 0)
        return false;

    std::vector<std::string> arguments { path.toStdString(), "--bench-software-child",
                                         exchangeFolder.getFullPathName().toStdString() };
    auto environment = childEnvironment();
    auto argv = pointersTo (arguments);
    auto envp = pointersTo (environment);
    const SpawnSetup setup;
    pid_t started = -1;
    if (::posix_spawn (&started, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data()) != 0)
        return false;
    pid = started;
    vhchildcopies::addGroup (pid);
    return true;
}

bool VhTestChildProcess::isRunning()
{
    if (pid <= 0)
        return false;
    siginfo_t info {};
    if (::waitid (P_PID, (id_t) pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
        return true;
    reap();
    return false;
}

void VhTestChildProcess::waitForEnd (int ms)
{
    for (int waited = 0; isRunning() && waited < ms; waited += pollMs)
        juce::Thread::sleep (pollMs);
}

void VhTestChildProcess::end()
{
    if (pid <= 0)
        return;
    ::kill (-pid, SIGKILL);
    // A killed process ends at once; the wait only collects it, so no zombie stays behind.
    for (int waited = 0; isRunning() && waited < killedWaitMs; waited += pollMs)
        juce::Thread::sleep (pollMs);
    if (pid > 0) // stuck in the kernel: left to the process end
    {
        vhchildcopies::forgetGroup (pid);
        pid = -1;
    }
}

void VhTestChildProcess::reap()
{
    // The ended leader still holds its group's id: whatever the plug-in started in the group ends
    // with it, and the id cannot have gone to another group meanwhile.
    ::kill (-pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    vhchildcopies::forgetGroup (pid);
    pid = -1;
}
