#include "common/TestPluginBase.h"
#include "settings/TestSettingsLayout.h"

namespace
{
#if KELDARA_TEST_SETTINGS_FEW
constexpr int automatableControls = testsettings::automatableControlsFew;
#else
constexpr int automatableControls = testsettings::automatableControlsMany;
#endif
} // namespace

/** A wire whose only purpose is its controls: each one is a case of how a host lists a plug-in's
    settings. A gain in dB whose text already carries the unit, a percentage whose text does not,
    a control named like the MIDI controllers JUCE's wrapper adds, a control whose name and value
    text hold line breaks, its own bypass, controls the host cannot automate (two at their defaults,
    one that the plug-in moves away from its default as it starts) and numbered fillers up to the
    flavour's count. Nothing changes the audio. */
class TestSettingsProcessor final : public TestPluginBase
{
public:
    TestSettingsProcessor()
        : TestPluginBase (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        using Attributes = juce::AudioParameterFloatAttributes;
        const juce::NormalisableRange<float> unit (0.0f, 1.0f);

        addFloat ("gain", "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f,
                  Attributes().withLabel ("dB").withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1) + " dB"; }));
        addFloat ("mix", "Mix", juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f,
                  Attributes().withLabel ("%").withStringFromValueFunction ([] (float v, int) { return juce::String (juce::roundToInt (v)); }));
        addFloat ("cc7", "MIDI CC 7", unit, 0.5f, Attributes());
        addFloat ("forged", testsettings::forgedName, unit, 0.5f,
                  Attributes().withStringFromValueFunction ([] (float, int) { return juce::String (testsettings::forgedValueText); }));
        for (int i = 5; i <= automatableControls; ++i)
            addFloat ("filler" + juce::String (i), "Control " + juce::String (i), unit, 0.5f, Attributes());

        addFloat ("internalA", "Internal A", unit, 0.5f, Attributes().withAutomatable (false));
        addFloat ("internalB", "Internal B", unit, 0.5f, Attributes().withAutomatable (false));
        auto* moved = addFloat ("internalMoved", testsettings::movedInternalName, unit, 0.25f, Attributes().withAutomatable (false));
        moved->setValueNotifyingHost (0.75f);

        bypass = new juce::AudioParameterBool (juce::ParameterID { "bypass", 1 }, "Bypass", false);
        addParameter (bypass);
    }

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
               && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

private:
    juce::AudioParameterFloat* addFloat (const juce::String& id, const juce::String& name,
                                         juce::NormalisableRange<float> range, float defaultValue,
                                         const juce::AudioParameterFloatAttributes& attributes)
    {
        auto* parameter = new juce::AudioParameterFloat (juce::ParameterID { id, 1 }, name, range, defaultValue, attributes);
        addParameter (parameter);
        return parameter;
    }

    void prepare (double, int) override {}
    void render (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void render (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    juce::AudioParameterBool* bypass = nullptr;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TestSettingsProcessor();
}
