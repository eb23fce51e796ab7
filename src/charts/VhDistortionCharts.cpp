/*
 * Fills a chart model with axes, traces and markers for the distortion views, with one builder per
 * view picked by input.kind at the bottom. Each builder sets its axes before it looks for results,
 * so a chart without results still has a scale. In the line charts, results must pass
 * isDrawnResult, then take tag and colour from slot and channel and become traces; the map instead
 * fills the model's grid from a single result. The model must come in fresh, because the tone
 * chart leaves the x axis as it finds it and other builders may change only its upper end.
 */
#include "charts/VhDistortionCharts.h"

#include "charts/VhChartPoints.h"
#include "signal/VhResultLists.h"
#include "uikit/VhSlotLooks.h"
#include "verdicts/VhSweepVerdicts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** Names each marked frequency once, on the first marker drawn there: a later result's marker at
    the same frequency would only stack a second copy of the same name above it. */
class DistortionMarkerNames
{
public:
    // Returns the label on first use and an empty string afterwards. Callers still push the marker
    // in both cases, so a repeat loses its name but keeps its dot.
    juce::String once (double hz, const juce::String& label)
    {
        // The frequency is compared exactly, so two results share a name only if their arithmetic
        // gives the same double. Different labels at one frequency both stay.
        const auto entry = std::make_pair (hz, label);
        if (std::find (named.begin(), named.end(), entry) != named.end())
            return {};
        named.push_back (entry);
        return label;
    }

private:
    std::vector<std::pair<double, juce::String>> named;
};

// ---- one steady tone -------------------------------------------------------------------------

struct ToneLevels
{
    // Set only when at least two tones are drawn; otherwise the levels pass through place
    // unchanged.
    bool mirror = false;
    // The lowest slot number among the drawn tones; every other slot is drawn upside down in the
    // mirror view.
    int upSlot = 0;

    /** Where a level of this slot is drawn: unchanged, or in the mirror view clamped and, for the
        lower slot, turned upside down below the upper one. */
    double place (double level, int slot) const
    {
        if (! mirror)
            return level;
        // The clamp at -158 keeps the halves apart around -160: the upper slot ends at -158, the
        // lower one at -320 + 158 = -162. A level of -60 is drawn at -60 for the upper slot and at
        // -260 for the lower one.
        const auto clamped = std::clamp (level, -158.0, 0.0);
        return slot == upSlot ? clamped : -320.0 - clamped;
    }
};

// Replaces the y axis with one 320 dB tall whose tick labels undo the folding done by
// ToneLevels::place, so both halves read as real levels.
void setMirrorAxis (VhChartAxis& axis)
{
    axis = { .log = false, .min = -320.0, .max = 0.0, .title = "dB re fundamental (A up / B down)" };
    for (int v = 0; v >= -320; v -= 40)
    {
        // Below the middle the label is -320 - v: the tick at -200 reads -120 and the one at -320
        // reads 0. At -160 both formulas agree, as the two halves meet there.
        const auto label = v == -160 ? juce::String ("=-160") : juce::String (v >= -160 ? v : -320 - v);
        axis.ticks.push_back ({ static_cast<double> (v), label });
    }
}

// Looks harmonics up by bin, at whole multiples of the fundamental's bin, and places the markers
// with the same ToneLevels as the trace so that they sit on the line in the mirror view too.
void addHarmonicMarkers (VhChartModel& model, const VhHarmonicsResult& tone, const ToneLevels& levels,
                         juce::Colour colour, DistortionMarkerNames& names)
{
    const auto fundamental = static_cast<size_t> (tone.fundamentalBin);
    // With bin 0 as the fundamental, every multiple would be bin 0 as well and all the names would
    // pile up there.
    if (fundamental == 0)
        return;
    // Starts at 2 because 1 is the fundamental itself, and stops at the end of the spectrum: with
    // the fundamental in bin 1000 and 4097 bins, H4 is the last one looked up.
    for (size_t k = 2; k <= VhHarmonicsResult::highestListedHarmonic && k * fundamental < tone.spectrumDb.size(); ++k)
    {
        // A harmonic that does not stand clear of the noise around it is not marked as one.
        const auto level = static_cast<double> (tone.spectrumDb[k * fundamental]);
        const auto hz = static_cast<double> (k * fundamental) * tone.binHz;
        if (! tone.harmonicBelowFloor (static_cast<int> (k)))
            model.markers.push_back ({ .x = hz, .y = levels.place (level, tone.slot), .label = names.once (hz, "H" + juce::String (k)),
                                       .colour = colour.getARGB() });
    }
}

void addSpurMarker (VhChartModel& model, const VhHarmonicsResult& tone, const ToneLevels& levels, juce::Colour colour)
{
    // A negative bin becomes 0, so the one test below turns away negative, zero and too large bins
    // before the spectrum is indexed.
    const auto bin = static_cast<size_t> (std::max (0, tone.worstSpurBin));
    if (bin == 0 || bin >= tone.spectrumDb.size())
        return;
    if (! tone.spurBelowFloor())
        model.markers.push_back ({ .x = static_cast<double> (bin) * tone.binHz,
                                   .y = levels.place (tone.spectrumDb[bin], tone.slot),
                                   .label = "SPUR " + slotLetter (tone.slot), .colour = colour.getARGB(), .alert = true });
}

// Draws the tone spectra in one of three ways: plain, mirrored by slot, or with the harmonics
// masked out. The plain view and the spurs view fit the y axis to the data after the loop; the
// mirror view keeps its fixed axis.
void addToneChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    model.yAxis = { .log = false, .min = -160.0, .max = 6.0, .title = "dB re fundamental" };
    if (input.tones == nullptr)
        return;
    const auto& all = *input.tones;

    // Pointers into the input list, so that sorting below reorders the drawing without copying
    // spectra or touching the caller's order.
    std::vector<const VhHarmonicsResult*> tones;
    for (const auto& tone : all)
        if (isDrawnResult (tone, context) && ! tone.spectrumDb.empty())
            tones.push_back (&tone);

    const bool spursOnly = input.spectrumView == VhToneSpectrumView::spursOnly;
    ToneLevels levels;
    // A single tone has nothing to be mirrored against, so it falls back to the plain view even
    // when the mirror is chosen.
    levels.mirror = input.spectrumView == VhToneSpectrumView::mirrorAB && tones.size() >= 2;
    // The first tone seeds the slot and the others can only lower it, so the result does not
    // depend on the order of the list.
    for (const auto* tone : tones)
        levels.upSlot = tone == tones.front() ? tone->slot : std::min (levels.upSlot, tone->slot);

    // The cleanest spectrum is drawn last, on top of the noisier ones.
    if (! levels.mirror)
        std::stable_sort (tones.begin(), tones.end(),
                          [] (const auto* a, const auto* b) { return a->floorDb > b->floorDb; });
    if (spursOnly)
        model.yAxis.title = "spurs only (dB re fundamental)";
    if (levels.mirror)
        setMirrorAxis (model.yAxis);

    // Starting at plus and minus infinity lets the first point set both ends, and leaves lowest
    // above highest as the sign that no point was seen.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    // Indices are counted from here, so traces already in the model are neither shaded nor used
    // for the range.
    const auto firstTrace = model.traces.size();
    DistortionMarkerNames names;
    for (const auto* tone : tones)
    {
        const auto channel = channelTag (*tone, all);
        const auto colour = slotTraceColour (distortionScheme, tone->slot, channel);
        auto trace = styledTrace (slotTag (tone->slot, channel) + "  " + tone->pluginName + (spursOnly ? " spurs" : ""),
                                  colour, 1.6f, true);
        // Only a lone plain spectrum is filled; with several, the fills would cover each other.
        trace.fillUnder = ! spursOnly && ! levels.mirror && tones.size() == 1;

        const auto nyquist = tone->sampleRate * 0.5;
        if (spursOnly)
        {
            // The width masked around each harmonic is 2 % of the fundamental's bin, but at least
            // 3 bins: bin 100 would give 2 and gets 3, bin 1000 gets 20.
            const auto reach = std::max (3, static_cast<int> (std::lround (0.02 * tone->fundamentalBin)));
            trace.points = logResample1400 (tone->spectrumDb, tone->binHz, 20.0, nyquist,
                                            VhHarmonicMask { .enabled = true, .spacing = static_cast<double> (tone->fundamentalBin),
                                                             .tolerance = static_cast<double> (reach) });
        }
        else
            trace.points = logResample1400 (tone->spectrumDb, tone->binHz, 20.0, nyquist);

        for (auto& point : trace.points)
        {
            // Folding comes after the resampling, so the resampler works on true levels and only
            // the drawn points are turned over.
            point.second = levels.place (point.second, tone->slot);
            if (spursOnly)
            {
                // The running value is the first argument of both calls, so a NaN point compares
                // false and leaves the range as it was.
                lowest = std::min (lowest, point.second);
                highest = std::max (highest, point.second);
            }
        }
        // One unstable tone among those drawn is enough to put the notice on the whole chart.
        if (tone->unstable)
            model.notice = "TIME-VARIANT";
        // The spurs view masks the harmonics out of its trace, so markers for them would hang over
        // gaps.
        if (! spursOnly)
            addHarmonicMarkers (model, *tone, levels, colour, names);
        addSpurMarker (model, *tone, levels, colour);
        model.traces.push_back (std::move (trace));
    }

    if (spursOnly)
    {
        // Stands in when no trace had a point; the rounding below turns it into an axis from -200
        // to -60.
        if (lowest > highest)
            lowest = -180.0, highest = -80.0;
        // Leaves 12 dB of room above and 6 below, then rounds outwards to 20 dB steps. Points from
        // -142 to -95 give a top of -80 and a bottom of -160.
        model.yAxis.max = std::min (0.0, 20.0 * std::ceil ((highest + 12.0) / 20.0));
        model.yAxis.min = std::max (-240.0, 20.0 * std::floor ((lowest - 6.0) / 20.0));
        // Keeps a flat spectrum from being stretched over a tiny range. This rule outranks the
        // -240 limit: a top of -200 moves the bottom to -260.
        if (model.yAxis.max - model.yAxis.min < 60.0)
            model.yAxis.min = model.yAxis.max - 60.0;
        return;
    }
    if (levels.mirror)
        return;

    // Two spectra: the space between them is shaded, showing where one is cleaner than the other.
    if (model.traces.size() - firstTrace == 2)
        model.traces[firstTrace].fillTo = static_cast<int> (firstTrace + 1);
    // In this view lowest is still infinity, as the loop above gathers it only for spurs. If no
    // point is finite it stays so, and the axis is left alone.
    for (auto t = firstTrace; t < model.traces.size(); ++t)
        for (const auto& point : model.traces[t].points)
            if (std::isfinite (point.second))
                lowest = std::min (lowest, point.second);
    // The axis only ever grows downwards: a lowest point of -171 less 6 dB of room rounds to -180,
    // while a spectrum that stays above -160 changes nothing.
    if (lowest < model.yAxis.min)
        model.yAxis.min = std::max (-280.0, 20.0 * std::floor ((lowest - 6.0) / 20.0));
}

// ---- THD against frequency or level ------------------------------------------------------------

/** The sweep's worst spur, at the point its WORST ALIAS reading comes from; none where no point's
    spur stands clear of the noise around it. */
void addWorstSweepSpurMarker (VhChartModel& model, const VhThdSweepResult& sweep, juce::Colour colour)
{
    // The spur's index is used on the axis too, so the two lists must match in length.
    if (sweep.worstSpurDb.size() != sweep.axis.size())
        return;
    if (const auto worst = worstSweepSpur (sweep); worst.point)
        model.markers.push_back ({ .x = sweep.axis[*worst.point], .y = sweep.worstSpurDb[*worst.point],
                                   .label = "SPUR " + slotLetter (sweep.slot), .colour = colour.getARGB(), .alert = true });
}

/** The sweep's worst THD, at the point its WORST THD reading comes from; none where no point's
    harmonics stand clear of the noise around them. */
void addWorstSweepThdMarker (VhChartModel& model, const VhThdSweepResult& sweep, juce::Colour colour)
{
    if (const auto worst = worstSweepThd (sweep); worst.point)
        model.markers.push_back ({ .x = sweep.axis[*worst.point], .y = sweep.thdDb[*worst.point],
                                   .label = "THD " + slotLetter (sweep.slot), .colour = colour.getARGB() });
}

// Draws either the totals (THD+N, alias, THD) or H2 to H5 for each sweep. Both views get the
// worst-spur and worst-THD markers, since these are added before the branch.
void addThdSweepChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    const bool againstLevel = input.kind == VhDistortionKind::thdAgainstLevel;
    if (againstLevel)
        model.xAxis = { .log = false, .min = -60.0, .max = 0.0, .title = "in (dBFS)" };
    else
        model.xAxis.max = std::min (20000.0, context.sampleRate * 0.45);
    model.yAxis = { .log = false, .min = -160.0, .max = 0.0,
                    .title = input.harmonicLines ? "H2..H5 (dB re fundamental)" : "THD (dB re fundamental)" };
    if (input.thdSweeps == nullptr)
        return;
    const auto& all = *input.thdSweeps;

    for (const auto& sweep : all)
    {
        // Sweeps over frequency and over level share one list; those of the other sort would have
        // x values in the wrong unit for this axis.
        if (! isDrawnResult (sweep, context) || sweep.againstLevel != againstLevel)
            continue;
        const auto channel = channelTag (sweep, all);
        const auto tag = slotTag (sweep.slot, channel);
        const auto colour = slotTraceColour (distortionScheme, sweep.slot, channel);
        const auto add = [&] (const juce::String& label, juce::Colour c, float width, bool glow, const std::vector<float>& values)
        {
            auto trace = styledTrace (label, c, width, glow);
            trace.points = finitePoints (sweep.axis, values);
            model.traces.push_back (std::move (trace));
        };
        // A point whose reading lies below its floor is no value: its line leaves it out, and a
        // thinner line labelled as the floor runs through the floors of such points.
        const auto addFloored = [&] (const juce::String& label, juce::Colour c, float width, bool glow, std::vector<float> values,
                                     const auto& belowFloorAt, const auto& floorAt)
        {
            // Values arrives as a copy, so blanking entries here leaves the sweep untouched. Both
            // lists keep the length of the original, with NaN as the mark for a missing point: of
            // readings -120 and -90 where only the first is below its floor, the main line keeps
            // -90 and the floor line holds only the first point's floor.
            std::vector<float> floors (values.size(), std::numeric_limits<float>::quiet_NaN());
            bool anyBelow = false;
            // Bounded by the shorter list, because the floor callbacks are asked per point of the
            // axis.
            for (size_t i = 0; i < std::min (values.size(), sweep.axis.size()); ++i)
                if (belowFloorAt (i))
                {
                    floors[i] = static_cast<float> (floorAt (i));
                    values[i] = std::numeric_limits<float>::quiet_NaN();
                    anyBelow = true;
                }
            add (label, c, width, glow, values);
            // A line that stays above its floor throughout gets no floor line.
            if (anyBelow)
                add (label + " floor", c.withMultipliedAlpha (0.6f), 1.2f, false, floors);
        };

        // Shared by the spur marker and the ALIAS line, so the two can be matched by eye.
        const auto aliasColour = colour.interpolatedWith (paletteColour(), 0.55f);
        addWorstSweepSpurMarker (model, sweep, aliasColour);
        addWorstSweepThdMarker (model, sweep, colour);
        if (input.harmonicLines)
        {
            // Index 0 is H2, hence the k + 2 in the label. Brightness falls by 0.18 per harmonic,
            // from 1.0 for H2 to 0.46 for H5, and a harmonic whose list does not match the axis is
            // skipped.
            for (size_t k = 0; k < 4; ++k)
                if (sweep.harmonicDb[k].size() == sweep.axis.size())
                    addFloored (tag + " H" + juce::String (k + 2), colour.withMultipliedBrightness (1.0f - 0.18f * static_cast<float> (k)),
                                k == 0 ? 2.0f : 1.5f, k == 0, sweep.harmonicDb[k],
                                [&sweep, k] (size_t i) { return sweep.harmonicBelowFloorAt (k, i); },
                                [&sweep, k] (size_t i) { return sweep.harmonicFloorDbAt (k, i); });
            continue;
        }
        // THD+N is drawn as measured, with no floor test, unlike the two lines after it.
        add (tag + " THD+N", colour.withMultipliedBrightness (0.55f), 1.4f, false, sweep.thdnDb);
        if (sweep.worstSpurDb.size() == sweep.axis.size())
            addFloored (tag + " ALIAS", aliasColour, 1.4f, false, sweep.worstSpurDb,
                        [&sweep] (size_t i) { return sweep.spurBelowFloorAt (i); },
                        [&sweep] (size_t i) { return sweep.spurFloorDbAt (i); });
        // Added after the other totals so that the main reading lies on top of them.
        addFloored (tag + "  " + sweep.pluginName, colour, 2.2f, true, sweep.thdDb,
                    [&sweep] (size_t i) { return sweep.thdBelowFloorAt (i); },
                    [&sweep] (size_t i) { return sweep.thdFloorDbAt (i); });
    }
}

// ---- intermodulation ---------------------------------------------------------------------------

void addIntermodulationChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    model.yAxis = { .log = false, .min = -160.0, .max = 6.0, .title = "dB re fundamental" };
    if (input.intermodulation == nullptr)
        return;
    const auto& all = *input.intermodulation;
    const bool ccif = input.kind == VhDistortionKind::imdCcif;

    DistortionMarkerNames names;
    for (const auto& result : all)
    {
        // Only the exact text "CCIF" selects that chart; a result with another standard is drawn
        // on the SMPTE one.
        if (! isDrawnResult (result, context) || result.spectrumDb.empty() || (result.standard == "CCIF") != ccif)
            continue;
        const auto nyquist = result.sampleRate * 0.5;
        model.xAxis.max = std::min (24000.0, nyquist);

        const auto channel = channelTag (result, all);
        const auto colour = slotTraceColour (distortionScheme, result.slot, channel);
        auto trace = styledTrace (slotTag (result.slot, channel) + "  " + result.pluginName, colour, 1.6f, true);
        trace.fillUnder = all.size() == 1;
        trace.points = logResample1400 (result.spectrumDb, result.binHz, 20.0, nyquist);
        model.traces.push_back (std::move (trace));

        // Rounds to the nearest bin: 60 Hz at 0.5 Hz per bin is bin 120. Without a bin width it
        // gives 0, which levelAt treats as no bin instead of dividing by zero.
        const auto binAt = [&result] (double hz) { return result.binHz > 0.0 ? static_cast<int> (std::lround (hz / result.binHz)) : 0; };
        const auto levelAt = [&result, &binAt] (double hz)
        {
            // Bin 0 and bins past the end read -200, which lies under the chart's bottom of -160.
            const auto bin = binAt (hz);
            return bin > 0 && bin < static_cast<int> (result.spectrumDb.size())
                       ? static_cast<double> (result.spectrumDb[static_cast<size_t> (bin)])
                       : -200.0;
        };
        const auto f1 = result.firstToneHz, f2 = result.secondToneHz;
        // The two test tones are marked without a noise check; only the products below have to
        // stand clear.
        model.markers.push_back ({ .x = f1, .y = levelAt (f1), .label = names.once (f1, "F1"), .colour = colour.getARGB() });
        model.markers.push_back ({ .x = f2, .y = levelAt (f2), .label = names.once (f2, "F2"), .colour = colour.getARGB() });

        // Products are computed from the tones: 19 and 20 kHz give 1, 18 and 21 kHz, while 60 and
        // 7000 Hz give 6940, 7060, 6880 and 7120 Hz. The repeated names survive names.once because
        // their frequencies differ. Products at or below 20 Hz, or from Nyquist upwards, are
        // dropped in the loop.
        const auto products = ccif ? std::vector { makeLabelledValue (f2 - f1, "D2"), makeLabelledValue (2.0 * f1 - f2, "D3"),
                                                   makeLabelledValue (2.0 * f2 - f1, "D3") }
                                   : std::vector { makeLabelledValue (f2 - f1, "IMD2"), makeLabelledValue (f2 + f1, "IMD2"),
                                                   makeLabelledValue (f2 - 2.0 * f1, "IMD3"), makeLabelledValue (f2 + 2.0 * f1, "IMD3") };
        // A product that does not stand clear of the noise around it is not marked as one.
        for (const auto& [hz, label] : products)
            if (hz > 20.0 && hz < nyquist && result.productStandsClear (binAt (hz)))
                model.markers.push_back ({ .x = hz, .y = levelAt (hz), .label = names.once (hz, label),
                                           .colour = colour.getARGB(), .alert = true });
    }
}

// ---- one exponential sweep ---------------------------------------------------------------------

void addOneSweepChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    if (input.sweepKernels)
    {
        // Kernels are plotted at their own frequency, so they may run up to Nyquist.
        model.xAxis.max = std::min (20000.0, context.sampleRate * 0.5);
        model.yAxis = input.kernelsAtLevel
                          ? VhChartAxis { .log = false, .min = -120.0, .max = 20.0, .title = "|G1..G5| at test level (dB)" }
                          : VhChartAxis { .log = false, .min = -80.0, .max = 40.0, .title = "|G1..G5| (dB, x in full scale)" };
    }
    else
    {
        // The x axis is the fundamental, and its second harmonic reaches Nyquist at a quarter of
        // the sample rate: 12 kHz at 48 kHz.
        model.xAxis.max = std::min (20000.0, context.sampleRate * 0.25);
        model.yAxis = { .log = false, .min = -160.0, .max = 0.0, .title = "THD + H2..H5 (dB re fundamental)" };
    }
    if (input.sweeps == nullptr)
        return;
    const auto& all = *input.sweeps;

    for (const auto& sweep : all)
    {
        if (! isDrawnResult (sweep, context))
            continue;
        const auto channel = channelTag (sweep, all);
        const auto tag = slotTag (sweep.slot, channel);
        const auto colour = slotTraceColour (distortionScheme, sweep.slot, channel);
        const auto add = [&] (const juce::String& label, float factor, bool primary, const std::vector<float>& xs,
                              const std::vector<float>& ys)
        {
            auto trace = styledTrace (label, colour.withMultipliedBrightness (factor), primary ? 2.2f : 1.5f, primary);
            // Lists of unequal length leave the trace without points, but it is still added with
            // its label.
            if (xs.size() == ys.size())
                trace.points = finitePoints (xs, ys);
            model.traces.push_back (std::move (trace));
        };

        if (input.sweepKernels)
        {
            for (size_t l = 0; l < 5; ++l)
            {
                // A copy, since the level shift below must not change the stored response.
                auto values = sweep.modelResponseDb[l];
                if (input.kernelsAtLevel)
                    for (auto& v : values)
                        v += static_cast<float> (static_cast<double> (l) * sweep.levelDbfs);
                // The shift above adds the test level once per order beyond the first: at -12 dBFS
                // G1 stays as it is, G2 drops by 12 dB and G3 by 24.
                add (tag + " G" + juce::String (l + 1), 1.0f - 0.15f * static_cast<float> (l), l == 0,
                     sweep.modelFrequencies, values);
            }
            continue;
        }
        for (size_t k = 0; k < 4; ++k)
            add (tag + " H" + juce::String (k + 2), 0.85f - 0.15f * static_cast<float> (k), false, sweep.frequencies,
                 sweep.harmonicDb[k]);
        // Comes after the harmonics, at full brightness and with the wide line, so the total
        // stands out over them.
        add (tag + "  " + sweep.pluginName, 1.0f, true, sweep.frequencies, sweep.thdDb);
    }
}

// ---- the 2D sweep map --------------------------------------------------------------------------

void addMapChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    const auto nyquist = context.sampleRate * 0.5;
    // The length setting only serves while no map is shown; a map brings its own length and
    // replaces this limit below.
    model.xAxis = { .log = false, .min = 0.0, .max = input.mapSeconds, .title = "s into the sweep" };
    model.yAxis = { .log = false, .min = 0.0, .max = nyquist, .title = "Hz", .ticks = makeKiloTicks (nyquist) };
    const auto* map = input.shownMap;
    if (map == nullptr || map->db.empty())
        return;

    auto& grid = model.grid;
    grid.columns = map->frames;
    grid.rows = map->rows;
    grid.cells = map->db;
    grid.x0 = 0.0;
    grid.x1 = map->seconds;
    grid.y0 = map->lowHz;
    grid.y1 = map->highHz;
    grid.ceiling = static_cast<float> (ceilToTen (map->maxDb));
    // The colour range hangs from the rounded-up peak, not from the quietest cell: a ceiling of
    // -10 with a range of 200 puts the floor at -210.
    grid.floor = static_cast<float> (grid.ceiling - input.heatRangeDb);
    // Both axes end where the grid ends, so the cells fill the plot even if the settings changed
    // since the map was made.
    model.xAxis.max = map->seconds;
    model.yAxis.max = map->highHz;
}
} // namespace

void addDistortionChart (VhChartModel& model, const VhDistortionChartInput& input, const VhChartFeedContext& context)
{
    switch (input.kind)
    {
        case VhDistortionKind::thdAgainstFrequency:
        case VhDistortionKind::thdAgainstLevel: addThdSweepChart (model, input, context); break;
        case VhDistortionKind::imdSmpte:
        case VhDistortionKind::imdCcif: addIntermodulationChart (model, input, context); break;
        case VhDistortionKind::exponentialSweep: addOneSweepChart (model, input, context); break;
        case VhDistortionKind::map2d: addMapChart (model, input, context); break;
        case VhDistortionKind::singleTone:
        default: addToneChart (model, input, context); break;
    }
}
