#pragma once

#include <juce_core/juce_core.h>

#include <limits>

namespace testsupport
{
/** The loudness range that ffmpeg's ebur128 filter (an independent meter, which takes the 3 s
    short-term loudness ten times a second) reads from an audio file; NaN when ffmpeg failed. */
inline double ffmpegLoudnessRange (const juce::File& file)
{
    constexpr double failed = std::numeric_limits<double>::quiet_NaN();
    juce::ChildProcess ffmpeg;
    if (! ffmpeg.start ({ "ffmpeg", "-nostats", "-hide_banner", "-i", file.getFullPathName(), "-af",
                          "ebur128=framelog=verbose", "-f", "null", "-" },
                        juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
        return failed;
    const auto log = ffmpeg.readAllProcessOutput();
    if (! ffmpeg.waitForProcessToFinish (60000) || ffmpeg.getExitCode() != 0)
        return failed;
    // The summary's "LRA:  12.3 LU" line.
    const auto value = log.fromLastOccurrenceOf ("LRA:", false, false).upToFirstOccurrenceOf ("LU", false, false).trim();
    return value.isNotEmpty() && value.containsOnly (".0123456789") ? value.getDoubleValue() : failed;
}
} // namespace testsupport
