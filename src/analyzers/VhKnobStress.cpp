/*
 * Moves a plug-in's controls abruptly, in small steps and to both ends while a continuous tone
 * runs, and files clicks, latency changes, NaN or inf output, runaway levels and lasting damage in
 * a VhStressResult. The constructor prepares the plug-in and measures timing and reference level;
 * stressKnob then takes one control through the tests and puts it back at its start value.
 * resettle must follow a change of test signal, because the reference belongs to the signal it was
 * measured with. retestNoEffect walks the controls that did nothing and drops those that respond
 * after all. Renderer, tone phase and plug-in state are shared, so the order of renders matters.
 */
#include "analyzers/VhKnobStress.h"
#include "signal/VhNumberFormat.h"

#include "analyzers/VhStressLevels.h"
#include "core/VhPluginSlot.h"
#include "signal/VhReportedLatency.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Budget for the whole life of the object, not per control: a jump test prepares the plug-in anew
// and renders its signal two or three times, which is slow.
constexpr int maxJumpTests = 24;
constexpr int latencyPollMs = 10;
constexpr int latencyWaitMs = 400;
// The reading counts as stable after six equal polls in a row, 60 ms at 10 ms each.
constexpr int latencyStillMs = 60;
// Number of steps in the slow move. The 34 to 46 window in stressKnob is centred on this value, so
// the two have to change together.
constexpr float ramp = 40.0f;

// Clips the range to the data, so callers may pass windows that stick out at either end; an empty
// range gives 0. A NaN sample does not raise the peak, since comparing with it is false, which is
// why stressKnob asks nonFiniteCount as well.
double peakAbs (const std::vector<float>& x, std::int64_t from, std::int64_t to)
{
    from = std::max<std::int64_t> (from, 0);
    to = std::min<std::int64_t> (to, (std::int64_t) x.size());
    double peak = 0.0;
    for (auto i = from; i < to; ++i)
        peak = std::max (peak, (double) std::abs (x[(size_t) i]));
    return peak;
}

double dbOf (double ratio)
{
    // The floor keeps log10 away from zero: silence reads as -240 dB.
    return 20.0 * std::log10 (std::max (ratio, 1.0e-12));
}

void append (std::vector<float>& to, const std::vector<float>& more)
{
    to.insert (to.end(), more.begin(), more.end());
}

// A control can be stressed again in a later pass, and its line should not appear twice.
void addOnce (juce::StringArray& list, const juce::String& text)
{
    list.addIfNotAlreadyThere (text);
}

/** The largest |x[i] - x[i - 512]| over [from, to), clipped; index receives where (first), -1 when none. */
double largestPeriodStep (const std::vector<float>& x, std::int64_t from, std::int64_t to, std::int64_t& index)
{
    // The first sample with a partner one period earlier is at maxBlock; a smaller i would index
    // before the start of x.
    from = std::max<std::int64_t> (from, VhStressRenderer::maxBlock);
    to = std::min<std::int64_t> (to, (std::int64_t) x.size());
    index = -1;
    double largest = 0.0;
    for (auto i = from; i < to; ++i)
    {
        const double d = std::abs ((double) x[(size_t) i] - (double) x[(size_t) (i - VhStressRenderer::maxBlock)]);
        // The strict comparison keeps the first of several equal maxima, and index < 0 accepts the
        // first sample even when its difference is 0.
        if (index < 0 || d > largest)
        {
            largest = d;
            index = i;
        }
    }
    return largest;
}

/** RMS of |x[i] - x[i - 512]| over [from, to), clipped, leaving out |i - centre| <= 8; 0 when nothing is left. */
double periodStepBackground (const std::vector<float>& x, std::int64_t from, std::int64_t to, std::int64_t centre)
{
    from = std::max<std::int64_t> (from, VhStressRenderer::maxBlock);
    to = std::min<std::int64_t> (to, (std::int64_t) x.size());
    double sum = 0.0;
    int count = 0;
    // The samples next to the centre belong to the click under test and would raise the background
    // it is compared with.
    for (auto i = from; i < to; ++i)
        if (std::abs (i - centre) > 8)
        {
            const double d = (double) x[(size_t) i] - (double) x[(size_t) (i - VhStressRenderer::maxBlock)];
            sum += d * d;
            ++count;
        }
    return count > 0 ? std::sqrt (sum / count) : 0.0;
}
} // namespace

// The result stays within 0 .. 1: 0.4 goes to 0.7, or with otherWay to 0.1; 0.5 goes to 0.2 or
// 0.8. Outside 0.3 .. 0.7 otherWay has no effect, because the move would leave the range.
float vhMoveTarget (float value, bool otherWay)
{
    if (otherWay && value >= 0.3f && value <= 0.7f)
        return value < 0.5f ? value - 0.3f : value + 0.3f;
    return value < 0.5f ? value + 0.3f : value - 0.3f;
}

// setValue by itself tells no listener, so those watching the parameter would keep the old value.
void vhSetAndNotify (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValue (value);
    parameter.sendValueChangedMessageToListeners (value);
}

// Setup is copied, but its slot, plugin, knobs and startValues are references, as is the result:
// they must outlive this object. The order counts, since the reference level needs a prepared
// plug-in, a warm tone and the latency.
VhKnobStress::VhKnobStress (const Setup& s, VhStressResult& r) : setup (s), result (r)
{
    const double rate = setup.rate;
    tone.rate = rate;
    // Two whole periods fit in one block, so the steady output repeats every block and can be
    // compared with itself one block earlier. At 48000 Hz this is 187.5 Hz.
    tone.frequency = 2.0 * rate / VhStressRenderer::maxBlock;
    const double step = rate / VhStressRenderer::maxBlock;
    // Whole multiples of rate / maxBlock, for the same repetition. At 48000 Hz the step is 93.75
    // Hz and the factors 1, 8 and 40 give 93.75, 750 and 3750 Hz; max keeps a factor from rounding
    // to 0 at high rates.
    tone.tones = { std::max (1.0, std::round (48128.0 / rate)) * step, std::max (1.0, std::round (384000.0 / rate)) * step,
                   std::max (1.0, std::round (1920000.0 / rate)) * step };

    prepareAndReset();
    renderer = std::make_unique<VhStressRenderer> (setup.plugin);
    latency = latencyNow();
    renderDiscarded (vhWholeBlocks (0.5 * rate));
    reference = settleLevel (*renderer, tone, latency);
    warmUp = vhWholeBlocks (0.3 * rate);
    // Longer than postWindow by about 0.1 s, which leaves a settled stretch at the end of each
    // segment to compare the jump with.
    segment = vhWholeBlocks (0.35 * rate + latency);
    preWindow = (std::int64_t) (0.1 * rate);
    postWindow = latency + (std::int64_t) (0.25 * rate);
}

// Clears the plug-in's running audio state, so callers render silence or tone before they measure
// again.
void VhKnobStress::prepareAndReset()
{
    setup.slot.prepare (setup.rate, VhStressRenderer::maxBlock);
    setup.plugin.reset();
}

std::vector<float> VhKnobStress::renderTone (std::int64_t n)
{
    return renderer->render (makeStressTone (tone, (int) n, 0.25, false));
}

// Lets the plug-in settle while the tone runs on, so that the next capture does not begin with a
// break in phase.
void VhKnobStress::renderDiscarded (std::int64_t n)
{
    renderTone (n);
}

juce::String VhKnobStress::labelOf (int position) const
{
    auto label = setup.knobs[position]->getName (64);
    if (position >= setup.automatable)
        label << " (not automatable)";
    return label;
}

// Controls still listed in noEffect do not count towards the wanted number. Dropping one from that
// list therefore raises the count, which can end the loop in retestNoEffect.
bool VhKnobStress::enough() const
{
    return result.knobsMoved - (int) noEffect.size() >= setup.knobsWanted;
}

// A latency change reaches the host from the plug-in's own message thread, which runs when it
// will: the reading waits until the host holds what the plug-in claims.
int VhKnobStress::latencyNow()
{
    return vhReportedLatency (setup.plugin);
}

// Returns the last reading once it has held for latencyStillMs, or after latencyWaitMs of polling
// even if it still changes. It sleeps on the calling thread, at least 60 ms per call.
int VhKnobStress::waitForLatency()
{
    int value = latencyNow();
    int stillFor = 0;
    for (int waited = 0; waited < latencyWaitMs && stillFor < latencyStillMs; waited += latencyPollMs)
    {
        juce::Thread::sleep (latencyPollMs);
        const int now = latencyNow();
        // A change starts the quiet time again from zero.
        stillFor = now == value ? stillFor + latencyPollMs : 0;
        value = now;
    }
    return value;
}

void VhKnobStress::resettle()
{
    // The latency comes first, because the segment, the post-window and the settled level are all
    // worked out from it.
    latency = latencyNow();
    segment = vhWholeBlocks (0.35 * setup.rate + latency);
    postWindow = latency + (std::int64_t) (0.25 * setup.rate);
    renderDiscarded (segment);
    reference = settleLevel (*renderer, tone, latency);
}

// The control begins from its recorded start value, not from where it stands, so it must already
// be at that value when this is called. knobsMoved is not counted here.
bool VhKnobStress::stressKnob (int position)
{
    auto& p = *setup.knobs[position];
    const double rate = setup.rate;
    const float start = setup.startValues[(size_t) position];
    const float target = vhMoveTarget (start, otherWay);
    const auto label = labelOf (position);

    // Four jumps a quarter period apart in phase: start -> target -> start -> target -> start.
    std::vector<float> capture = renderTone (warmUp);
    const int latencyBefore = latencyNow();
    std::array<std::int64_t, 4> jumps {};
    jumps[0] = (std::int64_t) capture.size();
    vhSetAndNotify (p, target);
    append (capture, renderTone (segment));
    const int latencyAfter = latencyNow();
    // The values for jumps 1 to 3. Together with the first jump to target the control ends where
    // it began.
    const float then[3] = { start, target, start };
    for (int k = 1; k < 4; ++k)
    {
        // A tone period is 256 samples, so with segments of whole blocks the extra 64 put the
        // jumps at 0, 64, 128 and 192 within it. A step that happens to fall on a zero crossing in
        // one jump then shows in another.
        append (capture, renderTone (64));
        jumps[(size_t) k] = (std::int64_t) capture.size();
        vhSetAndNotify (p, then[k - 1]);
        append (capture, renderTone (segment));
    }

    const int periods = 9 * VhStressRenderer::maxBlock;
    // The stretches before jumps 0, 1 and 2 hold the settled sound at start, at target and at
    // start again.
    const auto p0 = averagePeriod (capture, (int) jumps[0], periods);
    const auto p1 = averagePeriod (capture, (int) jumps[1], periods);
    const auto p2 = averagePeriod (capture, (int) jumps[2], periods);
    const double changed = rmsOfDifference (p0, p1);
    const double repeat = rmsOfDifference (p0, p2);
    // The difference between the two start stretches is the plug-in's own variation, and the move
    // must exceed it three times over. With an RMS of 0.2 and a repeat of 0.00001 the limit is
    // 0.0002, set by the 0.1 percent term.
    const bool didNothing = changed < std::max (3.0 * repeat, 0.001 * std::max (rmsOf (p0), 1.0e-9));

    const double wideCutoff = std::min (0.4 * rate, 10000.0);
    // Removing the tone leaves the broadband part of an edge. The multitone reaches higher, so its
    // cutoff is higher too, held to 0.4 of the rate to stay below Nyquist.
    const auto hp = highPass4 (capture, rate, tone.multitone ? wideCutoff : 5000.0);

    double edgeDb = -999.0, largestPost = 0.0, jumpPeak = 0.0;
    bool clicked = false;
    for (const auto j : jumps)
    {
        const double pre = peakAbs (hp, j - preWindow, j);
        const double preRaw = peakAbs (capture, j - preWindow, j);
        const double post = peakAbs (hp, j, j + postWindow);
        const double late = peakAbs (hp, j + postWindow, j + segment);
        const double lateRaw = peakAbs (capture, j + postWindow, j + segment);
        // Taken from the unfiltered signal on both sides of the jump, so edges are stated relative
        // to how loud the output is.
        const double level = std::max ({ 1.0e-6, preRaw, lateRaw });
        largestPost = std::max (largestPost, post);
        // The burst must beat the steady high-frequency content on both sides; a setting that is
        // merely brighter raises late as well and does not count.
        if (post > 4.0 * std::max (pre, late) && post > 1.0e-7)
            edgeDb = std::max (edgeDb, dbOf (post / level));

        if (tone.multitone)
        {
            std::int64_t b = -1;
            // With several tones the steady residue can hide an edge. Subtracting the sample one
            // block earlier cancels what repeats and leaves what the jump added.
            const double e = largestPeriodStep (hp, j, j + postWindow, b);
            jumpPeak = std::max (jumpPeak, e);
            if (b >= 0 && e > 1.0e-7)
            {
                const double background = periodStepBackground (hp, b - 400, std::min (b + 400, j + postWindow), b);
                // Two conditions: the spike rises six times above the differences around it, and
                // it is larger than -60 dB of the level.
                if (e > 6.0 * background && e > 0.001 * level)
                {
                    clicked = true;
                    edgeDb = std::max (edgeDb, dbOf (e / level));
                }
            }
        }
    }

    // A click must stand well above what a slow ramp over the same move gives: otherwise the edge
    // may be the signal's own distortion changing.
    if (edgeDb > -35.0 || clicked)
    {
        clicked = true;
        std::vector<float> rampCapture = renderTone (4 * VhStressRenderer::maxBlock);
        for (int k = 1; k <= (int) ramp; ++k)
        {
            // The same distance in 40 equal steps, one per block. A move of 0.3 changes the value
            // by 0.0075 at a time.
            vhSetAndNotify (p, start + (float) k * (target - start) / ramp);
            append (rampCapture, renderTone (VhStressRenderer::maxBlock));
        }
        append (rampCapture, renderTone (4 * VhStressRenderer::maxBlock));
        // The control goes back and settles before anything else is rendered, since the tests
        // below start from here.
        vhSetAndNotify (p, start);
        renderDiscarded (segment);

        // Skips the tone before the first step, and with it the start-up of the high-pass filter.
        const std::int64_t from = 4 * VhStressRenderer::maxBlock;
        if (! tone.multitone)
        {
            const double rampPeak = peakAbs (highPass4 (rampCapture, rate, 5000.0), from, (std::int64_t) rampCapture.size());
            // An edge less than four times the ramp's peak is not clear enough. A jump of 0.02
            // against a ramp peak of 0.006 goes to the unsure list.
            if (rampPeak * 4.0 > largestPost)
            {
                addOnce (result.unsure, label);
                clicked = false;
                edgeDb = -999.0;
            }
        }
        else
        {
            std::int64_t unused = -1;
            const double rampPeak = largestPeriodStep (highPass4 (rampCapture, rate, wideCutoff), from,
                                                       (std::int64_t) rampCapture.size(), unused);
            const double ratio = jumpPeak / std::max (rampPeak, 1.0e-12);
            // A control applied at once steps 40 times further in a jump than in one ramp step, so
            // its edge is about 40 times larger. Peaks of 0.040 and 0.001 keep the click; 0.010
            // and 0.001 give 10, which is unsure; a ratio below 4 is dropped without a note.
            if (ratio < 34.0 || ratio > 46.0)
            {
                clicked = false;
                edgeDb = -999.0;
                if (ratio >= 4.0)
                    addOnce (result.unsure, label);
            }
        }
    }

    const double pre0 = peakAbs (hp, jumps[0] - preWindow, jumps[0]);
    const double pre0Raw = peakAbs (capture, jumps[0] - preWindow, jumps[0]);
    // Admits changes too faint for the click test: the burst has to double the high-frequency peak
    // before the first jump and exceed -80 dB of the output.
    const bool candidate = ! didNothing && largestPost > 2.0 * pre0 && largestPost > std::max (1.0e-6, pre0Raw) * 1.0e-4;

    if (jumpTests < maxJumpTests && (clicked || result.unsure.contains (label) || candidate))
    {
        ++jumpTests;
        const auto jump = measureJumpEdge (p, start, target);
        // The jump test ended with a prepare and reset, so the plug-in gets a quarter second to
        // settle before the next tone.
        renderer->renderSilence (vhWholeBlocks (0.25 * rate));
        jumpTestFindings (label, jump, clicked, edgeDb);
    }

    bool latencyMoved = false;
    int latencyAtStart = latencyBefore, latencyAtTarget = latencyAfter;
    bool movesInTime = latencyAfter != latencyBefore;
    // A latency change shifts the sound in time, which itself makes an edge. The quick readings
    // may have come too early to see it, so before a click is counted both ends are read again
    // with waiting.
    if (clicked && ! movesInTime)
    {
        vhSetAndNotify (p, target);
        renderDiscarded (segment);
        latencyAtTarget = waitForLatency();
        vhSetAndNotify (p, start);
        renderDiscarded (segment);
        latencyAtStart = waitForLatency();
        if (latencyAtTarget == latencyAtStart)
        {
            ++result.clicks;
            result.clickKnobs.add (label);
            // clickKnobs and clickDb are filled together and share their index.
            result.clickDb.push_back (edgeDb);
        }
        else
        {
            movesInTime = true;
        }
    }
    if (movesInTime)
    {
        latencyMoved = true;
        waitForLatency();
        addOnce (result.movesInTime, label + " (" + juce::String (latencyAtStart) + " -> " + juce::String (latencyAtTarget) + " samples)");
        // The shift in time explains the edge, so the control is neither unsure nor a click and
        // does not enter the worst edge.
        result.unsure.removeString (label);
        clicked = false;
        edgeDb = -999.0;
    }

    // Edges too weak to count as clicks compete here as well; -999 means none was found.
    if (edgeDb > result.worstEdgeDb)
    {
        result.worstEdgeDb = edgeDb;
        result.worstEdgeKnob = label;
    }

    // The ends, with noise on top of the tone.
    bool failedHere = false;
    juce::String shortText;
    for (const auto& [value, word] : { std::pair<float, const char*> { 0.0f, "min" }, { 1.0f, "max" } })
    {
        // The count runs on through the whole run, so only its growth during this end belongs to
        // this control.
        const int badBefore = renderer->nonFiniteCount();
        vhSetAndNotify (p, value);
        // Gives the plug-in a moment at the new value before the loud signal begins.
        renderer->renderSilence (vhWholeBlocks (0.05 * rate));
        const auto out = renderer->render (makeStressTone (tone, (int) vhWholeBlocks (0.3 * rate), 0.25 / tone.gain, true));
        const double peakDb = dbOf (peakAbs (out, 0, (std::int64_t) out.size()));
        result.loudestDb = std::max (result.loudestDb, peakDb);
        const auto at = label + " at " + word + ":";
        // After the first failure the other end is still rendered and still feeds loudestDb, but
        // adds no second problem.
        if (renderer->nonFiniteCount() > badBefore && ! failedHere)
        {
            failedHere = true;
            shortText = "NaN / inf";
            result.extremeProblems.add (at + " outputs NaN / inf");
        }
        else if (peakDb > 30.0 && ! failedHere)
        {
            double lowerDb = -999.0;
            const auto rounded = juce::String (juce::roundToInt (peakDb));
            if (isOwnLaw (peakDb, lowerDb))
            {
                bool listed = false;
                // A later pass may measure a slightly different level, so the search goes by the
                // beginning of the line rather than its full text.
                for (const auto& line : result.loudNotBroken)
                    listed = listed || line.startsWith (at);
                if (! listed)
                    result.loudNotBroken.add (at + " +" + rounded + " dBFS, and 12 dB less in gives "
                                              + formatFixed (peakDb - lowerDb, 1)
                                              + " dB less out - the setting's own law, not a runaway");
            }
            else
            {
                failedHere = true;
                shortText = "+" + rounded + " dBFS";
                result.extremeProblems.add (at + " runs away to " + shortText);
            }
        }
    }

    vhSetAndNotify (p, start);
    // The latency is read afresh, because the ends may have changed it since the reference was
    // taken.
    const double r = settleLevel (*renderer, tone, latencyNow());
    if (latencyMoved)
        waitForLatency();
    // A negative level counts as broken, and so does one that is more than 6 dB, about a factor of
    // two, away from the reference in either direction. A nearly silent reference gives no usable
    // ratio and is left out.
    const bool broken = r < 0.0 || (reference > 1.0e-5 && std::abs (dbOf (r / reference)) > 6.0);
    if (broken)
    {
        result.extremeProblems.add (label + ": stays broken after it comes back");
        if (! failedHere)
            shortText = "stays broken";
        // Without a restart the next control would be judged on a plug-in this one has upset.
        prepareAndReset();
        renderer->renderSilence (vhWholeBlocks (0.25 * rate));
    }

    // The set lets a control add to extremeFailures once, however many passes it goes through.
    if ((failedHere || broken) && failed.insert (position).second)
    {
        if (result.extremeFailures == 0)
        {
            result.firstFailureKnob = label;
            result.firstFailureText = shortText;
        }
        ++result.extremeFailures;
    }

    return didNothing && ! clicked;
}

// Can turn an unsure or unnoticed control into a click but does not take back a click already
// found. clicked and edgeDb are the caller's variables.
void VhKnobStress::jumpTestFindings (const juce::String& label, const JumpTest& j, bool& clicked, double& edgeDb)
{
    const bool audible = j.edgeDb > -60.0 && j.edgeDb > j.tailDb + 6.0;
    // A jump takes at most 1.5 ms; smoothing takes 3 ms or more, or leaves an edge at or below -60
    // dB. What lies between stays open: 2 ms with an edge of -50 dB and a tail of -70 dB is
    // neither.
    const bool jumpWithEdge = j.valid && j.ms <= 1.5 && audible;
    const bool smoothed = j.valid && (j.edgeDb <= -60.0 || (j.ms >= 3.0 && j.edgeDb <= j.tailDb + 6.0));
    const auto line = label + ": " + formatFixed (j.ms, 1) + " ms, edge " + formatFixed (j.edgeDb, 1) + " dB";
    const auto heardAnEdge = [&]
    {
        clicked = true;
        edgeDb = std::max (edgeDb, j.edgeDb);
        addOnce (result.timed, line + " (a jump with an audible edge)");
    };

    if (clicked)
    {
        if (j.valid)
            addOnce (result.timed, line + " (the jump test heard it)");
    }
    else if (result.unsure.contains (label))
    {
        if (jumpWithEdge)
        {
            result.unsure.removeString (label);
            heardAnEdge();
        }
        else if (smoothed)
        {
            result.unsure.removeString (label);
            addOnce (result.timed, line + " (smoothed, no audible edge)");
        }
        else if (j.valid)
        {
            addOnce (result.timed, line + " (still open)");
        }
    }
    else if (jumpWithEdge)
    {
        heardAnEdge();
    }
}

// Renders the same signal twice without the jump and once with it. The difference of the first two
// shows how well the plug-in repeats itself, and the difference with the third is the jump's
// effect alone.
VhKnobStress::JumpTest VhKnobStress::measureJumpEdge (juce::AudioProcessorParameter& p, float start, float target)
{
    const double rate = setup.rate;
    const auto head = vhWholeBlocks (0.35 * rate + latency);
    const auto rest = vhWholeBlocks (0.3 * rate + latency);
    const auto n = head + rest;
    auto own = tone;
    // A copy of the tone is rewound, so the shared tone keeps its phase.
    own.counter = 0;
    const auto x = makeStressTone (own, (int) n, 0.25, false);

    JumpTest j;
    const auto a = renderWithJump (p, start, target, false, x, head);
    const auto b = renderWithJump (p, start, target, false, x, head);
    const double level = peakAbs (a, 0, n);
    std::vector<float> aMinusB (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        aMinusB[i] = a[i] - b[i];
    const double floor = peakAbs (aMinusB, 0, n);

    // The output must repeat to within -100 dB of its level, or the difference would show the
    // plug-in's own movement. Otherwise the result stays invalid.
    if (level > 1.0e-6 && floor <= level * 1.0e-5)
    {
        const auto c = renderWithJump (p, start, target, true, x, head);
        std::vector<float> change (c.size());
        for (size_t i = 0; i < c.size(); ++i)
            change[i] = c[i] - a[i];
        std::vector<double> envelope;
        // Peak over one block, taken every 16 samples. The first window ends exactly at the jump,
        // so it shows the state before it.
        for (auto k = head; k <= n; k += 16)
            envelope.push_back (peakAbs (change, k - VhStressRenderer::maxBlock, k));
        const size_t last = std::min<size_t> (20, envelope.size());
        double final = 0.0;
        for (size_t i = envelope.size() - last; i < envelope.size(); ++i)
            final += envelope[i] / (double) last;

        // The change needs to be ten times larger than the repeat error, or its rise time would be
        // read from noise.
        if (final > level * 1.0e-6 && final > 10.0 * floor)
        {
            const auto firstAtLeast = [&] (double v) -> std::int64_t
            {
                for (size_t i = 0; i < envelope.size(); ++i)
                    if (envelope[i] >= v)
                        return (std::int64_t) i;
                return -1;
            };
            const auto i10 = firstAtLeast (0.1 * final), i90 = firstAtLeast (0.9 * final);
            j.valid = i10 >= 0 && i90 >= 0 && i10 <= i90;
            if (j.valid)
            {
                // Rise time from 10 to 90 percent in steps of 16 samples: nine steps at 48000 Hz
                // are 3 ms.
                j.ms = (double) (i90 - i10) * 16.0 / rate * 1000.0;
                j.changeDb = dbOf (final / level);
                const auto h = highPass4 (change, rate, tone.multitone ? std::min (0.4 * rate, 10000.0) : 5000.0);
                // The window reaches 1024 samples past both ends of the rise, and the tail below
                // it shows what the changed sound holds there once settled. An edge counts in
                // comparison with that.
                j.edgeDb = dbOf (peakAbs (h, head + 16 * (i10 - 64), head + 16 * (i90 + 64)) / level);
                j.tailDb = dbOf (peakAbs (h, n - vhWholeBlocks (0.1 * rate), n) / level);
            }
        }
    }

    // The runs above used their own renderers and left the control at target or start, so both the
    // value and the plug-in are put back.
    vhSetAndNotify (p, start);
    prepareAndReset();
    return j;
}

// The runs must begin alike to be subtracted from one another: prepare, set the start value, then
// reset with that value in place, then a fresh renderer and silence that is not returned. The
// output is as long as the signal, with the jump just before index head.
std::vector<float> VhKnobStress::renderWithJump (juce::AudioProcessorParameter& p, float start, float target,
                                                 bool withJump, const std::vector<float>& signal, std::int64_t head)
{
    setup.slot.prepare (setup.rate, VhStressRenderer::maxBlock);
    vhSetAndNotify (p, start);
    setup.plugin.reset();
    VhStressRenderer fresh (setup.plugin);
    fresh.renderSilence (vhWholeBlocks (0.25 * setup.rate));
    auto output = fresh.render ({ signal.begin(), signal.begin() + head });
    if (withJump)
        vhSetAndNotify (p, target);
    append (output, fresh.render ({ signal.begin() + head, signal.end() }));
    return output;
}

// Tells a loud setting from a runaway by feeding a quarter of the input, 12 dB less, and then
// silence. lowerDb is filled in either case.
bool VhKnobStress::isOwnLaw (double peakDb, double& lowerDb)
{
    const double rate = setup.rate;
    const int badBefore = renderer->nonFiniteCount();
    setup.plugin.reset();
    auto quieter = makeStressTone (tone, (int) vhWholeBlocks (rate), 0.25 / tone.gain, true);
    for (auto& x : quieter)
        x *= 0.25f;
    const auto out = renderer->render (quieter);
    const auto n = (std::int64_t) out.size();
    // The last 30 percent of the second, after the onset has passed.
    lowerDb = dbOf (peakAbs (out, n - (std::int64_t) (0.3 * (double) n), n));
    const auto tail = renderer->render (std::vector<float> ((size_t) vhWholeBlocks (0.3 * rate), 0.0f));
    const auto t = (std::int64_t) tail.size();
    const double tailDb = dbOf (peakAbs (tail, t / 2, t));
    // With 36 dB at full input the quieter run may reach at most 30 dB and the tail has to stay
    // below -4 dB. A self-sustaining output fails one of these.
    return peakDb - lowerDb >= 6.0 && tailDb < peakDb - 40.0 && renderer->nonFiniteCount() == badBefore;
}

// Starts from the current value and puts it back before returning. On success otherWay keeps the
// direction that worked, for a following stressKnob; on failure it is false again.
bool VhKnobStress::doesSomethingNow (int position)
{
    auto& p = *setup.knobs[position];
    const float b = p.getValue();
    const int periods = 8 * VhStressRenderer::maxBlock;
    const auto averaged = [&] (const std::vector<float>& x) { return averagePeriod (x, (int) x.size(), periods); };
    const auto base = averaged (renderTone (segment));

    for (const bool way : { false, true })
    {
        // Outside the middle range both directions lead to the same target, so a second try would
        // tell nothing new.
        if (way && (b < 0.3f || b > 0.7f))
            break;
        otherWay = way;
        vhSetAndNotify (p, vhMoveTarget (b, otherWay));
        const auto moved = averaged (renderTone (segment));
        vhSetAndNotify (p, b);
        renderDiscarded (segment);
        if (rmsOfDifference (base, moved) >= std::max (rmsOf (base), 1.0e-9) * 0.001)
            return true;
    }
    otherWay = false;
    return false;
}

// Reaching the wanted number ends the walk early and still returns true.
bool VhKnobStress::retestNoEffect (double from, double to, bool onlyMidRange)
{
    // Taken before the loop, because the list shrinks while the progress needs a fixed total.
    const int count = (int) noEffect.size();
    int walked = 0;
    for (size_t i = 0; i < noEffect.size() && ! enough();)
    {
        if (setup.shouldAbort && setup.shouldAbort())
            return false;
        if (setup.progress)
            setup.progress (from + (to - from) * walked / std::max (count, 1));
        const int position = noEffect[i];
        const float value = setup.knobs[position]->getValue();
        // Here otherWay would repeat the move already made, so the control stays listed without a
        // test.
        if (onlyMidRange && (value < 0.3f || value > 0.7f))
        {
            ++i;
            ++walked;
            continue;
        }
        if (setup.status)
            setup.status ("Did nothing so far: " + setup.knobs[position]->getName (64) + ", " + pass + countText (walked + 1, count));
        ++walked;
        if (! stressKnob (position))
        {
            ++result.judgedLater;
            // The next control slides into index i, so i does not advance.
            noEffect.erase (noEffect.begin() + (std::ptrdiff_t) i);
        }
        else
        {
            ++i;
        }
    }
    if (setup.progress)
        setup.progress (to);
    return true;
}
