// The wide 1920 x 1080 reveal video of a full measurement card: a 2048-point spectrum for each of
// two slots with their harmonic markers, two verdict lines and two lines of five numbers. Goal:
// the 8 s video is written in at most 2 x real time (16 s) on an idle machine. Also prints how the
// time splits between drawing the cards and encoding them.
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "charts/cards/VhRevealVideo.h"
#include "uikit/ZuFonts.h"
#include "uikit/VhSlotLooks.h"

#include <cmath>
#include <cstdio>

namespace
{
VhMeasurementCardContent fullCard()
{
    VhMeasurementCardContent card;
    card.chart.xAxis = { .log = true, .min = 20.0, .max = 24000.0, .title = "Hz" };
    card.chart.yAxis = { .log = false, .min = -160.0, .max = 6.0, .title = "dB re fundamental" };
    for (int slot = 0; slot < 2; ++slot)
    {
        VhChartTrace trace;
        trace.label = juce::String (slot == 0 ? "A" : "B") + "  Plug-in " + juce::String (slot);
        trace.colour = slotColour (slot).getARGB();
        trace.lineWidth = 1.6f;
        trace.fillUnder = slot == 0;
        for (int i = 0; i < 2048; ++i)
        {
            const auto f = 20.0 * std::pow (1200.0, i / 2047.0);
            const auto harmonic = std::abs (std::remainder (f, 1000.0)) < 15.0;
            trace.points.emplace_back (f, harmonic ? -40.0 - 10.0 * slot - f / 1000.0 : -130.0 + 10.0 * std::sin (i * 0.37 + slot));
        }
        card.chart.traces.push_back (std::move (trace));
        for (int n = 2; n <= 10; ++n)
            card.chart.markers.push_back ({ .x = 1000.0 * n, .y = -40.0 - 10.0 * slot - n, .label = slot == 0 ? "H" + juce::String (n) : juce::String(),
                                            .colour = slotColour (slot).getARGB() });
    }
    card.chart.traces[0].fillTo = 1;
    for (int slot = 0; slot < 2; ++slot)
    {
        VhMetricGroup group { .slot = slot, .name = "Plug-in", .metrics = {}, .error = {} };
        for (const auto* label : { "THD", "ALIAS", "TP", "LAT", "CPU" })
            group.metrics.emplace_back (label, "-12.3 dB", slot + 1, juce::String());
        card.metricGroups.push_back (group);
        card.verdicts.push_back ({ slot, gradedVerdict (slot + 1, "Adds gentle warmth", "THD 0.1 %; H2 leads") });
    }
    card.header = { "DISTORTION", "Plug-in 0  vs  Plug-in 1", "48000 Hz - sine 1000 Hz @ -6 dBFS - N 65536", "2026-01-01" };
    return card;
}

const juce::File& videoFile()
{
    static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("keldara_bench_reveal.mp4");
    return file;
}

void wideVideo (benchmark::State& state)
{
    ZuFonts::load();
    const auto card = fullCard();
    for (auto _ : state)
    {
        const auto error = writeRevealVideo (card, {}, videoFile(), nullptr, {});
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
    }
    videoFile().deleteFile();
}

/** Only the cards the video draws: one per reveal step, the held card once. */
void cardsOnly (benchmark::State& state)
{
    ZuFonts::load();
    auto card = fullCard();
    const VhVideoSettings settings;
    for (auto _ : state)
        for (int k = 0; k <= settings.revealFrames(); ++k)
        {
            card.chart.reveal = revealAt (k, settings.revealFrames());
            benchmark::DoNotOptimize (renderMeasurementCard (card, settings.shape, settings.cardScale()));
        }
}
} // namespace

BENCHMARK (wideVideo)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (cardsOnly)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    const auto video = reporter.timeOf ("wideVideo/iterations:1/real_time").real;
    const auto cards = reporter.timeOf ("cardsOnly/iterations:1/real_time").real;
    if (video > 0.0 && cards > 0.0)
    {
        std::printf ("video %.1f s for 8 s (%.2f x real time, goal at most 2): cards %.0f %%, encoding %.0f %%\n", video, video / 8.0,
                     100.0 * cards / video, 100.0 * (video - cards) / video);
        return video <= 16.0 ? 0 : 1;
    }
    return 1;
}
