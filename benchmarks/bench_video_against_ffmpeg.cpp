// The wide 1920 x 1080 reveal video of a full measurement card (480 frames, written in this
// process) against the ffmpeg program encoding 480 frames of the same size from a still of that
// card, with the same encoder settings (x264 veryfast, High profile, yuv420p, 16 Mbit/s, 60 fps),
// side by side: five runs of each, alternating, and the ratio of their wall times.
// Goal: the video takes at most 1.5 x the still's encoding.
#include "ChildRun.h"
#include "FullMeasurementCard.h"
#include "charts/cards/VhReportCard.h"
#include "charts/cards/VhRevealVideo.h"
#include "uikit/ZuFonts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int videoRuns = 5;
const char* const ffmpegPath = "/usr/bin/ffmpeg";

// Whatever the work returns is dropped, so callers carry results out through captured references.
template <typename Work>
double wallSecondsOf (Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty. Five
// values give index 2, the true middle; an even count would give the upper of the two middle ones.
double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main()
{
    // The still is drawn in main itself, before the first video, so the fonts have to be loaded
    // here.
    ZuFonts::load();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("keldara_bench_video_vs_ffmpeg");
    folder.createDirectory();
    const auto video = folder.getChildFile ("reveal.mp4");
    const auto still = folder.getChildFile ("still.png");
    const auto encoded = folder.getChildFile ("still.mp4");

    const VhVideoSettings settings;
    const auto card = fullCard();
    // Only the copy is set to the end of the reveal for the still; the video gets the card as
    // fullCard made it.
    auto whole = card;
    whole.chart.reveal = 1.0f;
    if (! VhReportCard::writePng (renderMeasurementCard (whole, settings.shape, settings.cardScale()), still))
    {
        std::printf ("could not write the still %s\n", still.getFullPathName().toRawUTF8());
        return 1;
    }
    // "-loop 1" repeats the one picture without end, so "-frames:v" is what stops ffmpeg. Frame
    // count, frame rate and bit rate come from the same settings as the video, which keeps both
    // jobs equal if those change. "-y" lets each run overwrite the file of the run before.
    const std::vector<std::string> ffmpegArgs {
        "-v", "error", "-y", "-loop", "1", "-framerate", std::to_string (settings.framesPerSecond), "-i", still.getFullPathName().toStdString(),
        "-frames:v", std::to_string (settings.totalFrames()), "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high",
        "-pix_fmt", "yuv420p", "-b:v", std::to_string (settings.bitRate()), encoded.getFullPathName().toStdString()
    };

    std::vector<double> ours, theirs, ratios;
    std::printf ("%d frames of %d x %d, %d runs\n", settings.totalFrames(), settings.width, settings.height, videoRuns);
    for (int run = 0; run < videoRuns; ++run)
    {
        juce::String error;
        const auto videoSeconds = wallSecondsOf ([&] { error = writeRevealVideo (card, settings, video, nullptr, {}); });
        bool ffmpegRan = false;
        const auto ffmpegSeconds = wallSecondsOf ([&] { ffmpegRan = runChild (ffmpegPath, ffmpegArgs).ran; });
        // One failure on either side ends the benchmark with exit code 1, since a ratio needs both
        // times.
        if (error.isNotEmpty() || ! ffmpegRan)
        {
            std::printf ("run %d failed: %s\n", run + 1, error.isNotEmpty() ? error.toRawUTF8() : "ffmpeg did not encode the still");
            folder.deleteRecursively();
            return 1;
        }
        ours.push_back (videoSeconds);
        theirs.push_back (ffmpegSeconds);
        // Each ratio pairs two neighbouring runs, so a slow spell of the machine that covers both
        // largely cancels out.
        ratios.push_back (videoSeconds / ffmpegSeconds);
        std::printf ("run %d: reveal video %.2f s, ffmpeg from a still %.2f s, ratio %.2f\n", run + 1, videoSeconds, ffmpegSeconds,
                     ratios.back());
    }
    folder.deleteRecursively();

    // The -1.0 stays in place, and is printed, where the system gives no load average.
    double load[3] = { -1.0, -1.0, -1.0 };
    getloadavg (load, 3);
    std::printf ("reveal video: min %.2f s, median %.2f s\n", *std::min_element (ours.begin(), ours.end()), medianOf (ours));
    std::printf ("ffmpeg from a still: min %.2f s, median %.2f s\n", *std::min_element (theirs.begin(), theirs.end()), medianOf (theirs));
    // This is the median of the paired ratios, not the ratio of the two medians. Ratios of 1.2,
    // 2.0, 1.4, 1.3 and 1.6 give 1.4, which meets the goal although two runs were above 1.5.
    const auto medianRatio = medianOf (ratios);
    std::printf ("ratio: min %.2f, median %.2f (goal at most 1.5)%s; load average %.2f\n", *std::min_element (ratios.begin(), ratios.end()),
                 medianRatio, medianRatio <= 1.5 ? "" : "  (!)", load[0]);
    // The median alone decides the exit code; the minimum is just shown.
    return medianRatio <= 1.5 ? 0 : 1;
}
