/*
 * Turns finished harmonics results into the parts of a distortion card and puts a complete card on
 * disk. The chart, metric and subtitle functions only read the results; the caller gathers what
 * they return into a card content, which writeCardOutput renders as a PNG or a reveal video. The
 * name check and the writer both decide by the file extension and a videoAllowed flag, so a caller
 * should give both the same flag. Nothing is kept between calls.
 */
#include "bench/VhCardPieces.h"
#include "signal/VhMeasurementFloors.h"

#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "charts/VhChartFeed.h"
#include "charts/VhDistortionCharts.h"
#include "uikit/VhSlotLooks.h"
#include "charts/cards/VhRevealVideo.h"
#include "signal/VhBlockRunner.h"

#include <cmath>

namespace
{
// Pads with zeros up to the given number of decimals: 0.5 with 3 decimals becomes "0.500", which
// keeps the card's figures at a steady precision.
juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}
} // namespace

VhChartModel distortionCardChart (const std::vector<VhHarmonicsResult>& results, VhToneSpectrumView spectrumView)
{
    // An empty list has no front() to read, so the chart falls back to 48000 Hz. Otherwise the
    // first result's rate sets the scale for all of them.
    const auto rate = results.empty() ? 48000.0 : results.front().sampleRate;
    auto chart = freshChartModel (rate);
    // The tones are passed by pointer to the caller's vector, and the slot filter answers true for
    // each slot, as a card has no switch to hide one.
    addDistortionChart (chart, { .kind = VhDistortionKind::singleTone, .spectrumView = spectrumView, .tones = &results },
                        { .sampleRate = rate, .isSlotShown = [] (int) { return true; } });

    // A card shows its slots in their own colours where the window uses the distortion tab's
    // pair, and the whole spectrum from -160 to +6 dB, the floor of what a reading resolves.
    for (int slot = 0; slot < 2; ++slot)
        for (const auto* channel : { "", "R" })
        {
            // Traces and markers are found by their exact ARGB value, so this must be the very
            // colour the chart builder gave them; a colour that differs at all is left as it is.
            // The passes run one after another on the same chart, so a new colour must not equal
            // the old colour of a later pass, or it would be replaced twice.
            const auto from = slotTraceColour (distortionScheme, slot, channel).getARGB();
            // The right channel is the slot's colour at 70 % brightness: a brightness of 0.9
            // becomes 0.63, which keeps the two channels apart within one slot.
            const auto to = (juce::String (channel) == "R" ? slotColour (slot).withMultipliedBrightness (0.7f) : slotColour (slot)).getARGB();
            for (auto& trace : chart.traces)
                if (trace.colour == from)
                    trace.colour = to;
            for (auto& marker : chart.markers)
                if (marker.colour == from)
                    marker.colour = to;
        }
    // The other spectrum views keep the axis range that addDistortionChart gave them.
    if (spectrumView == VhToneSpectrumView::spectrum)
        chart.yAxis.min = -160.0, chart.yAxis.max = 6.0;
    return chart;
}

std::vector<VhMetric> formatBenchValue (const VhHarmonicsResult& r)
{
    // The floor test comes first, so a THD too low to resolve is shown in dB against its floor and
    // not as a percentage. Above the floor, 0.01234 prints as "0.012 %", and a percentage or dB
    // value that is not finite gives "n/a".
    const auto thd = r.thdBelowFloor()                                        ? compactFlooredDbText (r.thdDb, r.thdFloorDb(), 1)
                     : std::isfinite (r.thdPercent) && std::isfinite (r.thdDb) ? fixed (r.thdPercent, 3) + " %"
                                                                               : juce::String ("n/a");
    // CPU time is rounded to the nearest whole nanosecond, 12.6 giving "13 ns/smp", while the true
    // peak keeps two decimals.
    return { { "THD", thd, 0, {} },
             { "ALIAS", compactFlooredDbText (r.worstSpurDb, r.spurFloorDb(), 1), 0, {} },
             { "TP", fixed (r.truePeakDb, 2) + " dBTP", 0, {} },
             { "LAT", juce::String (r.latencySamples) + " smp", 0, {} },
             { "CPU", juce::String (static_cast<int> (std::lround (r.cpuNsPerSample))) + " ns/smp", 0, {} } };
}

juce::String distortionSubtitle (const VhHarmonicsResult& r, double toneHz, double toneDb)
{
    // Rate and FFT size are read from the result, tone and level from the request. The int casts
    // drop any fraction, so a level of -6.0 reads "-6".
    return juce::String (static_cast<int> (r.sampleRate)) + " Hz - sine " + juce::String (toneHz) + " Hz @ "
           + juce::String (static_cast<int> (toneDb)) + " dBFS - N " + juce::String (r.fftSize);
}

VhReportCard::Shape cardShapeFromWord (const juce::String& word)
{
    // The comparison is case-sensitive: "Square" and an empty word both end up as wide.
    if (word == "square")
        return VhReportCard::Shape::square;
    if (word == "portrait")
        return VhReportCard::Shape::portrait;
    return VhReportCard::Shape::wide;
}

juce::String checkCardOutputName (const juce::String& outputArg, bool videoAllowed)
{
    // Only the extension matters here, and this call takes a relative path without JUCE's
    // complaint that a File should be absolute. The extension includes its dot and starts at the
    // last one, so "a.b.PNG" yields ".PNG"; a name without a dot yields an empty text and is
    // refused.
    const auto extension = juce::File::createFileWithoutCheckingPath (outputArg).getFileExtension();
    if (extension.equalsIgnoreCase (".png") || (videoAllowed && extension.equalsIgnoreCase (".mp4")))
        return {};
    return "the output needs a name ending in " + juce::String (videoAllowed ? ".png (a card) or .mp4 (its video)" : ".png")
           + " (got " + outputArg.quoted() + ")";
}

int writeCardOutput (const VhMeasurementCardContent& content, const juce::String& outputArg, VhReportCard::Shape shape,
                     float scale, bool videoAllowed, juce::String* writtenPng)
{
    // A run stopped by Ctrl-C leaves whatever file was there.
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);
    // getChildFile returns an absolute path as it is, so only relative names are placed under the
    // current folder.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (outputArg);
    if (videoAllowed && file.getFileExtension().equalsIgnoreCase (".mp4"))
    {
        const auto base = VhReportCard::baseSize (shape);
        VhVideoSettings settings;
        // The video's pixel size is the shape's base size times the scale, with the fraction cut
        // off: a side of 101 at scale 1.5 gives 151.
        settings.width = static_cast<int> (static_cast<float> (base.x) * scale);
        settings.height = static_cast<int> (static_cast<float> (base.y) * scale);
        settings.shape = shape;
        // An empty text means success. The cancel test goes along because Ctrl-C can still arrive
        // while the video is being written.
        const auto error = writeRevealVideo (content, settings, file, nullptr, VhBenchInterrupt::cancelTest());
        if (error.isNotEmpty())
            return benchError (error);
        benchPrint ("video: " + file.getFullPathName() + "\n");
        return 0;
    }
    // The failure text receives the name as the user typed it, while the success line prints the
    // full path.
    if (const auto written = writeMeasurementCardPng (content, shape, file, scale); ! written)
        return benchError (written.failureText (outputArg));
    benchPrint ("card: " + file.getFullPathName() + "\n");
    // Set only after a PNG was written. A video or an error leaves the caller's string unchanged,
    // so the return value alone does not tell whether it holds a path.
    if (writtenPng != nullptr)
        *writtenPng = file.getFullPathName();
    return 0;
}
