/*
 * Opens a JACK client with two inputs and two noise outputs. The test thread connects ports and
 * asks for a number of frames; the process callback copies input into buffers allocated up front
 * and advances the count that the test thread waits on. The two sides share atomics for the
 * request, the progress and the connection state.
 */
#include "support/JackRecorder.h"

#include "support/WaitUntil.h"

#include <jack/jack.h>

namespace testsupport
{
JackRecorder::JackRecorder (int capacity)
    : recordedLeft ((size_t) capacity), recordedRight ((size_t) capacity)
{
    jack_status_t status {};
    // JackNoStartServer makes this fail when no server runs, so libjack does not launch one;
    // client then stays null.
    client = jack_client_open ("keldara_recorder", JackNoStartServer, &status);
    if (client == nullptr)
        return;
    const char* inNames[] = { "in_1", "in_2" };
    const char* outNames[] = { "noise_1", "noise_2" };
    for (int c = 0; c < 2; ++c)
    {
        inputs[c] = jack_port_register (client, inNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        outputs[c] = jack_port_register (client, outNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    jack_set_process_callback (client, process, this);
    jack_activate (client);
}

JackRecorder::~JackRecorder()
{
    if (client != nullptr)
    {
        // Ends the process callbacks, which use this object, before the client is closed.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackRecorder::listenToProgram()
{
    // The server takes each connection into its running graph at a cycle of its own choosing, so
    // on a busy machine one input can still hear silence after both calls returned.
    return client != nullptr && jack_connect (client, "KELDARA:out_1", jack_port_name (inputs[0])) == 0
        && jack_connect (client, "KELDARA:out_2", jack_port_name (inputs[1])) == 0
        && waitUntil ("the recorder to hear both program outputs", [this] { return hearsBothInputs.load(); });
}

bool JackRecorder::feedProgram()
{
    return client != nullptr && jack_connect (client, jack_port_name (outputs[0]), "KELDARA:in_1") == 0
        && jack_connect (client, jack_port_name (outputs[1]), "KELDARA:in_2") == 0;
}

void JackRecorder::record (int frames)
{
    wanted.store (0);
    recorded.store (0);
    // A request beyond the capacity is cut to the buffer size, so the callback cannot write past
    // the end and waitForRecording waits for the cut number.
    wanted.store (juce::jmin (frames, (int) recordedLeft.size()));
}

bool JackRecorder::waitForRecording()
{
    return (bool) waitUntil ("the recorder to fill", [this] { return recorded.load() >= wanted.load(); });
}

// Called by JACK on its own thread, with the pointer given at registration as data.
int JackRecorder::process (unsigned int frames, void* data)
{
    auto& self = *static_cast<JackRecorder*> (data);
    // Read in the cycle itself: the graph this cycle's buffers come from.
    self.hearsBothInputs.store (jack_port_connected (self.inputs[0]) > 0 && jack_port_connected (self.inputs[1]) > 0);
    const auto* l = static_cast<const float*> (jack_port_get_buffer (self.inputs[0], frames));
    const auto* r = static_cast<const float*> (jack_port_get_buffer (self.inputs[1], frames));
    const int want = self.wanted.load();
    int done = self.recorded.load();
    // Stops in mid-cycle once enough has arrived: 1000 frames in cycles of 256 end with 232 from
    // the fourth. Later cycles copy nothing.
    for (unsigned int i = 0; i < frames && done < want; ++i, ++done)
    {
        self.recordedLeft[(size_t) done] = l[i];
        self.recordedRight[(size_t) done] = r[i];
    }
    // Stored after the samples, so frames counted here are already in both buffers.
    self.recorded.store (done);

    // Each channel its own white noise, correlated with nothing the program plays.
    for (auto* port : self.outputs)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (port, frames));
        for (unsigned int i = 0; i < frames; ++i)
        {
            // The unsigned product wraps by design. Both ports draw from one running state, so
            // each gets a different stretch of the sequence.
            self.noiseState = self.noiseState * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly and, divided by 2^24, give 0 up to just under
            // 1; the rest maps that to -0.1..0.1.
            out[i] = ((float) (self.noiseState >> 8) / 16777216.0f * 2.0f - 1.0f) * 0.1f;
        }
    }
    return 0;
}
} // namespace testsupport
