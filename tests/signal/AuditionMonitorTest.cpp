/*
 * Plays tones through two plug-in slots on a JACK device and judges what a recorder hears. The
 * fixture loads the same plug-in into both slots, so a difference between A and B comes from a
 * setting of the test or from the engine's offset and gain. monitor() starts the engine and keeps
 * one recording in left and right; tests that change something during playback record again
 * without restarting. The last test does without the fixture, as it needs a server that cannot be
 * reached.
 */
#include <gtest/gtest.h>

#include "support/AudioFiles.h"
#include "support/AuditionRig.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <cmath>

using testsupport::AuditionRig;
using testsupport::typicalRms;

namespace
{
// Blocks the plug-ins played before the recorder joined, or before a change reached the callback,
// are left out of every judgement.
constexpr size_t settled = 4096;
// Half a second at 48 kHz; 19904 frames remain to be judged once the settled part is skipped.
constexpr int recordedFrames = 24000;
constexpr double toneAmplitude = 0.25;
const double toneRms = toneAmplitude / std::sqrt (2.0);

/** One second of a sine at 48 kHz: a whole number of periods, so it loops without a seam. */
juce::File makeTone (const audiofiles::TempFolder& folder, int hz)
{
    const auto file = folder.file ("tone" + juce::String (hz) + ".wav");
    // Written as 32-bit floating point, so that no rounding to 16 bits disturbs the checks near
    // silence.
    audiofiles::run ({ "sox", "-n", "-r", "48000", "-c", "1", "-b", "32", "-e", "floating-point",
                       file.getFullPathName(), "synth", "1", "sine", juce::String (hz), "vol", juce::String (toneAmplitude) });
    return file;
}

struct AuditionMonitor : ::testing::Test
{
    void SetUp() override
    {
        for (int s = 0; s < 2; ++s)
        {
            juce::String error;
            ASSERT_TRUE (rig.slots.getSlot (s)->loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(),
                                                               error, -1))
                << error;
        }
    }

    /** Starts monitoring and records the settled output. */
    void monitor (const juce::File& file, double gainDbB, double offset, int source)
    {
        rig.recorder.reset();
        // The sources as the tests use them: 0 is the dry signal, 1 is A, 2 is B and 3 is A minus
        // B. It is chosen before the start, so the recording needs no later switch.
        rig.engine->setSource (source);
        // An empty text means success, so a failure shows its reason in the test's output.
        ASSERT_EQ (rig.engine->startMonitor (file, gainDbB, offset), "");
        ASSERT_TRUE (rig.listen());
        ASSERT_TRUE (rig.record (recordedFrames));
        left = rig.recorder->left();
        right = rig.recorder->right();
    }

    juce::AudioPluginInstance& plugin (int slot) { return *rig.slots.getSlot (slot)->firstPlugin(); }

    AuditionRig rig;
    audiofiles::TempFolder folder;
    std::vector<float> left, right;
};
} // namespace

TEST_F (AuditionMonitor, OffsetLinesUpBAgainstADelayedOnBothChannels)
{
    // Identical plug-ins heard as A minus B: a delay of d samples on one side turns a sine of
    // period P into 2 |sin (pi d / P)| times itself. 100 samples double a 240 Hz tone (P = 200)
    // and cancel a 480 Hz one (P = 100).
    struct Case
    {
        int hz;
        double offset;
        double expectedRms;
    };
    // At 240 Hz, 100 samples are half a period: 2 |sin (pi / 2)| = 2, an rms of about 0.354. The
    // rms does not show which side was delayed, so +100 and -100 expect the same value. At 480 Hz
    // they are a full period and the difference vanishes.
    const Case cases[] = {
        { 240, 0.0, 0.0 },
        { 240, 100.0, 2.0 * toneRms },
        { 240, -100.0, 2.0 * toneRms },
        { 480, 100.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.hz) + " Hz, offset " + std::to_string (c.offset));
        monitor (makeTone (folder, c.hz), 0.0, c.offset, 3);
        if (c.expectedRms == 0.0)
        {
            // The peak is used here, not the rms, so that even a single stray sample fails the
            // test.
            EXPECT_LT (testsupport::peakFrom (left, settled), 1.0e-6f) << "below -120 dBFS";
            EXPECT_LT (testsupport::peakFrom (right, settled), 1.0e-6f);
        }
        else
        {
            EXPECT_NEAR (typicalRms (left, settled), c.expectedRms, 0.001);
            EXPECT_NEAR (typicalRms (right, settled), c.expectedRms, 0.001);
        }
    }
}

TEST_F (AuditionMonitor, ADelayedSlotKeepsItsStereoImage)
{
    ASSERT_TRUE (testplugins::setByText (plugin (0), "Mode", "Invert Right"));
    // A delay of 100 samples is half a period of 240 Hz and so inverts the tone. Were only the
    // left delayed, it would equal the inverted right, and the check for opposite signs would fail
    // on the first non-zero frame.
    monitor (makeTone (folder, 240), 0.0, 100.0, 1);
    EXPECT_NEAR (typicalRms (left, settled), toneRms, 0.001);
    for (size_t i = settled; i < left.size(); ++i)
        ASSERT_EQ (right[i], -left[i]) << "frame " << i;
}

TEST_F (AuditionMonitor, BTakesItsLoudnessGain)
{
    // -6.02 dB is a factor of 10^(-6.02 / 20), or 0.500.
    monitor (makeTone (folder, 240), -6.02, 0.0, 2);
    EXPECT_NEAR (typicalRms (left, settled) / toneRms, 0.5, 0.001);
    EXPECT_NEAR (typicalRms (right, settled) / toneRms, 0.5, 0.001);
}

TEST_F (AuditionMonitor, AMissingFileMonitorsPinkNoise)
{
    // monitor() also asserts that the start succeeds, so a missing file falls back to noise, while
    // the next test's file exists but is refused.
    monitor (folder.file ("missing.wav"), 0.0, 0.0, 0);
    const double rms = typicalRms (left, settled);
    // Noise has no exact level, so the bounds are wide, about -40 to -6 dBFS; they rule out
    // silence and a signal near full scale.
    EXPECT_GT (rms, 0.01);
    EXPECT_LT (rms, 0.5);
    const std::vector<float> settledLeft (left.begin() + settled, left.end()), settledRight (right.begin() + settled, right.end());
    EXPECT_EQ (settledLeft, settledRight);
}

TEST_F (AuditionMonitor, AFileWithoutAudioIsRefusedAndNothingPlays)
{
    const auto text = folder.file ("x.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    EXPECT_EQ (rig.engine->startMonitor (text, 0.0, 0.0), "could not read x.wav");
    EXPECT_FALSE (rig.engine->isPlaying());
}

TEST_F (AuditionMonitor, ABusySlotIsSilentWhileTheRestPlaysOn)
{
    monitor (makeTone (folder, 240), 0.0, 0.0, 1);
    ASSERT_NEAR (typicalRms (left, settled), toneRms, 0.001);
    {
        // The device thread only tries the lock: the dry tone goes on while A is held.
        const VhPluginSlot::Access holder (*rig.slots.getSlot (0));
        rig.engine->setSource (0);
        ASSERT_TRUE (rig.record (recordedFrames));
        EXPECT_NEAR (typicalRms (rig.recorder->left(), settled), toneRms, 0.001);
        rig.engine->setSource (1);
        ASSERT_TRUE (rig.record (recordedFrames));
        // Exactly zero is expected, not merely quiet: while the lock is held, nothing of A may
        // reach the output.
        EXPECT_EQ (testsupport::peakFrom (rig.recorder->left(), settled), 0.0f);
    }
    // The holder has gone with its scope, and A must sound again without a new start.
    ASSERT_TRUE (rig.record (recordedFrames));
    EXPECT_NEAR (typicalRms (rig.recorder->left(), settled), toneRms, 0.001);
}

TEST_F (AuditionMonitor, StopGivesEachSlotItsOwnNonRealtimeFlagBack)
{
    {
        // The braces end the access, and with it the hold on the slot, before prepare() is called.
        VhPluginSlot::Access access (*rig.slots.getSlot (0));
        access.setNonRealtime (true);
    }
    rig.slots.getSlot (0)->prepare (48000.0, 512);
    ASSERT_TRUE (plugin (0).isNonRealtime());
    // Monitoring turns the flag off in both slots. They began with different values, so after
    // stop() one value written to both would fail for one of them.
    monitor (makeTone (folder, 240), 0.0, 0.0, 1);
    EXPECT_FALSE (plugin (0).isNonRealtime());
    EXPECT_FALSE (plugin (1).isNonRealtime());

    rig.engine->stop();
    EXPECT_TRUE (plugin (0).isNonRealtime());
    EXPECT_FALSE (plugin (1).isNonRealtime());
    EXPECT_FALSE (rig.engine->isPlaying());
}

TEST_F (AuditionMonitor, TheDeviceStateIsKeptAndReopensTheSameDevice)
{
    monitor (makeTone (folder, 240), 0.0, 0.0, 1);
    rig.engine->stop();
    const auto stored = rig.settings->file->getValue ("audio.device");
    EXPECT_TRUE (stored.startsWith ("<?xml")) << stored;
    EXPECT_TRUE (stored.contains ("\r\n")) << stored;
    const auto state = juce::parseXML (stored);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (state->getStringAttribute ("audioOutputDeviceName"), "system");

    // A second stop finds nothing to do: it does not even store the state again.
    rig.settings->file->setValue ("audio.device", stored + " ");
    rig.engine->stop();
    EXPECT_EQ (rig.settings->file->getValue ("audio.device"), stored + " ");
    rig.settings->file->setValue ("audio.device", stored);

    // The start is given no device, so the one checked below has to come from the stored state.
    ASSERT_EQ (rig.engine->startMonitor (makeTone (folder, 240), 0.0, 0.0), "");
    auto* device = rig.engine->getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getName(), "system");
}

TEST (AuditionWithoutServer, PlayAndMonitorReturnAnError)
{
    testsupport::TemporaryHome home;
    const char* old = std::getenv ("JACK_DEFAULT_SERVER");
    // Copied into a string because setenv() may invalidate the pointer that getenv() returned.
    const std::string saved = old != nullptr ? old : "";
    // The process id makes the name this run's own, so that a server already running under the
    // default name is not found.
    setenv ("JACK_DEFAULT_SERVER", ("keldara_nobody_" + std::to_string (getpid())).c_str(), 1);
    {
        VhSettings settings;
        settings.file->setValue ("audio.device", testsupport::jackDeviceState());
        VhSlotManager slots;
        // Declared last, so it is destroyed before the slots and settings it points to, and the
        // scope ends before the variable is put back.
        VhAuditionEngine engine (&slots, &settings);
        EXPECT_NE (engine.play ({}, 0.0), "");
        EXPECT_FALSE (engine.isPlaying());
        EXPECT_NE (engine.startMonitor ({}, 0.0, 0.0), "");
        EXPECT_FALSE (engine.isPlaying());
    }
    // An unset variable is not the same as an empty one, so it is removed again if it was not
    // there before.
    if (old != nullptr)
        setenv ("JACK_DEFAULT_SERVER", saved.c_str(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}
