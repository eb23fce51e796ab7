#pragma once

#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "support/JackRecorder.h"
#include "support/JackServer.h"
#include "support/TemporaryHome.h"

#include <memory>

// The audition engine on a JACK server of the test's own, with the JACK device stored in the
// settings of a temporary home and a recorder listening to the program's output ports.
namespace testsupport
{
struct AuditionRig
{
    AuditionRig();
    ~AuditionRig();

    /** Starts listening to KELDARA's outputs once the engine has opened the device. */
    ::testing::AssertionResult listen();
    /** Records the next frames the program plays. */
    ::testing::AssertionResult record (int frames);

    TemporaryHome home;
    JackServer server;
    std::unique_ptr<VhSettings> settings;
    VhSlotManager slots;
    std::unique_ptr<VhAuditionEngine> engine;
    std::unique_ptr<JackRecorder> recorder;
};

/** The largest absolute sample from `from` on. */
float peakFrom (const std::vector<float>& samples, size_t from = 0);
double rmsOf (const std::vector<float>& samples, size_t from, size_t to);
/** The median of the RMS levels of the 2400-frame stretches (whole periods of the
    test tones) from `from` on: a period the server
    dropped on a busy machine spoils one stretch, not the reading. */
double typicalRms (const std::vector<float>& samples, size_t from);
/** The median sample from `from` on. */
float typicalSample (std::vector<float> samples, size_t from);
} // namespace testsupport
