#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

class VhPluginSlot;

// Where the tests find real plug-ins: the project's own VST3 test plug-ins (built into
// KELDARA_TEST_PLUGIN_DIR) and Debian's zam-plugins.
namespace testplugins
{
/** The bundle of one of our test plug-ins, e.g. "KeldaraTestEffect" -> .../KeldaraTestEffect.vst3 */
juce::File ours (const juce::String& bundleName);

/** The full path of one of our test plug-ins' bundles, as a command line takes it. */
inline std::string oursPath (const juce::String& bundleName)
{
    return ours (bundleName).getFullPathName().toStdString();
}

/** The bundle of an installed zam-plugin, e.g. "ZaMaximX2" -> /usr/lib/vst3/ZaMaximX2.vst3 */
juce::File zam (const juce::String& bundleName);

/** Loads a VST3 bundle straight through JUCE's hosting (no slot), prepared for playback.
    Returns nullptr and fills error when it cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                 int blockSize, juce::String& error);

/** Sets a parameter by its exact name to a normalised value; false when there is no such name. */
bool setNormalised (juce::AudioProcessor& processor, const juce::String& name, float value);

/** Sets a parameter by its exact name to the normalised value whose text equals valueText
    (a choice such as "Mode" = "Delay"); false when the name or the text is not found. A
    continuous parameter takes the plug-in's own reading of the text instead ("Gain" = "-6"
    gives -6 dB on our test effect). */
bool setByText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& valueText);

/** Settings by text, in order: { "Mode", "Noise" }, { "Noise Level", "-110" }. */
using SettingsByText = std::initializer_list<std::pair<const char*, const char*>>;

/** Loads our test effect into slot (prepared at 48 kHz, 512 frames) and sets it by text; the error
    text, empty when it loaded and took every setting. */
juce::String loadOurEffect (VhPluginSlot& slot, SettingsByText settings);

/** Which of our test effect's latency claims is due: the one it makes before any audio, or the
    "Latency After First Block" (when set) once a block has run. */
enum class LatencyClaim
{
    beforeAudio,
    afterFirstBlock
};

/** After parameters were set: runs the message loop until the latency our test plug-in claims in
    its parameters has reached the host. The plug-in reports a change from its own message thread
    and JUCE's host takes it in on its message thread, so it shows up after an unknown while. A
    plug-in that claims no latency in a parameter has nothing to wait for. */
::testing::AssertionResult waitForClaimedLatency (juce::AudioProcessor& plugin,
                                                  LatencyClaim claim = LatencyClaim::beforeAudio);
} // namespace testplugins
