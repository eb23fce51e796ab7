/*
 * Starts a jackd with the dummy driver under a name of its own and points JACK_DEFAULT_SERVER at
 * it while the object lives. The constructor waits until a probe client can join. A pid above 0
 * means there is a child to signal, and stop, pause and resume do nothing without one. Two free
 * functions connect ports through the jack_connect tool and give a JUCE device state for JACK.
 */
#include "support/JackServer.h"

#include "support/WaitUntil.h"

#include <jack/jack.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport
{
namespace
{
void quiet (const char*) {}

bool serverAnswers (const juce::String& name)
{
    // Until the server is up every look fails, and libjack would say so on standard error.
    jack_set_error_function (quiet);
    jack_set_info_function (quiet);
    jack_status_t status {};
    // JackServerName tells libjack to read the server's name from the extra argument.
    auto* client = jack_client_open ("keldara_probe", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                     name.toRawUTF8());
    if (client == nullptr)
        return false;
    jack_client_close (client);
    return true;
}
} // namespace

// The process ID and a random number keep servers of parallel or successive tests apart.
JackServer::JackServer (int periodFrames)
    : serverName ("keldara_test_" + juce::String (getpid()) + "_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()))
{
    if (const char* old = std::getenv ("JACK_DEFAULT_SERVER"))
        savedVariable = old;
    // Set before anything connects, so clients opened without a server name reach this server, as
    // do child processes that inherit the environment.
    setenv ("JACK_DEFAULT_SERVER", serverName.toRawUTF8(), 1);

    // Named strings, because args holds pointers into them until the spawn has returned.
    const std::string nameText = serverName.toStdString();
    const std::string periodText = std::to_string (periodFrames);
    const char* args[] = { "jackd", "-n", nameText.c_str(), "-d", "dummy", "-r", "48000", "-p", periodText.c_str(),
                           "-C", "2", "-P", "2", nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    // Returns an error number instead of setting errno; 0 means the child was created.
    if (posix_spawnp (&pid, "jackd", &actions, nullptr, const_cast<char* const*> (args), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);

    if (pid > 0)
        running = (bool) waitUntil ("the JACK server " + nameText + " to answer",
                                    [this] { return serverAnswers (serverName); });
}

JackServer::~JackServer()
{
    stop();
    // An unset variable and an empty one differ, so it is removed unless there was a value to put
    // back.
    if (savedVariable)
        setenv ("JACK_DEFAULT_SERVER", savedVariable->c_str(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}

void JackServer::stop()
{
    if (pid <= 0)
        return;
    // A stopped process does not act on SIGTERM until it is continued, so the wait below would run
    // to its limit.
    if (paused)
        resume();
    kill (pid, SIGTERM);
    int status = 0;
    // WNOHANG makes each look return at once; the look that finds the child ended also reaps it.
    const bool ended = (bool) waitUntil ("the JACK server to end", [this, &status]
                                         { return waitpid (pid, &status, WNOHANG) == pid; },
                                         eventLimitMs, WhileWaiting::holdMessages);
    if (! ended)
    {
        // SIGKILL cannot be caught or ignored, so the blocking wait after it can collect the
        // child.
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
    }
    // Makes a second stop a no-op, as when the destructor follows an explicit call.
    pid = -1;
    running = false;
}

void JackServer::pause()
{
    if (pid > 0 && ! paused)
    {
        // Freezes the server without ending it, so its clients stay connected to a process that no
        // longer answers.
        kill (pid, SIGSTOP);
        paused = true;
    }
}

void JackServer::resume()
{
    if (pid > 0 && paused)
    {
        kill (pid, SIGCONT);
        paused = false;
    }
}

bool jackConnect (const juce::String& from, const juce::String& to)
{
    // On a busy machine the tool's own client may fail to join the server: try again, bounded.
    return (bool) waitUntil ("jack_connect " + from.toStdString() + " " + to.toStdString(), [&]
    {
        juce::ChildProcess connect;
        if (! connect.start (juce::StringArray { "jack_connect", from, to }))
            return false;
        // Reads until the tool closes its output, so a full pipe cannot block it before the exit
        // code is taken.
        connect.readAllProcessOutput();
        return connect.waitForProcessToFinish (eventLimitMs) && connect.getExitCode() == 0;
    });
}

juce::String jackDeviceState()
{
    // The rate matches the 48000 that jackd is started with.
    return "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
           " audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\"/>";
}
} // namespace testsupport
