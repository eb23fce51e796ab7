/*
 * Checks whether a saved state brings knobs and sound back in a new copy of the plug-in, as when a
 * session is reopened. The knobs are moved, the state is saved and loaded back into the same
 * instance, and that reload is the reference for two fresh copies. The first copy is checked for
 * knobs and sound, while the second shows how far two fresh copies differ anyway. If something is
 * lost, a third copy tries the other order, prepare before load, to tell whether the order is what
 * matters.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "analyzers/VhStressPickers.h"
#include "core/VhParameterTraits.h"
#include "signal/VhRenderComparison.h"
#include "softwaretests/VhSoftwareProbe.h"

#include <map>

namespace vhstress
{
namespace
{
constexpr float matchTolerance = 0.002f;
constexpr int valueTextLength = 32;
constexpr int settleAfterLoadMs = 300;

/** The knob shows v: its value is within 0.002 of it, or it reads as the same text. */
bool valueMatches (const juce::AudioProcessorParameter& knob, float v)
{
    // Comparing the text covers stepped knobs: two values further apart than 0.002 are still the
    // same setting when both read the same.
    const float now = knob.getValue();
    return std::abs (now - v) <= matchTolerance || knob.getText (now, valueTextLength) == knob.getText (v, valueTextLength);
}

/** Controls a state may rightly leave out: MIDI controllers, program selectors, numbered
    placeholders ("Param 12"). */
bool mayBeLeftOutOfState (const juce::String& name)
{
    const auto lower = name.toLowerCase();
    for (const char* word : { "pitch bend", "pitchbend", "mod wheel", "modwheel", "aftertouch", "sustain pedal" })
        if (lower.contains (word))
            return true;
    // These must be the whole name, so "Program" matches but "Program Mix" does not; the words
    // above match anywhere in the name.
    for (const char* word : { "bank", "program", "preset", "program change", "bank select" })
        if (lower == word)
            return true;
    // Only digits may follow "param": "Param 12" leaves "12" and matches, "Parameter 3" leaves
    // "eter 3" and does not. A bare "Param" matches too, because nothing is left over.
    const int param = lower.indexOf ("param");
    return param >= 0 && lower.substring (param + 5).trim().containsOnly ("0123456789");
}

std::vector<float> valuesOfKnobs (const juce::Array<juce::AudioProcessorParameter*>& knobs)
{
    std::vector<float> values;
    for (auto* knob : knobs)
        values.push_back (knob->getValue());
    return values;
}

void setStateOn (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    callOnMessageThreadOrPark ([&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
}

/** What the test keeps between its steps. */
struct Session
{
    Ctx& ctx;
    VhSoftwareResult& result;
    juce::MemoryBlock state;
    // Both lists run parallel to ctx.knobs: the values when the state was saved, and those after
    // the instance loaded that state itself.
    std::vector<float> savedValues, reloadedValues;
    std::map<int, int> knobAt; // parameter index -> position in ctx.knobs
    // Parameter index to the value a new copy had before any state was loaded.
    std::map<int, float> freshDefaults;
    Render reloaded;

    double compare (const std::vector<float>& a, const std::vector<float>& b) const
    {
        // Reads result.freshSpectral, so that flag must be settled before the first comparison.
        return result.freshSpectral ? spectralDifferenceDb (a, b, ctx.sampleRate) : alignedNullDb (a, b);
    }

    /** A knob that missed its saved value counts as lost, not tidied, when the instance's own
        reload did not land there too, or it sits at its start value or a fresh default. */
    bool isLostValue (const juce::AudioProcessorParameter& knob, int i) const
    {
        const auto fresh = freshDefaults.find (knob.getParameterIndex());
        // With 0.70 saved, a knob at 0.69 is tidied if the instance's own reload also gave 0.69,
        // but lost if the reload gave 0.70 and the two read differently. A knob back at its start
        // value is lost whatever the reload gave.
        return ! valueMatches (knob, reloadedValues[(size_t) i]) || valueMatches (knob, ctx.knobStartValues[(size_t) i])
               || (fresh != freshDefaults.end() && valueMatches (knob, fresh->second));
    }

    void checkKnobs (juce::AudioPluginInstance& fresh)
    {
        juce::Array<juce::AudioProcessorParameter*> knobs;
        pickKnobsToTest (knobs, fresh);
        for (auto* knob : knobs)
        {
            // Knobs are paired by parameter index, not by position, as the pick on the fresh copy
            // may differ from the one in ctx.knobs. A knob without a partner is skipped.
            const auto at = knobAt.find (knob->getParameterIndex());
            if (at == knobAt.end() || valueMatches (*knob, savedValues[(size_t) at->second]))
                continue;
            if (! isLostValue (*knob, at->second))
            {
                result.freshTidiedNames.add (parameterName (*knob));
                continue;
            }
            // Asked only once the value is known to be lost, so such a control can still be listed
            // as tidied.
            if (mayBeLeftOutOfState (parameterName (*knob)))
                continue;
            result.freshLostNames.add (parameterName (*knob));
            result.freshLostValues.add ("saved " + knob->getText (savedValues[(size_t) at->second], valueTextLength)
                                        + ", came back " + knob->getText (knob->getValue(), valueTextLength));
        }
    }

    /** A third instance, prepared before it loads the state: does that bring the knobs and the
        sound back? */
    void tryLoadingAfterPrepare (bool expectSound)
    {
        Fresh third (ctx.sampleRate);
        juce::String ignored;
        // This copy is an extra diagnosis, so a failure to open it leaves the result as it is and
        // is not reported.
        if (! makeFresh (third, *ctx.makeInstance, ignored))
            return;
        auto& plugin = *third.instance;
        // The order is the point of this step: the copy is prepared first and gets the state
        // afterwards.
        prepareInstance (plugin, ctx.sampleRate, testBlockSize, false);
        setStateOn (plugin, state);
        measureSettleSeconds (plugin, ctx.sampleRate, expectSound);
        sleepOffMessageThread (settleAfterLoadMs);

        bool knobStillLost = false;
        juce::Array<juce::AudioProcessorParameter*> knobs;
        pickKnobsToTest (knobs, plugin);
        for (auto* knob : knobs)
        {
            const auto at = knobAt.find (knob->getParameterIndex());
            // Only knobs already reported as lost matter here; others cannot have been mended by
            // the changed order.
            if (at == knobAt.end() || ! result.freshLostNames.contains (parameterName (*knob)))
                continue;
            // A knob that comes back merely tidied counts as restored, by the same rule as in
            // checkKnobs.
            if (! valueMatches (*knob, savedValues[(size_t) at->second]) && isLostValue (*knob, at->second))
            {
                knobStillLost = true;
                break;
            }
        }

        const auto rendered = renderAfterReset (plugin, ctx.probe, ctx.sampleRate, testBlockSize);
        // When sounds compare by spectrum, not being silent is enough. Otherwise the render must
        // match the reload: a repeat of -90 dB allows up to -60 dB, a repeat of -55 dB up to -43
        // dB.
        const bool soundRight = ! expectSound
                                || (! isSilent (rendered.samples)
                                    && (result.freshSpectral
                                        || compare (reloaded.samples, rendered.samples) <= std::max (result.freshRepeatDb + 12.0, -60.0)));
        result.freshOnlyAfterPrepare = ! knobStillLost && soundRight;
    }
};
} // namespace

void testNewSession (Ctx& ctx, VhSoftwareResult& result, juce::String& error)
{
    auto& instance = *ctx.instance;
    prepareInstance (instance, ctx.sampleRate, testBlockSize, false);
    // Moving the knobs away from their start values makes a state that was not really restored
    // visible; at the start values a copy that ignored it would look right.
    for (int i = 0; i < ctx.knobs.size() && (size_t) i < ctx.knobStartValues.size(); ++i)
        ctx.knobs[i]->setValueNotifyingHost (movedKnobValue (ctx.knobStartValues[(size_t) i]));
    measureSettleSeconds (instance, ctx.sampleRate, false);

    Session session { ctx, result, {}, {}, {}, {}, {}, {} };
    callOnMessageThreadOrPark ([&] { instance.getStateInformation (session.state); });
    // Read back from the knobs instead of taken from the values sent, since a plug-in may round
    // what it is given.
    session.savedValues = valuesOfKnobs (ctx.knobs);
    // An empty state is a finding of its own. There is nothing to load, so the test ends as done.
    if (session.state.getSize() == 0)
    {
        result.freshTested = true;
        result.freshEmptyState = true;
        return;
    }

    // Measured with the moved knobs, which may have silenced the plug-in; in that case later
    // silence is no fault and the sound is not compared.
    const bool expectSound = ! isSilent (renderAfterReset (instance, ctx.probe, ctx.sampleRate, testBlockSize).samples);
    // The instance loads its own state so that the reference has been through the same load as the
    // fresh copies.
    setStateOn (instance, session.state);
    prepareInstance (instance, ctx.sampleRate, testBlockSize, false);
    measureSettleSeconds (instance, ctx.sampleRate, expectSound);
    sleepOffMessageThread (settleAfterLoadMs);

    session.reloadedValues = valuesOfKnobs (ctx.knobs);
    session.reloaded = renderAfterReset (instance, ctx.probe, ctx.sampleRate, testBlockSize);
    const auto reloadedAgain = renderAfterReset (instance, ctx.probe, ctx.sampleRate, testBlockSize);

    Fresh first (ctx.sampleRate), second (ctx.sampleRate);
    // Both copies are needed, so a failure of either ends the test with freshTested not set and
    // the reason in error.
    if (! makeFresh (first, *ctx.makeInstance, error) || ! makeFresh (second, *ctx.makeInstance, error))
        return;
    // Must be read before the state is loaded, while the new copy still has its own defaults.
    for (auto* parameter : first.instance->getParameters())
        session.freshDefaults[parameter->getParameterIndex()] = parameter->getValue();

    const auto firstRender = loadFreshAndRender (ctx, session.state, first, expectSound, &result.freshSettleSeconds);
    const auto secondRender = loadFreshAndRender (ctx, session.state, second, expectSound);
    result.freshTested = true;
    result.freshSilent = expectSound && isSilent (firstRender.samples);

    if (expectSound)
    {
        // ctx.spectralCompare was decided before the knobs were moved. An instrument whose two
        // renders now differ by more than -40 dB is compared by spectrum as well.
        result.freshSpectral = ctx.spectralCompare
                               || (instrumentUnderTest.load() && nullDepthDb (session.reloaded.samples, reloadedAgain.samples, 0) > -40.0);
        result.freshNullDb = session.compare (session.reloaded.samples, firstRender.samples);
        // The larger of two scatters: between the two fresh copies, and between two renders of the
        // reloaded instance.
        result.freshRepeatDb = std::max (session.compare (firstRender.samples, secondRender.samples),
                                         session.compare (session.reloaded.samples, reloadedAgain.samples));
        // Spectral values scatter, so a suspicious one is rendered again and the smaller stands. A
        // repeat of 1 gives a limit of 3, a repeat of 2 a limit of 4.
        if (result.freshSpectral && result.freshNullDb > std::max (2.0 * result.freshRepeatDb, 3.0))
        {
            const auto again = renderAfterReset (*first.instance, ctx.probe, ctx.sampleRate, testBlockSize);
            result.freshNullDb = std::min (result.freshNullDb, session.compare (session.reloaded.samples, again.samples));
        }
    }
    sleepOffMessageThread (settleAfterLoadMs);

    // The smallest of the three counts keeps i valid both in savedValues and in ctx.knobs.
    const int mapped = std::min ({ (int) session.savedValues.size(), ctx.knobCount, ctx.knobs.size() });
    for (int i = 0; i < mapped; ++i)
        session.knobAt[ctx.knobs[i]->getParameterIndex()] = i;
    // Needs knobAt, savedValues, reloadedValues and freshDefaults filled, and comes after the
    // pause so that values set late have time to arrive.
    session.checkKnobs (*first.instance);

    // The third copy is opened only when the first came back silent, lost a knob or sounds
    // different; a spectral difference alone does not lead here.
    if (result.freshSilent || ! result.freshLostNames.isEmpty()
        || (! result.freshSpectral && result.freshNullDb > std::max (result.freshRepeatDb + 12.0, -60.0)))
        session.tryLoadingAfterPrepare (expectSound);
}
} // namespace vhstress
