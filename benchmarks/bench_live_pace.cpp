// Live analysis keeps pace with real time: the live engine plays the response stimulus through
// slot A at speed 0 for 20 s, then the spectrum analyser's pink noise (which always runs in real
// time, here at the fastest speed setting) for 20 s, each through a wire and through a plug-in
// whose every block costs half of its real time. Prints audio time played / wall time elapsed;
// goal 0.99 to 1.01.
#include "analyzers/VhLiveEngine.h"
#include "core/VhSlotManager.h"

#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double measuredSeconds = 20.0;

bool setByText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& text)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (64) == name)
        {
            parameter->setValueNotifyingHost (parameter->getValueForText (text));
            return true;
        }
    return false;
}

/** Audio seconds per wall second over the measured stretch, after a second to settle. */
double paceOf (VhSlotManager& manager, VhPluginSlot& slot, bool spectrum)
{
    VhLiveEngine live (&manager);
    if (spectrum)
    {
        live.setSpeed (3);
        live.startMaterial (1, {}, rate);
    }
    else
    {
        live.setSpeed (0);
        live.startCurve (-6.0, rate);
    }

    auto played = [&slot] { return slot.members().front().playHead->position.load(); };
    juce::Thread::sleep (1000);
    const auto fromSamples = played();
    const double fromMs = juce::Time::getMillisecondCounterHiRes();
    juce::Thread::sleep ((int) (measuredSeconds * 1000.0));
    const auto toSamples = played();
    const double toMs = juce::Time::getMillisecondCounterHiRes();
    live.stop();
    return ((double) (toSamples - fromSamples) / rate) / ((toMs - fromMs) / 1000.0);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    const auto bundle = juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestEffect.vst3");
    juce::String error;
    if (! slot.loadFromPath (bundle.getFullPathName(), error, -1))
    {
        std::printf ("error: %s\n", error.toRawUTF8());
        return 1;
    }
    slot.prepare (rate, block);

    const auto halfBlockMicroseconds = juce::String (juce::roundToInt (0.5 * block / rate * 1e6));
    struct Case { const char* name; const char* mode; };
    for (const bool spectrum : { false, true })
        for (const Case c : { Case { "wire", "Wire" }, Case { "fixed cost of half real time", "Fixed Cost" } })
        {
            auto* plugin = slot.firstPlugin();
            if (! setByText (*plugin, "Mode", c.mode) || ! setByText (*plugin, "Block Cost", halfBlockMicroseconds))
            {
                std::printf ("error: the test effect lacks its parameters\n");
                return 1;
            }
            std::printf ("live %s, %s: %.4f s of audio per wall second over %.0f s (goal 0.99 to 1.01)\n",
                         spectrum ? "spectrum" : "curve at speed 0", c.name, paceOf (manager, slot, spectrum),
                         measuredSeconds);
            std::fflush (stdout);
        }
    return 0;
}
