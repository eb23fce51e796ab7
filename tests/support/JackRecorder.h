#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A JACK client of the test's own, written on libjack alone: it records what the program plays on
// KELDARA:out_1 and out_2 and can feed noise into KELDARA:in_1 and in_2, so the program's audio
// is checked by something that shares none of its code.
namespace testsupport
{
class JackRecorder
{
public:
    /** Opens the client on the test's server with room for `capacity` frames per channel. */
    explicit JackRecorder (int capacity);
    ~JackRecorder();
    JackRecorder (const JackRecorder&) = delete;
    JackRecorder& operator= (const JackRecorder&) = delete;

    bool isOpen() const noexcept { return client != nullptr; }
    /** Connects KELDARA:out_1/out_2 to the recorder's inputs and waits until the recorder's own
        cycles hear both; false when a port is missing or a connection never arrives. */
    bool listenToProgram();
    /** Connects the recorder's noise outputs to KELDARA:in_1/in_2. */
    bool feedProgram();

    /** Drops what was recorded and records the next `frames` frames. */
    void record (int frames);
    /** Waits (bounded) until the frames asked for have arrived. */
    bool waitForRecording();
    int framesRecorded() const noexcept { return recorded.load(); }
    /** What the last recording holds. */
    std::vector<float> left() const { return { recordedLeft.begin(), recordedLeft.begin() + recorded.load() }; }
    std::vector<float> right() const { return { recordedRight.begin(), recordedRight.begin() + recorded.load() }; }

private:
    static int process (unsigned int frames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] {};
    jack_port_t* outputs[2] {};
    std::vector<float> recordedLeft, recordedRight;
    std::atomic<int> wanted { 0 }, recorded { 0 };
    std::atomic<bool> hearsBothInputs { false };
    juce::uint32 noiseState = 12345;
};
} // namespace testsupport
