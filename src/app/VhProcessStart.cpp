#include "app/VhProcessStart.h"

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** Puts a read-only /dev/null at a closed descriptor: reads end at once, writes fail (EBADF). */
void holdIfClosed (int fd)
{
    if (::fcntl (fd, F_GETFD) != -1 || errno != EBADF)
        return;
    const int held = ::open ("/dev/null", O_RDONLY | O_NOCTTY);
    if (held >= 0 && held != fd)
    {
        ::dup2 (held, fd);
        ::close (held);
    }
}
} // namespace

void vhReadyProcessStart()
{
    // In order: each open takes the lowest free number, which is the next closed stream's.
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        holdIfClosed (fd);
    std::signal (SIGXFSZ, SIG_IGN);
}
