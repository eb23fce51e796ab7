#pragma once

#include <csignal>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A busy machine on demand: other processes that want every core, as a build or a render farm
// beside the measurement would.
namespace testsupport
{
/** One child process per core (or as many as asked), each spinning in an endless loop, for as
    long as the object lives. A child ends with this process, also when this one is killed. */
class BusyLoad
{
public:
    explicit BusyLoad (int processes = (int) std::thread::hardware_concurrency())
    {
        const pid_t parent = getpid();
        for (int i = 0; i < processes; ++i)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                prctl (PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit (0);
                for (;;)
                    asm volatile ("" ::: "memory"); // a loop the compiler may not remove
            }
            if (child > 0)
                children.push_back (child);
        }
    }

    ~BusyLoad()
    {
        for (const pid_t child : children)
            kill (child, SIGKILL);
        for (const pid_t child : children)
            waitpid (child, nullptr, 0);
    }

    BusyLoad (const BusyLoad&) = delete;
    BusyLoad& operator= (const BusyLoad&) = delete;

    int processCount() const noexcept { return (int) children.size(); }

private:
    std::vector<pid_t> children;
};
} // namespace testsupport
