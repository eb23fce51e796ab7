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
constexpr int startLimitMs = 20000;

/** Reads the display number Xvfb writes to the pipe once it accepts connections. */
std::string readDisplayNumber (int fd)
{
    std::string text;
    while (text.find ('\n') == std::string::npos)
    {
        pollfd waiting { fd, POLLIN, 0 };
        if (::poll (&waiting, 1, startLimitMs) <= 0)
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
} // namespace

PrivateDisplay::PrivateDisplay (int width, int height)
{
    int fds[2];
    if (::pipe (fds) != 0)
        return;

    const auto fdText = std::to_string (fds[1]);
    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    serverPid = ::fork();
    if (serverPid == 0)
    {
        ::close (fds[0]);
        const int quiet = ::open ("/dev/null", O_WRONLY);
        ::dup2 (quiet, STDOUT_FILENO);
        ::dup2 (quiet, STDERR_FILENO);
        // -noreset: what a test sets on the root outlives the tool that set it.
        ::execlp ("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-noreset", "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", static_cast<char*> (nullptr));
        ::_exit (127);
    }
    ::close (fds[1]);
    if (serverPid > 0)
    {
        const auto number = readDisplayNumber (fds[0]);
        if (! number.empty())
            displayName = ":" + number;
    }
    ::close (fds[0]);
}

PrivateDisplay::~PrivateDisplay()
{
    if (serverPid <= 0)
        return;
    ::kill (serverPid, SIGTERM);
    appprocess::waitForChild (serverPid, startLimitMs);
}
} // namespace testsupport
