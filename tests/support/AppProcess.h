#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Runs the built KELDARA program (or any program) as a child process of a test.
namespace appprocess
{
/** How a child ended: its exit code, or the signal that ended it; timedOut when it had to be
    killed because it did not end in time. */
struct Ending
{
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    bool timedOut = false;
};

struct Result
{
    Ending ending;
    std::string output; // everything written to standard output
};

/** The built program's path. */
std::string appPath();

/** Variables ("NAME=value") that replace or join the test's own environment in the child. */
using Environment = std::vector<std::string>;

/** Runs the program with args, collects its standard output and waits at most timeoutMs. */
Result run (const std::vector<std::string>& args, int timeoutMs = 20000, const Environment& changes = {});

/** The same for the program at programPath (for example a link to the built program elsewhere). */
Result runProgram (const std::string& programPath, const std::vector<std::string>& args, int timeoutMs = 20000,
                   const Environment& changes = {});

/** A running program; killed when still running at the end. Its standard output is inherited,
    or collected with Output::collect; changes join its environment as in run. */
class Running
{
public:
    enum class Output { inherit, collect };

    explicit Running (const std::vector<std::string>& args, Output output = Output::inherit, const Environment& changes = {});
    ~Running();

    pid_t pid() const { return childPid; }
    /** Waits at most timeoutMs for the program to end; one still running then is killed (timedOut). */
    Ending waitForEnd (int timeoutMs);

    /** With collected output: waits at most timeoutMs until the output contains text. */
    bool waitForOutput (const std::string& text, int timeoutMs);
    /** With collected output: what the program wrote so far (all of it once it ended). */
    const std::string& output() const { return collected; }

private:
    void readAvailable();

    pid_t childPid = -1;
    bool ended = false;
    int outputFd = -1;
    std::string collected;
};

/** Waits at most timeoutMs until no signal is pending for the process any more, i.e. it has taken
    every signal sent to it so far. */
bool waitUntilSignalsTaken (pid_t pid, int timeoutMs);

/** A turn for a test that starts the window copy: such tests from every build on the machine take
    turns, so that their windows never cover each other on a shared display. */
class WindowCopyTurn
{
public:
    WindowCopyTurn();
    ~WindowCopyTurn();
    bool acquired() const { return lockFd >= 0; }

private:
    int lockFd = -1;
};

/** Waits at most timeoutMs for a child process to end; kills it when it does not. */
Ending waitForChild (pid_t pid, int timeoutMs);
} // namespace appprocess
