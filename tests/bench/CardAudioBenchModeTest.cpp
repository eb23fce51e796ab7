// "--bench-card-audio" as a user runs it, on a sox-made file through our effect (a wire by
// default), and its numbers on hand-filled renders.
#include "bench/VhCardPieces.h"
#include "signal/VhMaterialResult.h"
#include "support/AppProcess.h"
#include "support/CardPictures.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>

namespace
{
// Checks the audio card from two sides: the first test runs the app as a child and compares exit
// code, printed lines and picture size, the second calls the metric function directly and compares
// its texts. The child runs go through one helper that puts the mode flag in front and splits the
// output into lines. They share one temporary folder, whose WAV must exist before the first run.
struct CardAudioRun
{
    int exitCode = -1;
    juce::StringArray lines;
};

// Takes the arguments by value because the mode flag is inserted at their front; callers pass only
// what follows it. A child that did not exit normally is reported with EXPECT, since ASSERT cannot
// be used in a function that returns a value.
CardAudioRun audioCardRun (std::vector<std::string> args)
{
    args.insert (args.begin(), "--bench-card-audio");
    const auto r = appprocess::run (args, 120000, { "DISPLAY=" });
    EXPECT_TRUE (r.ending.exited) << r.output;
    return { r.ending.exitCode, reportlines::split (r.output) };
}

// Compared as one whole line, so a changed option or range in the app's usage text has to be
// changed here too.
const juce::String cardAudioUsage = "usage: KELDARA --bench-card-audio <path> <out.png> --file <audio.wav> [--sr 8000..768000 Hz] "
    "[--bpm 20..400 BPM] [--seconds 1..3600 s] [--view split|overlay|delta|tone] [--scale 0.5..4] "
    "[--shape wide|square|portrait] [--param name=0..1]...";

// Joins a metric into one text so that a single comparison covers label, value, detail and grade.
// An empty detail also drops its space: "PLR 10.0 -> 9.0 dB g0", but "PEAK 0.3 dBTP over g3".
juce::String shown (const VhMetric& m)
{
    return m.label + " " + m.value + (m.detail.isEmpty() ? "" : " " + m.detail) + " g" + juce::String (m.grade);
}
} // namespace

TEST (CardAudioBenchMode, WritesThePngAndRefusesOtherNamesAndUnreadableAudio)
{
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    folder.createDirectory();
    const auto wav = folder.getChildFile ("tone.wav").getFullPathName();
    // Two seconds of a stereo 440 Hz sine; without it the later runs would fail for the wrong
    // reason, so the test stops here.
    ASSERT_TRUE (testsupport::toolOutput ({ "sox", "-n", "-r", "48000", "-c", "2", "-b", "24", wav, "synth", "2", "sine", "440", "vol", "0.3" }));
    const auto out = folder.getChildFile ("card.png").getFullPathName().toStdString();

    auto r = audioCardRun ({ testplugins::oursPath ("KeldaraTestEffect"), out, "--file", wav.toStdString(), "--scale", "1" });
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.lines, juce::StringArray ("card: " + juce::String (out)));
    EXPECT_EQ (cardpictures::pngSize (juce::File (out)), juce::Point<int> (960, 540));

    // This card has no video: an .mp4 name is refused rather than given a PNG.
    const auto video = folder.getChildFile ("card.mp4").getFullPathName();
    // Each refusal must print exactly this one line and exit with 1.
    struct Refusal { std::vector<std::string> args; juce::String line; };
    const Refusal refusals[] = {
        { { testplugins::oursPath ("KeldaraTestEffect"), video.toStdString(), "--file", wav.toStdString() },
          "error: the output needs a name ending in .png (got " + video.quoted() + ")" },
        { { testplugins::oursPath ("KeldaraTestEffect"), out, "--file", folder.getFullPathName().toStdString() },
          "error: could not read " + folder.getFileName() + ": it is a folder" },
        { { testplugins::oursPath ("KeldaraTestEffect"), out, "--file", "/no/such.wav" }, "error: could not read such.wav: there is no such file" },
    };
    for (const auto& c : refusals)
    {
        r = audioCardRun (c.args);
        EXPECT_EQ (r.exitCode, 1);
        EXPECT_EQ (r.lines, juce::StringArray (c.line));
    }
    EXPECT_FALSE (juce::File (video).exists());

    const std::vector<std::vector<std::string>> usageCases {
        { testplugins::oursPath ("KeldaraTestEffect"), out },                         // no file
        { testplugins::oursPath ("KeldaraTestEffect"), "--file", wav.toStdString() }, // "--file" read as the output: no audio file
        {},
    };
    // The three cases have 2, 3 and 0 arguments, so the size in the failure text tells which one
    // broke.
    for (const auto& args : usageCases)
    {
        r = audioCardRun (args);
        EXPECT_EQ (r.exitCode, 1);
        EXPECT_EQ (r.lines, juce::StringArray (cardAudioUsage)) << args.size();
    }
    // The folder still holds the WAV and the card, so it has to be removed with its contents.
    folder.deleteRecursively();
}

TEST (CardAudioBenchMode, NumbersOfHandFilledRenders)
{
    // Equal loudness on both sides gives a change of 0.0, which is worded as LOUDER, and -14.04
    // shows the rounding to one decimal.
    VhMaterialResult r;
    r.dryLufs = -14.04;
    r.wetLufs = -14.04;
    r.dryLra = 5.0;
    r.wetLra = 4.0;
    r.dryPlrDb = 10.0;
    r.wetPlrDb = 9.0;
    r.wetTruePeakDb = -1.0;
    r.residualDb = -40.0;
    r.toneTiltDb = 0.0;
    juce::StringArray lines;
    for (const auto& m : ownAudioMetrics (r))
        lines.add (shown (m));
    // The order counts as well: the checks below pick metrics by index 1, 4 and 6.
    EXPECT_EQ (lines, juce::StringArray ({ "LUFS -14.0 -> -14.0 g0", "LOUDER 0.0 LU g0", "RANGE 5.0 -> 4.0 LU g0", "PLR 10.0 -> 9.0 dB g0",
                                           "PEAK -1.0 dBTP g0", "CHANGE -40.0 dB g0", "TILT +0.0 dB g0" }));

    // From -14.04 to -16.0 is a change of -1.96 LU: the sign becomes the word QUIETER and the
    // amount rounds to 2.0. The peak moves from -1.0 to 0.3 dBTP, above full scale, and so gains
    // "over" and grade 3.
    r.wetLufs = -16.0;
    r.wetTruePeakDb = 0.3;
    r.toneTiltDb = -0.04;
    const auto metrics = ownAudioMetrics (r);
    EXPECT_EQ (shown (metrics[1]), "QUIETER 2.0 LU g0");
    EXPECT_EQ (shown (metrics[4]), "PEAK 0.3 dBTP over g3");
    EXPECT_EQ (shown (metrics[6]), "TILT +0.0 dB g0") << "a tilt that rounds to zero has no minus";
}
