/*
 * Drives one hosted plug-in through four tests in a fixed order: buffer sizes, sample rates,
 * control moves, then a save and reload of its state. StressRun carries the data between them:
 * pickControls lists the knobs and switches with their starting values, the tests write their
 * findings into one shared result, and restore uses those values and the first saved state to undo
 * the changes. The buffer test has to come before the control test because it decides whether the
 * default output is usable at all. Both ways out of StressRun::run, finished or aborted, pass
 * through restore.
 */
#include "analyzers/VhStressAnalyzer.h"

#include "analyzers/VhKnobStress.h"
#include "analyzers/VhNoiseResponse.h"
#include "analyzers/VhStressLevels.h"
#include "analyzers/VhStressPickers.h"
#include "analyzers/VhStressStateCalls.h"
#include "analyzers/VhStressTone.h"
#include "core/VhPendingMessages.h"
#include "core/VhPluginSlot.h"
#include "core/VhSavedState.h"
#include "signal/VhRenderComparison.h"

#include <algorithm>
#include <cmath>

namespace
{
// Counted over all switch settings together. Eight switches give 8 single and 28 paired settings,
// so 20 idle knobs could otherwise need 720 trials.
constexpr int maxSwitchTrials = 300;
// Added below 0.5 and subtracted from 0.5 up, so a normalised value stays within 0 to 1: 0.49 goes
// to 0.86, 0.5 to 0.13.
constexpr float recallMove = 0.37f;
// In normalised units, a five-hundredth of a control's range; a larger difference after the reload
// counts as lost.
constexpr float lostTolerance = 0.002f;
constexpr int controlsPollMs = 10;
// A plug-in's own message thread can wait that long for a processor on a busy machine.
constexpr int controlsStillMs = 400;
// Bounds the wait for a control that never stops moving: at most 200 polls of 10 ms, after which
// the last reading is used as it is.
constexpr int controlsStillLimitMs = 2000;

/** The uneven blocks of the buffer-size test, repeating. */
constexpr int unevenBlocks[] = { 1, 37, 512, 3, 128, 255, 500, 7, 64, 333, 2, 480, 17, 300 };

using Params = VhStressAnalyzer::Params;

// State of a single run. It keeps references to the slot, the plug-in and the caller's two
// functions, so it must not outlive them.
class StressRun
{
public:
    StressRun (VhPluginSlot& s, juce::AudioPluginInstance& p, const Params& pa, std::atomic<float>* pr, float f, float t,
               const std::function<bool()>& abort, const std::function<void (const juce::String&)>& st)
        : slot (s), plugin (p), params (pa), progressValue (pr), from (f), to (t), shouldAbort (abort), status (st)
    {
    }

    VhStressResult run()
    {
        pickControls();
        // Saved before the first render, because restore loads this state at the end. If the save
        // did not run, testRecall is skipped too.
        stateAtStart = vhSaveStateOnMessageThread (plugin, VhStressAnalyzer::stateCallTimeoutMs);

        // Goes first because it sets defaultOutputNonFinite, which decides below whether
        // testControls runs.
        testBufferSizes();
        if (aborted())
            return abortRun();
        testSampleRates();
        if (aborted())
            return abortRun();
        // A plug-in that already puts out NaN / inf at its defaults gives no control move anything
        // to show: none is moved, so none is blamed.
        if (! result.defaultOutputNonFinite && ! testControls())
            return abortRun();
        testRecall();
        restore();
        // testRecall has no early exit, so an abort raised while it runs is picked up here, with
        // the plug-in already restored and the findings kept.
        if (aborted())
            result.error = "aborted";
        progress (1.0);
        // A member is not moved by a plain return, hence the explicit move. It leaves result
        // spent, so run is good for one call per object.
        return std::move (result);
    }

    // Public so that the caller can fill in the slot, name and sample rate before run adds the
    // findings.
    VhStressResult result;

private:
    bool aborted() const { return shouldAbort && shouldAbort(); }

    // Maps the run's own 0 to 1 onto the caller's span: with from 0.5 and to 1.0, a fraction of
    // 0.52 is stored as 0.76.
    void progress (double fraction)
    {
        if (progressValue != nullptr)
            progressValue->store ((float) (from + (to - from) * std::clamp (fraction, 0.0, 1.0)));
    }

    void say (const juce::String& text)
    {
        if (status)
            status (text);
    }

    VhStressResult abortRun()
    {
        restore();
        result.error = "aborted";
        return std::move (result);
    }

    void pickControls()
    {
        // The automatable knobs come first in the list and the internal ones after them, so an
        // index below automatable tells the two kinds apart everywhere else.
        pickKnobsToTest (knobs, plugin, &automatable);
        result.knobs = knobs.size();
        result.knobsInternal = knobs.size() - automatable;
        // Knobs without effect use up moves but not the wanted count, hence the factor 4: for 48
        // wanted, 300 found knobs give a budget of 192, and 100 found give 100.
        budget = std::min (4 * params.knobs, knobs.size());
        for (auto* k : knobs)
            knobValues.push_back (k->getValue());
        switches = pickSwitchesToTest (plugin);
        for (auto* s : switches)
            switchValues.push_back (s->getValue());
    }

    // Renders the same signal four times and compares the outputs. The second render repeats the
    // first unchanged, so buffersRepeatDb shows how far the plug-in differs from itself, against
    // which the block-size difference can be read.
    void testBufferSizes()
    {
        const double rate = params.sampleRate;
        say ("Buffer sizes - 512, 64 and uneven, from 1 to 512 samples");
        const auto a = renderSoftwareSignal (slot, plugin, rate);
        progress (0.01);
        const auto b = renderSoftwareSignal (slot, plugin, rate);
        progress (0.02);
        const auto c = renderSoftwareSignal (slot, plugin, rate, [] (int) { return 64; });
        progress (0.03);
        const auto d = renderSoftwareSignal (slot, plugin, rate, [] (int n) { return unevenBlocks[(size_t) n % std::size (unevenBlocks)]; });
        progress (0.04);
        result.defaultOutputNonFinite = a.nonFiniteCount + c.nonFiniteCount + d.nonFiniteCount > 0;
        if (result.defaultOutputNonFinite)
            result.extremeProblems.add (result.notTestedReason());

        // The limit is -120 dB relative to full scale. Below it the comparison would only set
        // silence against silence, so the test does not count as done.
        result.buffersTested = rmsOfFirst (a.output, a.output.size()) > 1.0e-6;
        result.silentDefaultOutput = ! result.buffersTested && ! result.defaultOutputNonFinite;
        result.buffersRepeatDb = nullDepthDb (a.output, b.output, 0);
        const double small = nullDepthDb (a.output, c.output, 0);
        const double uneven = nullDepthDb (a.output, d.output, 0);
        // A null depth nearer to 0 dB means a larger difference, so the maximum is the worse case.
        // A tie goes to the uneven blocks, here and in the choice of worse below.
        result.buffersDiffDb = std::max (small, uneven);
        result.buffersWorstCase = uneven >= small ? "uneven" : "64";
        // A pure time shift also nulls badly, so a result above -40 dB is compared again after
        // alignment. With small at -90, uneven at -12 and an aligned null of -80, the shift is
        // recorded and the difference becomes -80 dB.
        if (result.buffersTested && result.buffersDiffDb > -40.0)
        {
            const auto& worse = uneven >= small ? d.output : c.output;
            const int lag = findBestAlignment (a.output, worse, 4096);
            if (lag != 0)
            {
                result.buffersDelayShift = lag;
                result.buffersDiffDb = std::max (std::min (small, uneven), nullDepthDb (a.output, worse, lag));
            }
        }
    }

    void testSampleRates()
    {
        const double reference = params.sampleRate;
        // Picks two common rates that differ from the reference: 48000 is compared with 44100 and
        // 96000, 44100 with 48000 and 96000, and 96000 with 44100 and 48000.
        const double others[2] = { reference < 47000.0 ? 48000.0 : 44100.0,
                                   reference < 47000.0 ? 96000.0 : (reference < 95000.0 ? 96000.0 : 48000.0) };
        // The limits derive from the lowest of the three rates, so all curves cover a range that
        // exists at each rate. With 44100 lowest, top is 8820 Hz and band 17640 Hz, below the
        // 22050 Hz half rate.
        const double low = std::min ({ reference, others[0], others[1] });
        const double top = std::min (0.2 * low, 10000.0);
        const double band = 0.4 * low;
        std::vector<double> frequencies;

        say ("Sample rates - " + formatKhz (reference) + ", the reference");
        std::vector<double> firstRun;
        const auto ref = averageNoiseResponse (slot, plugin, reference, top, band, 0, frequencies, &firstRun);
        progress (0.06);
        // Measures the reference rate against itself: repeat is held against firstRun for
        // run-to-run variation, and otherNoise against ref for the spread that feeds the tolerance
        // below.
        const auto repeat = singleNoiseResponse (slot, plugin, reference, top, band, 0, frequencies);
        const auto otherNoise = averageNoiseResponse (slot, plugin, reference, top, band, 4, frequencies);
        progress (0.08);
        std::vector<double> curves[2];
        for (int k = 0; k < 2; ++k)
        {
            say ("Sample rates - " + formatKhz (others[k]) + " against " + formatKhz (reference));
            curves[k] = averageNoiseResponse (slot, plugin, others[k], top, band, 0, frequencies);
            progress (k == 0 ? 0.10 : 0.12);
        }
        // The responses were taken at other rates, so the slot goes back to the run's settings
        // here, ahead of the early return, for the tests that follow.
        slot.prepare (params.sampleRate, params.blockSize);

        double peak = -300.0;
        for (double v : ref)
            peak = std::max (peak, v);
        // With a peak this low there is no response to compare, and ratesTested stays as it was.
        if (peak <= -120.0)
            return;

        result.ratesTested = true;
        // Points more than 50 dB below the peak are ignored: with a peak of -3 dB, anything under
        // -53 dB does not count.
        const auto counts = [&] (size_t i) { return ref[i] >= peak - 50.0; };
        for (size_t i = 0; i < ref.size(); ++i)
            if (counts (i))
            {
                result.ratesOtherNoiseDb = std::max (result.ratesOtherNoiseDb, std::abs (otherNoise[i] - ref[i]));
                result.ratesRepeatDb = std::max (result.ratesRepeatDb, std::abs (firstRun[i] - repeat[i]));
            }

        for (int k = 0; k < 2; ++k)
            for (size_t i = 0; i < ref.size(); ++i)
            {
                if (! counts (i))
                    continue;
                // The slope spans both neighbours, or one at either end of the curve. For ref
                // values 0, -3, -6 the middle point gives (-6 - 0) * 6 / 2 = -18.
                const size_t lo = i == 0 ? 0 : i - 1;
                const size_t hi = i + 1 < ref.size() ? i + 1 : i;
                const double slope = hi == lo ? 0.0 : (ref[hi] - ref[lo]) * 6.0 / (double) (hi - lo);
                // Steep stretches are allowed more drift, as a small shift in frequency shows
                // there as a large change in level: a slope of -18 allows 1.5 dB. The floor of 1.0
                // also keeps the divisor of ratio above zero.
                const double tolerance = std::max ({ 2.0 * result.ratesOtherNoiseDb, 1.0, std::abs (slope) / 12.0 });
                const double drift = std::abs (curves[k][i] - ref[i]);
                const double ratio = drift / tolerance;
                // The worst point is ranked by drift relative to its tolerance, not by drift
                // alone: 1.5 dB against a tolerance of 1 (ratio 1.5) outranks 3 dB against 4
                // (0.75).
                if (ratio > result.ratesDriftRatio || (result.ratesDriftRatio == 0.0 && drift > result.ratesDriftDb))
                {
                    result.ratesDriftRatio = ratio;
                    result.ratesDriftDb = drift;
                    result.ratesDriftHz = frequencies[i];
                    result.ratesDriftSlope = slope;
                    result.ratesDriftRate = others[k];
                }
            }
    }

    /** False when aborted. */
    bool testControls()
    {
        // No knobs to move is not an abort, hence true. params.knobs also divides in the progress
        // sum below and must not be 0 there.
        if (budget < 1 || params.knobs < 1)
            return true;

        VhKnobStress rig ({ .slot = slot, .plugin = plugin, .rate = params.sampleRate, .knobs = knobs,
                            .automatable = automatable, .startValues = knobValues, .knobsWanted = params.knobs,
                            .shouldAbort = shouldAbort, .status = status,
                            .progress = [this] (double f) { progress (f); } },
                          result);

        for (int position = 0; position < budget && ! rig.enough(); ++position)
        {
            if (aborted())
                return false;
            ++result.knobsMoved;
            if (position >= automatable)
                ++result.knobsInternalMoved;
            say ("Moving " + knobs[position]->getName (64) + ", then to its ends" + countText (position + 1, budget));
            // stressKnob returns true when moving the knob changed nothing; such positions are
            // collected for the later passes.
            if (rig.stressKnob (position))
                rig.noEffect.push_back (position);
            // Knobs that acted, as a share of those wanted. After 10 moves with 4 idle and 48
            // wanted this is 0.125, more than 10 of 192 moves, so progress reads 0.12 + 0.18 *
            // 0.125 = 0.1425.
            const double moved = (double) (result.knobsMoved - (int) rig.noEffect.size()) / params.knobs;
            progress (0.12 + 0.18 * std::max (moved, (double) (position + 1) / budget));
        }

        if (! rig.noEffect.empty() && ! rig.enough())
        {
            // The passes build on each other: the multitone stays on for the louder pass and the
            // switch settings. A changed signal needs resettle before knobs are compared again.
            rig.tone.multitone = true;
            rig.resettle();
            rig.pass = "on low + mid + high tones";
            if (! rig.retestNoEffect (0.30, 0.38, false))
                return false;
        }
        if (! rig.noEffect.empty() && ! rig.enough())
        {
            rig.tone.gain = 4.0f;
            rig.resettle();
            rig.pass = "on a louder signal";
            if (! rig.retestNoEffect (0.38, 0.46, false))
                return false;
            // Only the direction of the move changes here, not the signal, so no resettle is
            // needed.
            rig.otherWay = true;
            rig.pass = "moved the other way";
            if (! rig.retestNoEffect (0.46, 0.52, true))
                return false;
            rig.otherWay = false;
        }
        progress (0.52);

        if (! trySwitchSettings (rig))
            return false;

        // Set back only now because the switch settings still rely on the multitone and the higher
        // gain.
        rig.tone.multitone = false;
        rig.tone.gain = 1.0f;
        for (int position : rig.noEffect)
            result.noEffect.add (rig.labelOf (position));
        result.changedNothing = (int) rig.noEffect.size();
        return true;
    }

    /** Each switch alone, then each pair, flipped from where it was: the controls that did nothing
        may act only under one. False when aborted. */
    bool trySwitchSettings (VhKnobStress& rig)
    {
        if (rig.noEffect.empty() || rig.enough() || switches.isEmpty())
            return true;

        // Single flips come before pairs, so the trial limit cuts into the pairs last. Three
        // switches give {0}, {1}, {2}, {0,1}, {0,2}, {1,2}.
        std::vector<std::vector<int>> settings;
        for (int i = 0; i < switches.size(); ++i)
            settings.push_back ({ i });
        for (int i = 0; i < switches.size(); ++i)
            for (int j = i + 1; j < switches.size(); ++j)
                settings.push_back ({ i, j });

        const auto entriesAtStart = (double) rig.noEffect.size();
        int trials = 0;
        // Checked by both loops. When it ends the inner one, the switches of the current setting
        // are still put back below.
        const auto done = [&] { return rig.noEffect.empty() || rig.enough() || trials >= maxSwitchTrials; };
        for (size_t s = 0; s < settings.size() && ! done(); ++s)
        {
            juce::StringArray labels;
            for (int i : settings[s])
            {
                const float value = switchValues[(size_t) i] < 0.5f ? 1.0f : 0.0f;
                vhSetAndNotify (*switches[i], value);
                labels.add (switches[i]->getName (64) + " " + switches[i]->getText (value, 64));
            }
            const auto set = labels.joinIntoString (", ");
            rig.resettle();

            // Fixed before the loop because noEffect shrinks during it. k counts tries for the
            // display while e is the index: once the entry at e = 1 is erased, e stays 1 for the
            // next knob as k goes on.
            const auto entriesAtSetting = (int) rig.noEffect.size();
            int k = 0;
            for (size_t e = 0; e < rig.noEffect.size() && ! done(); ++k)
            {
                // Leaves the switches flipped; restore, reached through abortRun, returns them to
                // their starting values.
                if (aborted())
                    return false;
                ++trials;
                // Takes the larger of the share of knobs resolved and the share of settings worked
                // through. With 8 of 10 knobs left at the start of 36 settings, the first gives
                // 0.2 and progress reads 0.608.
                progress (0.52 + 0.44 * std::max (1.0 - (double) rig.noEffect.size() / entriesAtStart,
                                                  ((double) s + (double) k / entriesAtSetting) / (double) settings.size()));
                const int position = rig.noEffect[e];
                const auto name = knobs[position]->getName (64);
                const auto count = countText (k + 1, entriesAtSetting);
                say ("With " + set + ": does " + name + " do something now?" + count);

                const float gainBefore = rig.tone.gain;
                bool raised = false;
                bool acts = rig.doesSomethingNow (position);
                if (! acts)
                {
                    // Second chance at four times the gain of the louder pass. If the knob
                    // responds, this gain stays for stressKnob and is undone after judging;
                    // otherwise it is undone at once.
                    rig.tone.gain = 16.0f;
                    acts = rig.doesSomethingNow (position);
                    if (acts)
                    {
                        raised = true;
                        rig.resettle();
                    }
                    else
                    {
                        rig.tone.gain = gainBefore;
                    }
                }

                bool judged = false;
                if (acts)
                {
                    say ("With " + set + ": moving " + name + ", then to its ends" + count);
                    // False means the knob acted and has been judged, so it leaves noEffect. A
                    // knob that still shows nothing stays listed for the next setting.
                    if (! rig.stressKnob (position))
                    {
                        result.judged.add (name + " (with " + set + (raised ? ", on a signal past full scale" : "") + ")");
                        rig.noEffect.erase (rig.noEffect.begin() + (std::ptrdiff_t) e);
                        judged = true;
                    }
                }
                if (! judged)
                    ++e;
                if (raised)
                {
                    rig.tone.gain = gainBefore;
                    rig.resettle();
                }
                // The direction must not carry over to the next knob.
                rig.otherWay = false;
            }

            // Every setting is a flip from the starting values, so these must be back before the
            // next one. That setting does its own resettle.
            for (int i : settings[s])
                vhSetAndNotify (*switches[i], switchValues[(size_t) i]);
        }
        return true;
    }

    // Saves the state, moves every knob away, loads the save, then compares both the knob values
    // and the rendered output with those from before. The values are re-read after setting, since
    // the plug-in may correct what it was given.
    void testRecall()
    {
        if (! stateAtStart.ran || knobs.isEmpty())
            return;
        const double rate = params.sampleRate;
        progress (0.96);
        say ("Reopening - saving it, changing every control, loading the save back");

        setKnobsTo (knobValues);
        timeToSettle (plugin, rate);

        const auto saved = controlValuesOnceStill();
        const auto save = vhSaveStateOnMessageThread (plugin, VhStressAnalyzer::stateCallTimeoutMs);

        const auto before = renderSoftwareSignal (slot, plugin, rate).output;
        // A second render of the unchanged plug-in gives recallRepeatDb, the yardstick for the
        // difference after the reload.
        const auto repeat = renderSoftwareSignal (slot, plugin, rate).output;

        for (auto* k : knobs)
        {
            const float v = k->getValue();
            vhSetAndNotify (*k, v < 0.5f ? v + recallMove : v - recallMove);
        }
        // Lets the plug-in process audio with the moved values before the save is loaded over
        // them.
        VhStressRenderer (plugin).renderSilence (vhWholeBlocks (0.2 * rate));

        result.savesNoState = save.ran && vhSavedStateIsEmpty (save.block);
        // A save that ran but came back empty still counts as loaded. Nothing is then loaded, so
        // knobs that keep their moved values show up as lost.
        bool loaded = save.ran;
        if (save.ran && ! save.block.isEmpty())
            loaded = vhLoadStateOnMessageThread (plugin, save.block, VhStressAnalyzer::stateCallTimeoutMs);
        result.settleSeconds = timeToSettle (plugin, rate);

        if (loaded)
        {
            result.recallTested = true;
            const auto reloaded = controlValuesOnceStill();
            // Only automatable knobs add to controlsLost; internal ones are just listed by name.
            for (int i = 0; i < knobs.size(); ++i)
                if (std::abs (reloaded[(size_t) i] - saved[(size_t) i]) > lostTolerance)
                {
                    if (i < automatable)
                    {
                        ++result.controlsLost;
                        result.lost.add (knobs[i]->getName (64));
                    }
                    else
                    {
                        result.internalLost.add (knobs[i]->getName (64));
                    }
                }
            const auto after = renderSoftwareSignal (slot, plugin, rate).output;
            result.recallNullDb = nullDepthDb (before, after, 0);
            result.recallRepeatDb = nullDepthDb (before, repeat, 0);
        }
        progress (0.98);
    }

    /** The tested controls' values once the plug-in has stopped changing them. A plug-in that
        sets a control by itself (a counter it keeps, a value it corrects) does so from its own
        message thread, which runs when it will: the values are read again until they have held
        still for a while. */
    std::vector<float> controlValuesOnceStill()
    {
        const auto read = [this]
        {
            // Pending messages go first, so changes the plug-in has queued show in this reading.
            vhDeliverPendingMessages();
            std::vector<float> values;
            for (auto* k : knobs)
                values.push_back (k->getValue());
            return values;
        };
        auto values = read();
        int stillFor = 0;
        for (int waited = 0; waited < controlsStillLimitMs && stillFor < controlsStillMs; waited += controlsPollMs)
        {
            juce::Thread::sleep (controlsPollMs);
            auto now = read();
            // Any change restarts the count, so 40 equal readings in a row are needed. The
            // comparison is exact: the smallest movement counts.
            stillFor = now == values ? stillFor + controlsPollMs : 0;
            values = std::move (now);
        }
        return values;
    }

    void setKnobsTo (const std::vector<float>& values)
    {
        for (int i = 0; i < knobs.size(); ++i)
            vhSetAndNotify (*knobs[i], values[(size_t) i]);
    }

    // The order matters: prepare first, then the state, then the single values, which also cover a
    // state that is empty or was never saved. The silence lets the plug-in take them in, and reset
    // comes last to clear what the rendering left behind.
    void restore()
    {
        slot.prepare (params.sampleRate, params.blockSize);
        if (stateAtStart.ran && ! stateAtStart.block.isEmpty())
            vhLoadStateOnMessageThread (plugin, stateAtStart.block, VhStressAnalyzer::stateCallTimeoutMs);
        setKnobsTo (knobValues);
        for (int i = 0; i < switches.size(); ++i)
            vhSetAndNotify (*switches[i], switchValues[(size_t) i]);
        VhStressRenderer (plugin).renderSilence (vhWholeBlocks (0.25 * params.sampleRate));
        plugin.reset();
    }

    VhPluginSlot& slot;
    juce::AudioPluginInstance& plugin;
    const Params params;
    std::atomic<float>* progressValue;
    const double from, to;
    const std::function<bool()>& shouldAbort;
    const std::function<void (const juce::String&)>& status;

    juce::Array<juce::AudioProcessorParameter*> knobs;
    int automatable = 0;
    int budget = 0;
    // Same order as knobs; switchValues likewise follows switches, so neither list may be
    // reordered alone.
    std::vector<float> knobValues;
    juce::Array<juce::AudioProcessorParameter*> switches;
    std::vector<float> switchValues;
    VhStateSave stateAtStart;
};
} // namespace

VhStressResult VhStressAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress, float from,
                                      float to, const std::function<bool()>& shouldAbort,
                                      const std::function<void (const juce::String&)>& status)
{
    auto* plugin = VhPluginSlot::Access (slot).firstMember();
    // Filled in before the null check, so that the error result also names its slot and sample
    // rate.
    VhStressResult empty;
    empty.slot = slot.index;
    empty.pluginName = slot.getDisplayName();
    empty.sampleRate = params.sampleRate;
    if (plugin == nullptr)
    {
        empty.error = "no plugin loaded";
        return empty;
    }

    const VhPluginSlot::Access access (slot);
    StressRun stress (slot, *plugin, params, progress, from, to, shouldAbort, status);
    stress.result = std::move (empty);
    return stress.run();
}
