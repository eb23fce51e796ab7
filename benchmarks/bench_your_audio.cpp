// The user's own file as the user meets it: "--bench-audio" on the wire effect, a fresh process
// each run, beside ffmpeg's loudness meter ("ebur128=peak=true": loudness, range and true peak)
// on the same stereo 48 kHz file of 30 s and of 120 s. The two run in turns, so that both meet
// the same machine, and each round's ratio of their CPU times is kept. The program meters two
// signals (the dry file and the render) where ffmpeg meters one. Goal: the program's CPU at most
// 2.2 times ffmpeg's at both lengths, and its peak resident memory at most 100 MB at 120 s. Both
// programs' peak resident memory is shown, least and median of the rounds: the program's should
// not grow with the file's length.
#include "ChildRun.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr const char* ffmpegPath = "/usr/bin/ffmpeg";

/** Programme-like stereo material from sox: pink noise under a slow swell, 16-bit at 48 kHz. */
bool makeMaterial (const juce::File& file, int seconds)
{
    juce::ChildProcess sox;
    const juce::StringArray command { "sox", "-R", "-n", "-r", "48000", "-c", "2", "-b", "16", file.getFullPathName(),
                                      "synth", juce::String (seconds), "pinknoise", "tremolo", "0.3", "60", "vol", "0.5" };
    return sox.start (command) && sox.waitForProcessToFinish (120000) && sox.getExitCode() == 0;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

double leastOf (const std::vector<double>& values)
{
    return *std::min_element (values.begin(), values.end());
}
} // namespace

int main()
{
    if (! juce::File (ffmpegPath).existsAsFile())
    {
        std::printf ("ffmpeg is not installed: nothing to compare with\n");
        return 0;
    }
    const auto folder = juce::File::createTempFile ("bench-your-audio");
    folder.createDirectory();
    const auto plugin = std::string (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3";
    constexpr int rounds = 5;

    std::printf ("--bench-audio on the wire effect against ffmpeg's ebur128 (peak=true), fresh processes, %d rounds\n\n",
                 rounds);
    std::printf ("%6s %12s %12s %10s %10s %11s %9s %9s %10s %10s\n", "file", "CPU s min", "ffmpeg min", "ratio min",
                 "ratio med", "goal", "MB min", "MB med", "ffmpeg MB", "ffmpeg med");
    int status = 0;
    for (const int seconds : { 30, 120 })
    {
        const auto file = folder.getChildFile ("programme" + juce::String (seconds) + ".wav");
        if (! makeMaterial (file, seconds))
        {
            std::printf ("%5ds  sox could not make the file\n", seconds);
            status = 1;
            continue;
        }
        const auto path = file.getFullPathName().toStdString();
        std::vector<double> ours, theirs, ratios, megabytes, theirMegabytes;
        for (int r = 0; r < rounds; ++r)
        {
            const auto program = runChild (KELDARA_APP_PATH, { "--bench-audio", plugin, "--file", path, "--seconds",
                                                               std::to_string (seconds) });
            const auto meter = runChild (ffmpegPath, { "-nostdin", "-nostats", "-i", path, "-af", "ebur128=peak=true",
                                                       "-f", "null", "-" });
            if (! program.ran || ! meter.ran)
            {
                std::printf ("%5ds  a run did not end with exit code 0\n", seconds);
                status = 1;
                break;
            }
            ours.push_back (program.cpuSeconds);
            theirs.push_back (meter.cpuSeconds);
            ratios.push_back (program.cpuSeconds / std::max (meter.cpuSeconds, 1e-3));
            megabytes.push_back (program.peakMb);
            theirMegabytes.push_back (meter.peakMb);
        }
        if (ratios.size() != (size_t) rounds)
            continue;
        const bool met = medianOf (ratios) <= 2.2 && (seconds < 120 || medianOf (megabytes) <= 100.0);
        std::printf ("%5ds %12.2f %12.2f %10.2f %10.2f %11s %9.1f %9.1f %10.1f %10.1f%s\n", seconds, leastOf (ours),
                     leastOf (theirs), leastOf (ratios), medianOf (ratios), seconds < 120 ? "2.2x" : "2.2x 100MB",
                     leastOf (megabytes), medianOf (megabytes), leastOf (theirMegabytes), medianOf (theirMegabytes),
                     met ? "" : "  MISSED");
    }
    folder.deleteRecursively();
    return status;
}
