#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <string>
#include <sys/types.h>

// A JACK server of the test's own: `jackd -n <private name> -d dummy -r 48000 -p 256 -C 2 -P 2`,
// which needs no sound card, with JACK_DEFAULT_SERVER pointing at it for as long as it lives, so
// tests running in parallel never share a server. The destructor stops it, also when the test failed.
namespace testsupport
{
class JackServer
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int period = 256;

    /** Starts the server with the given period (frames per block). */
    explicit JackServer (int periodFrames = period);
    ~JackServer();
    JackServer (const JackServer&) = delete;
    JackServer& operator= (const JackServer&) = delete;

    /** True once a client could connect. */
    bool isRunning() const noexcept { return running; }
    const juce::String& name() const noexcept { return serverName; }

    /** Ends the server and waits for it. */
    void stop();
    /** Freezes or thaws the server (SIGSTOP, SIGCONT): its clients get no more periods meanwhile. */
    void pause();
    void resume();

private:
    juce::String serverName;
    pid_t pid = -1;
    bool running = false, paused = false;
    std::optional<std::string> savedVariable;
};

/** Runs `jack_connect from to` against the test's server; true when it succeeded. */
bool jackConnect (const juce::String& from, const juce::String& to);
/** The device state that makes the framework open the server's "system" ports through JACK. */
juce::String jackDeviceState();
} // namespace testsupport
