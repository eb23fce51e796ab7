#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

/** What a child process cost, read from the kernel's account of it when it ended. */
struct ChildCost
{
    bool ran = false;      // it started and ended with exit code 0
    double cpuSeconds = 0; // user and system time of all its threads
    double peakMb = 0;     // its largest resident set, in MB (10^6 bytes)
    long pageFaults = 0;   // minor and major
};

/** Runs program with args (standard output and error to /dev/null) and waits for it to end. */
inline ChildCost runChild (const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> words { program };
    words.insert (words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ChildCost cost;
    if (failed != 0)
        return cost;

    int status = 0;
    rusage usage {};
    if (::wait4 (pid, &status, 0, &usage) != pid)
        return cost;
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + t.tv_usec * 1e-6; };
    cost.ran = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    cost.cpuSeconds = seconds (usage.ru_utime) + seconds (usage.ru_stime);
    cost.peakMb = usage.ru_maxrss * 1024.0 / 1e6;
    cost.pageFaults = usage.ru_minflt + usage.ru_majflt;
    return cost;
}
