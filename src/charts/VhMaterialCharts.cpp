/*
 * Turns measured renders into the data of one chart: traces, axes and, when there is nothing to
 * show, a notice. buildSpectrumChart picks the builder for a view; each builder starts from an
 * empty model and skips renders that lack the data it draws. The wave, tone and pitch builders
 * scale their axes to that data, while the spectrum builder collects series and hands them to
 * buildCutChart. Envelopes pass through makeEnvelopeTrace and pitch lines through makePitchTrace.
 * Nothing is kept between calls. The x axis must be set before addClipGuides runs, because the
 * guides take their length from it.
 */
#include "charts/VhMaterialCharts.h"

#include "charts/VhCutChart.h"
#include "signal/VhPercentile.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A NaN level stands for "no reading here" in a pitch trace and makes the line break there.
constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

// Trace colours of the renders, slot A and slot B, per kind of chart.
constexpr std::uint32_t waveColours[] = { 0xff4cc4ad, 0xffe8834f };
constexpr std::uint32_t toneColours[] = { 0xffe0ad48, 0xff5b9fd6 };
constexpr std::uint32_t pitchColours[] = { 0xffd884b4, 0xff4cc4ad };
constexpr std::uint32_t spectrumColours[] = { 0xff5fb6d6, 0xfff09a86 };

// The parameter type accepts only two-entry palettes, and a slot other than 1 takes the first
// colour, so the index cannot leave the array.
std::uint32_t slotTraceColour (const std::uint32_t (&colours)[2], int slot)
{
    return colours[slot == 1 ? 1 : 0];
}

juce::String renderLabel (const VhMaterialResult& render)
{
    return slotLetter (render.slot) + "  " + render.pluginName;
}

// buildWaveformChart calls overviewTimes.back(), which needs a non-empty list, so this check has
// to come first.
bool hasWaveform (const VhMaterialResult& render)
{
    return ! render.overviewTimes.empty();
}

// Takes the maximum so far as start, so calls can be nested over several envelopes, and start is
// also the smallest value returned. Entries beyond the shorter list are ignored.
double largestMagnitude (const std::vector<float>& low, const std::vector<float>& high, double start)
{
    const auto n = std::min (low.size(), high.size());
    for (size_t i = 0; i < n; ++i)
        start = std::max ({ start, (double) std::abs (low[i]), (double) std::abs (high[i]) });
    return start;
}

// Small scales need the second decimal: 0.25 reads as "0.25", while 1.0 reads as "1.0".
juce::String laneScaleText (double g)
{
    return juce::String (g, g < 1.0 ? 2 : 1);
}

// Makes two passes: the first finds the common time span and the peak g over the usable renders,
// the second places the traces. Before / after stacks one lane for the dry signal and one per
// render; the other wave views share a single lane around zero.
VhChartModel buildWaveformChart (const std::vector<VhMaterialResult>& renders, VhAudioView view)
{
    const bool added = view == VhAudioView::whatItAdded;
    VhChartModel model;
    std::vector<const VhMaterialResult*> withData;
    double xMax = 1.0;
    // The lower limit on g keeps a silent or nearly silent render from collapsing the y axis to
    // zero height.
    double g = added ? 0.02 : 0.05;
    for (const auto& r : renders)
    {
        if (! hasWaveform (r))
            continue;
        withData.push_back (&r);
        xMax = std::max (xMax, (double) r.overviewTimes.back());
        if (added)
            g = largestMagnitude (r.residualMin, r.residualMax, g);
        else
            g = largestMagnitude (r.dryMin, r.dryMax, largestMagnitude (r.wetMin, r.wetMax, g));
    }
    // Half a lane's height, 8 % above the largest peak, so that neighbouring lanes do not touch. A
    // peak of 0.5 gives 0.54.
    const double t = 1.08 * g;
    model.xAxis = { .log = false, .min = 0.0, .max = xMax, .title = "seconds" };
    model.yAxis.title = added ? "difference" : "amplitude";

    // Without usable renders this view falls through to the single lane below, which then shows
    // empty axes.
    if (view == VhAudioView::beforeAfter && ! withData.empty())
    {
        const auto lanes = withData.size() + 1;
        model.yAxis.min = -t * (double) lanes;
        model.yAxis.max = t * (double) lanes;
        std::vector<double> centres;
        for (size_t i = 0; i < lanes; ++i)
        {
            // Lane centres lie 2t apart, from the top down and symmetric about zero. With two
            // renders and t = 1 they are 2, 0 and -2, which fills the axis from -3 to 3.
            const auto c = ((double) withData.size() / 2.0 - (double) i) * 2.0 * t;
            centres.push_back (c);
            // All lanes share one scale, so only the top lane spells out its peak values; the
            // others get ticks without text.
            const auto scale = i == 0 ? laneScaleText (g) : juce::String();
            model.yAxis.ticks.push_back ({ c + g, scale });
            model.yAxis.ticks.push_back ({ c, "0" });
            model.yAxis.ticks.push_back ({ c - g, i == 0 ? "-" + scale : juce::String() });
            // The upper edge of each lane but the first is the boundary with the lane above, so it
            // is marked once.
            if (i > 0)
                model.yAxis.ticks.push_back ({ c + t, "=" });
        }
        for (const auto c : centres)
            addClipGuides (model, c, t);
        // The dry signal is drawn once, from the first usable render, although the dry peaks of
        // all of them went into g.
        const auto& first = *withData.front();
        model.traces.push_back (makeEnvelopeTrace (first.overviewTimes, first.dryMin, first.dryMax,
                                                   ZuColours::textMuted.withAlpha (0.85f).getARGB(), "dry", false, centres[0]));
        for (size_t i = 0; i < withData.size(); ++i)
        {
            const auto& r = *withData[i];
            model.traces.push_back (makeEnvelopeTrace (r.overviewTimes, r.wetMin, r.wetMax, slotTraceColour (waveColours, r.slot),
                                                       renderLabel (r), true, centres[i + 1]));
        }
        return model;
    }

    model.yAxis.min = -t;
    model.yAxis.max = t;
    if (! added)
    {
        addClipGuides (model, 0.0, t);
        if (! withData.empty())
        {
            const auto& first = *withData.front();
            model.traces.push_back (makeEnvelopeTrace (first.overviewTimes, first.dryMin, first.dryMax,
                                                       ZuColours::dim.withAlpha (0.75f).getARGB(), "dry", false, 0.0));
        }
    }
    for (const auto* r : withData)
        model.traces.push_back (makeEnvelopeTrace (r->overviewTimes, added ? r->residualMin : r->wetMin,
                                                   added ? r->residualMax : r->wetMax, slotTraceColour (waveColours, r->slot),
                                                   renderLabel (*r) + (added ? "  (added)" : ""), true, 0.0));
    return model;
}

VhChartModel buildToneChart (const std::vector<VhMaterialResult>& renders, double sampleRate)
{
    VhChartModel model;
    model.xAxis = { .log = true, .min = 20.0, .max = std::min (0.45 * sampleRate, 22000.0), .title = "Hz" };
    model.yAxis.title = "out - in (dB)";
    // The bounds start inverted, so lo > hi afterwards means that no level was read. A NaN level
    // changes neither bound, because the comparison with it is false and std::min and std::max
    // then return their first argument.
    auto lo = std::numeric_limits<double>::infinity();
    auto hi = -lo;
    for (const auto& r : renders)
        for (const auto v : r.toneDb)
        {
            lo = std::min (lo, (double) v);
            hi = std::max (hi, (double) v);
        }
    if (lo > hi)
    {
        lo = -6.0;
        hi = 6.0;
    }
    // The range is 1.2 times the spread but at least 6 dB, then widened to multiples of 3. The
    // fallback of -6 to 6 gives a half of 7.2 and an axis from -9 to 9; levels from 0 to 1 give -3
    // to 6.
    const auto centre = (lo + hi) / 2.0;
    const auto half = std::max (6.0, 1.2 * (hi - lo)) / 2.0;
    model.yAxis.min = std::floor ((centre - half) / 3.0) * 3.0;
    model.yAxis.max = std::ceil ((centre + half) / 3.0) * 3.0;

    for (const auto& r : renders)
    {
        if (r.toneHz.empty())
            continue;
        VhChartTrace trace;
        trace.label = renderLabel (r);
        trace.colour = slotTraceColour (toneColours, r.slot);
        const auto n = std::min (r.toneHz.size(), r.toneDb.size());
        for (size_t i = 0; i < n; ++i)
            trace.points.emplace_back (r.toneHz[i], r.toneDb[i]);
        model.traces.push_back (std::move (trace));
    }
    return model;
}

VhChartModel buildSpectrumModeChart (const std::vector<VhMaterialResult>& renders, double sampleRate)
{
    VhCutChartInput input;
    input.sampleRate = sampleRate;
    // The first render with a spectrum supplies the band frequencies, the input curve and the
    // resonance flag for the whole chart, so the series are expected to share its bands.
    const VhMaterialResult* first = nullptr;
    for (const auto& r : renders)
    {
        if (! r.hasSpectrum)
            continue;
        if (first == nullptr)
            first = &r;
        VhSpectrumSeries series;
        series.label = renderLabel (r);
        series.colour = slotTraceColour (spectrumColours, r.slot);
        series.levels = r.spectrumAfterDb;
        // The cut is output minus input in dB, negative where the render lowered a band. It ends
        // with the shorter of the two lists.
        const auto n = std::min (r.spectrumAfterDb.size(), r.spectrumBeforeDb.size());
        for (size_t i = 0; i < n; ++i)
            series.cut.push_back (r.spectrumAfterDb[i] - r.spectrumBeforeDb[i]);
        input.series.push_back (std::move (series));
    }
    if (first == nullptr)
        input.notice = "MEASURE TO READ THE SPECTRUM";
    else
    {
        input.bandHz = first->spectrumHz;
        input.inputDb = first->spectrumBeforeDb;
        input.markResonances = first->resonanceScored;
    }
    return buildCutChart (input);
}

// A missing key or a negative tonic counts as no restriction, so each note passes.
bool inKey (const std::optional<VhKey>& key, int note)
{
    return ! key.has_value() || key->tonic < 0 || isInScale (*key, note);
}

int tonicOf (const std::optional<VhKey>& key)
{
    // Without a key, or in a chromatic one, the Cs carry the labels.
    return key.has_value() && key->tonic >= 0 && key->mode != 2 && key->mode >= 0 ? key->tonic : 0;
}
} // namespace

VhChartTrace makeEnvelopeTrace (const std::vector<float>& times, const std::vector<float>& lower,
                                const std::vector<float>& upper, std::uint32_t colour, const juce::String& label,
                                bool glow, double offset)
{
    VhChartTrace trace;
    trace.label = label;
    trace.colour = colour;
    trace.lineWidth = 1.6f;
    trace.glow = glow;
    trace.readoutOffset = offset;
    // Points hold the upper edge and yLow the lower edge at the same index, so both must grow
    // together; the shortest input list sets the length.
    const auto n = std::min ({ times.size(), lower.size(), upper.size() });
    for (size_t i = 0; i < n; ++i)
    {
        trace.points.emplace_back (times[i], upper[i] + offset);
        trace.yLow.push_back (lower[i] + offset);
    }
    return trace;
}

VhChartTrace makePitchTrace (const VhPitchTrack& track, std::uint32_t colour, const juce::String& label,
                             float lineWidth, bool glow)
{
    // Steps are compared in cents here and in semitones further down: 150 cents equal the 1.5 used
    // when the points are written, so the two limits must change together.
    constexpr double largestStepCents = 150.0;
    constexpr size_t shortestRun = 4;
    const auto frames = track.frames();
    std::vector<double> notes (frames, noValue);
    for (size_t start = 0; start < frames;)
    {
        if (! std::isfinite (track.centsAt (start)))
        {
            ++start;
            continue;
        }
        // A run grows while the next frame is voiced and close to its predecessor. It may drift
        // far in total, because only neighbouring frames are compared.
        auto end = start + 1;
        while (end < frames && std::isfinite (track.centsAt (end))
               && std::abs (track.centsAt (end) - track.centsAt (end - 1)) <= largestStepCents)
            ++end;
        // Shorter runs stay NaN and vanish from the line, which removes stray readings of one to
        // three frames. Kept values go from cents to note numbers, 6000 cents becoming 60.
        if (end - start >= shortestRun)
            for (auto i = start; i < end; ++i)
                notes[i] = track.centsAt (i) / 100.0;
        start = end;
    }

    VhChartTrace trace;
    trace.label = label;
    trace.colour = colour;
    trace.lineWidth = lineWidth;
    trace.glow = glow;
    for (size_t k = 0; k < frames; ++k)
    {
        const auto time = (double) k * track.hop;
        // Two long runs can meet without an unvoiced frame between them, for instance at a jump
        // from 60 to 62. A NaN point half a hop earlier keeps the line from joining them.
        if (k > 0 && std::isfinite (notes[k]) && std::isfinite (notes[k - 1]) && std::abs (notes[k] - notes[k - 1]) > 1.5)
            trace.points.emplace_back (time - track.hop / 2.0, noValue);
        trace.points.emplace_back (time, notes[k]);
    }
    return trace;
}

void addClipGuides (VhChartModel& model, double centre, double halfHeight)
{
    // A lane that ends below full scale would have its guides outside its own area, on top of the
    // neighbouring lanes.
    if (halfHeight < 1.0)
        return;
    for (const auto y : { centre + 1.0, centre - 1.0 })
    {
        VhChartTrace guide;
        guide.colour = ZuColours::danger.withAlpha ((juce::uint8) 76).getARGB();
        guide.lineWidth = 1.0f;
        guide.glow = false;
        guide.points = { { 0.0, y }, { model.xAxis.max, y } };
        model.traces.push_back (std::move (guide));
    }
}

// The first render with a pitch reading supplies the singer's line and the y range; the wet lines
// of all such renders are drawn over it but do not widen the range.
VhChartModel buildPitchChart (const std::vector<VhMaterialResult>& renders, const std::optional<VhKey>& key)
{
    VhChartModel model;
    model.yAxis.title = "note";
    double xMax = 1.0;
    const VhMaterialResult* first = nullptr;
    for (const auto& r : renders)
        if (r.pitchRead)
        {
            first = first == nullptr ? &r : first;
            xMax = std::max (xMax, (double) r.dryPitch.frames() * r.dryPitch.hop);
        }
    model.xAxis = { .log = false, .min = 0.0, .max = xMax, .title = "seconds" };
    if (first == nullptr)
    {
        model.yAxis.min = 48.0;
        model.yAxis.max = 72.0;
        model.notice = "MEASURE AGAIN TO READ THE PITCH";
        return model;
    }

    std::vector<double> voice;
    // Only clear voice frames set the range. The formula gives note 69 at 440 Hz and 81 at 880 Hz.
    for (size_t i = 0; i < first->dryPitch.frames(); ++i)
        if (isClearVoice (first->dryPitch, i))
            voice.push_back (std::log2 (first->dryPitch.frequency[i] / 440.0) * 12.0 + 69.0);
    // The 2nd and 98th percentiles keep a few misread frames from stretching the axis.
    const auto low = voice.empty() ? 48.0 : percentile (voice, 0.02);
    const auto high = voice.empty() ? 72.0 : percentile (voice, 0.98);
    model.yAxis.min = std::floor (low) - 2.0;
    // At least an octave is shown. Percentiles of 60.4 and 62.1 give a lower end of 58, and the
    // upper end of 65 is raised to 70.
    model.yAxis.max = std::max (std::ceil (high) + 2.0, model.yAxis.min + 12.0);

    // Up to 26 semitones there is room to name each note in the key; a wider chart names only the
    // tonic in each octave.
    const bool everyNoteNamed = model.yAxis.max - model.yAxis.min <= 26.0;
    const auto tonic = tonicOf (key);
    for (auto k = (int) model.yAxis.min; k <= (int) model.yAxis.max; ++k)
    {
        // Every semitone gets a tick, and the unnamed ones have empty text. The octave number
        // makes note 60 octave 4.
        const bool named = inKey (key, k) && (everyNoteNamed || ((k - tonic) % 12 + 12) % 12 == 0);
        model.yAxis.ticks.push_back ({ (double) k, named ? noteName (k) + juce::String (k / 12 - 1) : juce::String() });
    }

    model.traces.push_back (makePitchTrace (first->dryPitch, ZuColours::textMuted.withAlpha ((juce::uint8) 230).getARGB(),
                                            "the singer", 3.0f, false));
    for (const auto& r : renders)
        if (r.pitchRead)
            model.traces.push_back (makePitchTrace (r.wetPitch, slotTraceColour (pitchColours, r.slot), renderLabel (r), 1.8f, true));
    return model;
}

VhChartModel buildSpectrumChart (const std::vector<VhMaterialResult>& renders, VhAudioView view, double sampleRate,
                                 const std::optional<VhKey>& key)
{
    switch (view)
    {
        case VhAudioView::overlaid:
        case VhAudioView::whatItAdded: return buildWaveformChart (renders, view);
        case VhAudioView::toneChange: return buildToneChart (renders, sampleRate);
        case VhAudioView::pitch: return buildPitchChart (renders, key);
        case VhAudioView::spectrum: return buildSpectrumModeChart (renders, sampleRate);
        // Passes beforeAfter instead of view, because buildWaveformChart stacks lanes only for
        // exactly that value.
        case VhAudioView::beforeAfter:
        default: return buildWaveformChart (renders, VhAudioView::beforeAfter);
    }
}
