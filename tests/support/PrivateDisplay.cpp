#include "support/PrivateDisplay.h"

#include "support/AppProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace testsupport
{
namespace
{
constexpr int displayStartLimitMs = 20000;

/** Reads the display number Xvfb writes to the pipe once it accepts connections. */
std::string readDisplayNumber (int fd)
{
    std::string text;
    while (text.find ('\n') == std::string::npos)
    {
        pollfd waiting { fd, POLLIN, 0 };
        if (::poll (&waiting, 1, displayStartLimitMs) <= 0)
            return {};
        char buffer[32];
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        text.append (buffer, (size_t) got);
    }
    return text.substr (0, text.find ('\n'));
}

/** Starts Xvfb on display number `number`; empty when that number is taken or the server fails. */
std::string startXvfb (int number, const std::string& screen, pid_t& serverPid)
{
    int fds[2];
    if (::pipe (fds) != 0)
        return {};

    const auto displayText = std::string (":").append (std::to_string (number));
    const auto fdText = std::to_string (fds[1]);
    serverPid = ::fork();
    if (serverPid == 0)
    {
        ::close (fds[0]);
        const int quiet = ::open ("/dev/null", O_WRONLY);
        ::dup2 (quiet, STDOUT_FILENO);
        ::dup2 (quiet, STDERR_FILENO);
        // -noreset: what a test sets on the root outlives the tool that set it.
        ::execlp ("Xvfb", "Xvfb", displayText.c_str(), "-displayfd", fdText.c_str(), "-noreset", "-screen", "0",
                  screen.c_str(), "-nolisten", "tcp", static_cast<char*> (nullptr));
        ::_exit (127);
    }
    ::close (fds[1]);
    std::string started;
    if (serverPid > 0)
    {
        started = readDisplayNumber (fds[0]);
        if (started.empty())
        {
            ::kill (serverPid, SIGTERM);
            appprocess::waitForChild (serverPid, displayStartLimitMs);
            serverPid = -1;
        }
    }
    ::close (fds[0]);
    return started;
}
} // namespace

PrivateDisplay::PrivateDisplay (int width, int height)
{
    // Never the low numbers: a program started without DISPLAY connects to :0, so a test's own
    // server there would be shared with every display-less run beside it, and killed under them.
    constexpr int firstNumber = 1000, numberRange = 30000, attempts = 40;
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    for (int attempt = 0; attempt < attempts && displayName.empty(); ++attempt)
    {
        const int number = firstNumber + (int) (((unsigned) ::getpid() * 7919u + (unsigned) attempt * 104729u) % numberRange);
        const auto started = startXvfb (number, screen, serverPid);
        if (! started.empty())
            displayName = ":" + started;
    }
}

PrivateDisplay::~PrivateDisplay()
{
    if (serverPid <= 0)
        return;
    ::kill (serverPid, SIGTERM);
    appprocess::waitForChild (serverPid, displayStartLimitMs);
}
} // namespace testsupport
