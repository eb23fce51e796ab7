// The wide 1920 x 1080 reveal video of a full measurement card: a 2048-point spectrum for each of
// two slots with their harmonic markers, two verdict lines and two lines of five numbers. Goal:
// the 8 s video is written in at most 2 x real time (16 s) on an idle machine. Also prints how long
// drawing its cards takes on one thread; the video draws them on several while it encodes.
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "FullMeasurementCard.h"
#include "charts/cards/VhRevealVideo.h"
#include "uikit/ZuFonts.h"

#include <cstdio>

namespace
{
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

/** Only the cards the video draws, as it draws them: one per reveal step, the held card once. */
void cardsOnly (benchmark::State& state)
{
    ZuFonts::load();
    auto card = fullCard();
    const VhVideoSettings settings;
    for (auto _ : state)
    {
        const VhRevealCards cards (card, settings.shape, settings.cardScale());
        for (int k = 0; k <= settings.revealFrames(); ++k)
        {
            card.chart.reveal = revealAt (k, settings.revealFrames());
            benchmark::DoNotOptimize (cards.render (card));
        }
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
        std::printf ("video %.1f s for 8 s (%.2f x real time, goal at most 2); its cards alone on one thread: %.1f s\n", video,
                     video / 8.0, cards);
        return video <= 16.0 ? 0 : 1;
    }
    return 1;
}
