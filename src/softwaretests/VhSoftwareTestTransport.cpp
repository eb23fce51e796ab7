/*
 * Plays the same probe under different transport conditions and compares each result with a
 * reference rendered at 120 bpm. The scenarios steer the plug-in by changing ctx.head from chunk
 * to chunk, and Transport renders them after a reset while adding up non-finite samples. The
 * reference and its repeat come first, because the limits for the later comparisons are derived
 * from them. The last render goes without that reset, to hear what state the earlier ones left
 * behind. Fields of ctx.head outlive a render, so the steps set back what they changed.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "core/VhParameterTraits.h"
#include "softwaretests/VhSoftwareProbe.h"

#include <cmath>

namespace vhstress
{
namespace
{
constexpr int divisionSearchLimit = 3;
constexpr int divisionTextLength = 32;

using Scenario = std::function<void (int chunk, std::int64_t offset)>;

/** What the test keeps between its steps. */
struct Transport
{
    Ctx& ctx;
    VhSoftwareResult& result;
    int nonFinite = 0;
    // Rounded up: 48000 Hz in blocks of 512 samples gives 93.75, so 94. It is initialised from
    // ctx, which therefore has to stay declared above it.
    int blocksPerSecond = std::max (1, (int) std::ceil (ctx.sampleRate / testBlockSize));

    // With counted false the render's non-finite samples stay out of the total; the division
    // search uses this while it moves parameters.
    Render render (const Scenario& scenario, bool counted = true)
    {
        auto rendered = renderAfterReset (*ctx.instance, ctx.probe, ctx.sampleRate, testBlockSize, scenario);
        if (counted)
            nonFinite += rendered.nonFinite;
        return rendered;
    }

    Scenario follow()
    {
        return [this] (int, std::int64_t offset) { ctx.head.position = offset; };
    }

    Render renderAtTempo (double bpm, bool counted = true)
    {
        ctx.head.noHead = false;
        ctx.head.playing = true;
        ctx.head.bpm = bpm;
        return render (follow(), counted);
    }

    /** The transport moves that a host makes while it plays: tempo switches, a loop, a pre-roll. */
    std::vector<Scenario> jumps()
    {
        const int quarter = std::max (1, blocksPerSecond / 4);
        const int half = std::max (1, blocksPerSecond / 2);
        // Two seconds are subtracted from the offset, so this scenario starts at a negative
        // position (-96000 samples at 48 kHz) and crosses zero while it plays.
        const auto preRoll = (std::int64_t) (2.0 * ctx.sampleRate);
        return {
            [this, quarter] (int chunk, std::int64_t offset) {
                static constexpr double tempos[] = { 120.0, 77.0, 240.0 };
                ctx.head.position = offset;
                ctx.head.bpm = tempos[(chunk / quarter) % 3];
            },
            [this, half] (int chunk, std::int64_t) { ctx.head.position = (std::int64_t) (chunk % half) * testBlockSize; },
            [this, preRoll] (int, std::int64_t offset) { ctx.head.position = offset - preRoll; },
        };
    }
};

void setNotifying (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (value);
}
} // namespace

bool looksLikeDivision (const juce::String& text)
{
    // The slash must follow one or two characters: "1/8T" and "16/4" pass, while "/4" and "100/4"
    // do not. What comes after the first digit behind the slash is not looked at.
    const int slash = text.indexOfChar ('/');
    if (slash < 1 || slash > 2)
        return false;
    const auto before = text.substring (0, slash);
    const auto after = text.substring (slash + 1);
    return before.containsOnly ("0123456789") && after.isNotEmpty() && juce::CharacterFunctions::isDigit (after[0]);
}

void testTransport (Ctx& ctx, VhSoftwareResult& result, juce::String&)
{
    auto& instance = *ctx.instance;
    prepareInstance (instance, ctx.sampleRate, testBlockSize, false);
    instance.setPlayHead (&ctx.head);
    Transport t { ctx, result };

    const auto reference = t.renderAtTempo (120.0);
    const auto again = t.renderAtTempo (120.0);
    const double repeat = ctx.compare (reference.samples, again.samples);
    const bool silent = isSilent (reference.samples);
    // Two equal renders may already differ, so a change must stand 12 dB above that repeat, and
    // above -60 dB in any case. A repeat of -90 dB gives a limit of -60, one of -30 dB gives -18.
    const double nullLimit = std::max (repeat + 12.0, -60.0);

    const auto slow = t.renderAtTempo (60.0);
    const auto fast = t.renderAtTempo (180.0);
    // Against a silent reference there is nothing to compare: the reading stays unmeasured.
    if (! silent)
        result.tpTempoDiffDb = std::max (ctx.compare (reference.samples, fast.samples), ctx.compare (reference.samples, slow.samples));
    // A spectral comparison uses its own scale: twice the repeat, but at least 3. A repeat of 1
    // gives 3, one of 2.5 gives 5.
    result.tpTempoDependent = ! silent && result.tpTempoDiffDb > (ctx.spectralCompare ? std::max (2.0 * repeat, 3.0) : nullLimit);

    juce::Array<juce::AudioProcessorParameter*> divisions, syncs;
    for (auto* parameter : instance.getParameters())
    {
        if (! parameter->isAutomatable())
            continue;
        bool division = false;
        // Nine evenly spaced values are turned into text without moving the parameter; one that
        // reads as a division is enough. Such a parameter is not listed under syncs as well, so
        // remembered holds it once.
        for (int step = 0; step <= 8 && ! division; ++step)
            division = looksLikeDivision (parameter->getText ((float) step / 8.0f, divisionTextLength));
        if (division)
            divisions.add (parameter);
        else if (parameterName (*parameter).containsIgnoreCase ("sync"))
            syncs.add (parameter);
    }
    result.tpHasDivisions = ! divisions.isEmpty();

    if (! divisions.isEmpty() && ! silent && ! result.tpTempoDependent)
    {
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> remembered;
        for (auto* parameter : divisions)
            remembered.push_back ({ parameter, parameter->getValue() });
        for (auto* parameter : syncs)
            remembered.push_back ({ parameter, parameter->getValue() });

        bool mattered = false, followsTempo = false;
        // The first pass leaves the sync switches as they are, the second turns them on, since a
        // division may follow the tempo just when synced. At most three divisions are tried, at
        // two values each, and the search ends once one of them follows the tempo.
        for (int pass = 0; pass < 2 && ! followsTempo; ++pass)
        {
            if (pass == 1)
                for (auto* parameter : syncs)
                    setNotifying (*parameter, 1.0f);
            for (int i = 0; i < std::min (divisionSearchLimit, divisions.size()) && ! followsTempo; ++i)
            {
                for (const float v : { 0.2f, 0.7f })
                {
                    setNotifying (*divisions[i], v);
                    const auto atNormal = t.renderAtTempo (120.0, false);
                    const auto atSlow = t.renderAtTempo (60.0, false);
                    // Both flags need a null depth. In a spectral comparison neither can be set,
                    // so tpDivisionsIgnoreTempo comes out false.
                    if (! ctx.spectralCompare && ctx.compare (reference.samples, atNormal.samples) > nullLimit)
                    {
                        mattered = true;
                        result.tpDivisionControl = parameterName (*divisions[i]);
                    }
                    if (! ctx.spectralCompare && ctx.compare (atNormal.samples, atSlow.samples) > nullLimit)
                        followsTempo = true;
                }
            }
        }
        for (const auto& [parameter, value] : remembered)
            setNotifying (*parameter, value);
        result.tpDivisionsIgnoreTempo = mattered && ! followsTempo;
        // The search leaves the head at 60 bpm. This brings back 120 and runs the plug-in once
        // with its restored values before the next measurements.
        t.renderAtTempo (120.0, false);
    }

    // A host can offer no play head at all, or one that gives no position; both are tried. The
    // head and its flag must be back before the jumps, which do not set them.
    instance.setPlayHead (nullptr);
    const auto headless = t.render (t.follow());
    instance.setPlayHead (&ctx.head);
    ctx.head.noHead = true;
    const auto empty = t.render (t.follow());
    ctx.head.noHead = false;
    result.tpSilentWithoutHead = ! silent && (isSilent (headless.samples) || isSilent (empty.samples));

    double jumpDb = -999.0;
    for (const auto& scenario : t.jumps())
    {
        // The tempo scenario ends on whatever tempo came last, so each round starts from 120
        // again.
        ctx.head.bpm = 120.0;
        ctx.head.playing = true;
        jumpDb = std::max (jumpDb, ctx.compare (reference.samples, t.render (scenario).samples));
    }

    ctx.head.bpm = 120.0;
    const int half = t.blocksPerSecond / 2;
    const auto stoppedThenPlaying = t.render ([&ctx, half] (int chunk, std::int64_t offset) {
        ctx.head.position = offset;
        ctx.head.playing = chunk >= half;
    });
    ctx.head.playing = true;
    const std::vector<float> stopped (stoppedThenPlaying.samples.begin(),
                                      stoppedThenPlaying.samples.begin()
                                          + (std::ptrdiff_t) std::min (stoppedThenPlaying.samples.size(), (size_t) half * testBlockSize));
    if (! silent && isSilent (stopped))
    {
        result.tpSilentStopped = result.instrument;
        result.tpNotes.add ("goes silent while the DAW is stopped");
    }
    // A tempo-dependent plug-in is left out, because one of the jumps switches the tempo and would
    // change its sound anyway.
    if (! silent && ! result.tpTempoDependent && ! ctx.spectralCompare && jumpDb > nullLimit)
        result.tpNotes.add ("its sound changes when the DAW's transport jumps");

    ctx.head.position = 0;
    ProbeRenderer renderer (instance, testBlockSize);
    // Rendered directly rather than through Transport::render, whose reset could clear the very
    // state this step listens for.
    const auto after = renderer.render (ctx.probe, testBlockSize, t.follow());
    if (! silent)
    {
        // The level change counts in either direction: half the reference RMS reads as about 6 dB.
        // The floors keep the division and the logarithm finite when a render is silent.
        result.tpAfterDriftDb = std::abs (20.0 * std::log10 (std::max (1.0e-12, rmsOf (after) / std::max (1.0e-12, rmsOf (reference.samples)))));
        result.tpStaysBroken = isSilent (after) || ((ctx.spectralCompare || repeat < -20.0) && result.tpAfterDriftDb > 3.0);
    }
    if (renderer.nonFinite > 0)
        result.tpStaysBroken = true;
    result.tpNonFinite = t.nonFinite + renderer.nonFinite > 0;
    result.tpTested = true;
    ctx.head.bpm = 120.0;
    ctx.head.playing = true;
    ctx.head.noHead = false;
}
} // namespace vhstress
