#include "bench/VhCardPieces.h"

#include "bench/VhBenchFrame.h"
#include "charts/cards/VhRevealVideo.h"
#include "uikit/VhSlotLooks.h"

#include <cmath>

namespace
{
constexpr int maxTracePoints = 2048;

bool nearHarmonic (int bin, int fundamentalBin)
{
    const auto rounded = static_cast<int> (std::lround (static_cast<double> (fundamentalBin) * 0.02));
    const auto tolerance = rounded >= 4 ? rounded : 3;
    const auto k = std::max (1, static_cast<int> (std::lround (static_cast<double> (bin) / fundamentalBin)));
    return std::abs (bin - k * fundamentalBin) <= tolerance;
}

double mappedLevel (double level, const VhDistortionTraceSpec& spec)
{
    if (! spec.view.mirror)
        return level;
    const auto clamped = juce::jlimit (-158.0, 0.0, level);
    return spec.slot == 1 ? -320.0 - clamped : clamped;
}

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}
} // namespace

void addDistortionTrace (VhChartModel& chart, const VhHarmonicsResult& r, const VhDistortionTraceSpec& spec, VhLevelSpan& span)
{
    const auto colour = slotColour (spec.slot).getARGB();
    VhChartTrace trace;
    trace.label = spec.slotName + "  " + r.pluginName + (spec.view.spurs ? " spurs" : "");
    trace.colour = colour;
    trace.lineWidth = 1.6f;
    trace.fillUnder = ! spec.view.spurs && ! spec.view.mirror && spec.slot == 0;

    const auto bins = static_cast<int> (r.spectrumDb.size());
    const auto lowLog = std::log10 (20.0);
    const auto spanLog = std::log10 (r.sampleRate * 0.5) - lowLog;
    const auto F = r.fundamentalBin;
    int column = -1, loudest = -1;
    const auto addPoint = [&] (int bin)
    {
        const double level = r.spectrumDb[static_cast<size_t> (bin)];
        trace.points.emplace_back (bin * r.binHz, mappedLevel (level, spec));
        if (spec.view.spurs)
        {
            span.lowest = std::min (span.lowest, level);
            span.highest = std::max (span.highest, level);
        }
    };
    for (int i = 1; i < bins; ++i)
    {
        const auto f = i * r.binHz;
        if (f < 20.0 || (spec.view.spurs && F > 0 && nearHarmonic (i, F)))
            continue;
        const auto c = static_cast<int> ((std::log10 (f) - lowLog) / spanLog * maxTracePoints);
        if (c != column)
        {
            if (loudest >= 0)
                addPoint (loudest);
            column = c;
            loudest = i;
        }
        else if (r.spectrumDb[static_cast<size_t> (i)] > r.spectrumDb[static_cast<size_t> (loudest)])
        {
            loudest = i;
        }
    }
    if (loudest >= 0)
        addPoint (loudest);
    chart.traces.push_back (std::move (trace));

    if (! spec.view.spurs && F > 0)
    {
        for (int n = 2; n <= 10 && n * F < bins; ++n)
        {
            const double level = r.spectrumDb[static_cast<size_t> (n * F)];
            if (level < -140.0)
                continue;
            chart.markers.push_back ({ .x = n * F * r.binHz, .y = mappedLevel (level, spec),
                                       .label = spec.harmonicLabels ? "H" + juce::String (n) : juce::String(),
                                       .colour = colour });
        }
    }

    const auto spur = r.worstSpurBin;
    if (spec.spurMarker && spur > 0 && spur < bins && r.worstSpurDb > -140.0 && r.spurIsReal())
        chart.markers.push_back ({ .x = spur * r.binHz, .y = mappedLevel (r.spectrumDb[static_cast<size_t> (spur)], spec),
                                   .label = "SPUR " + spec.slotName, .colour = colour, .alert = true });
}

std::vector<VhMetric> formatBenchValue (const VhHarmonicsResult& r)
{
    const auto thd = std::isfinite (r.thdPercent) && std::isfinite (r.thdDb) ? fixed (r.thdPercent, 3) + " %" : juce::String ("n/a");
    return { { "THD", thd, 0, {} },
             { "ALIAS", fixed (r.worstSpurDb, 1) + " dB", 0, {} },
             { "TP", fixed (r.truePeakDb, 2) + " dBTP", 0, {} },
             { "LAT", juce::String (r.latencySamples) + " smp", 0, {} },
             { "CPU", juce::String (static_cast<int> (std::lround (r.cpuNsPerSample))) + " ns/smp", 0, {} } };
}

juce::String distortionSubtitle (const VhHarmonicsResult& r, double toneHz, double toneDb)
{
    return juce::String (static_cast<int> (r.sampleRate)) + " Hz - sine " + juce::String (toneHz) + " Hz @ "
           + juce::String (static_cast<int> (toneDb)) + " dBFS - N " + juce::String (r.fftSize);
}

VhChartModel distortionChart (double sampleRate)
{
    VhChartModel chart;
    chart.xAxis = { .log = true, .min = 20.0, .max = sampleRate * 0.5, .title = "Hz" };
    chart.yAxis = { .log = false, .min = -160.0, .max = 6.0, .title = "dB re fundamental" };
    return chart;
}

VhReportCard::Shape cardShapeFromWord (const juce::String& word)
{
    if (word == "square")
        return VhReportCard::Shape::square;
    if (word == "portrait")
        return VhReportCard::Shape::portrait;
    return VhReportCard::Shape::wide;
}

int writeCardOutput (const VhMeasurementCardContent& content, const juce::String& outputArg, VhReportCard::Shape shape,
                     float scale, bool videoAllowed, juce::String* writtenPng)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (outputArg);
    if (videoAllowed && file.getFileExtension().equalsIgnoreCase (".mp4"))
    {
        const auto base = VhReportCard::baseSize (shape);
        VhVideoSettings settings;
        settings.width = static_cast<int> (static_cast<float> (base.x) * scale);
        settings.height = static_cast<int> (static_cast<float> (base.y) * scale);
        settings.shape = shape;
        const auto error = writeRevealVideo (content, settings, file, nullptr, {});
        if (error.isNotEmpty())
            return benchError (error);
        benchPrint ("video: " + file.getFullPathName() + "\n");
        return 0;
    }
    const auto written = writeMeasurementCardPng (content, shape, file, scale);
    if (written.isEmpty())
        return benchError ("could not write " + outputArg);
    benchPrint ("card: " + written + "\n");
    if (writtenPng != nullptr)
        *writtenPng = written;
    return 0;
}
