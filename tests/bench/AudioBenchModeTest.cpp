// "--bench-audio" run as the program would be: the user's file or a generated input through a
// plug-in, and the report read back line by line.
#include "bench/VhAudioBenchReport.h"
#include "support/AppProcess.h"
#include "support/AudioFiles.h"
#include "support/ReportLines.h"
#include "support/SingerVoice.h"
#include "support/TestPlugins.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Refusals are compared with this text byte for byte, final newline included, so a changed option
// or range in the program's usage has to be changed here too.
const std::string audioUsage = "usage: KELDARA --bench-audio <path> (--file <audio.wav> | --noise [pink|white] | --resonance) "
    "[--sr 8000..768000 Hz] [--bpm 20..400 BPM] [--seconds 1..3600 s] [--pitch] [--key auto|<key>] "
    "[--trace out.csv] [--live 0..3600 s] [--param name=0..1]...\n";
// Three minutes, handed to the process runner for runs that may render audio; the refusal cases
// pass their own 60000 ms.
constexpr int renderLimitMs = 180000;

// Our effect's Mode is a choice of 23 (Wire, Gain, ...); its Gain spans -120..24 dB.
std::string gainModeParam()
{
    // A choice of 23 has 22 steps from 0 to 1, so entry 1 (Gain) lies at 1/22. The text reads
    // 0.045455, which times 22 is 1.00001 and still rounds to entry 1.
    return "Mode=" + std::to_string (1.0 / 22.0);
}

std::string gainParam (double db)
{
    // Maps -120..24 dB onto 0..1 over a span of 144 dB: 6.02 dB gives 126.02 / 144 = 0.875139, and
    // -6.02 dB gives 113.98 / 144 = 0.791528. Six decimals are off by at most 0.0000005, or
    // 0.00007 dB, far below the tolerances used here.
    return "Gain=" + std::to_string ((db + 120.0) / 144.0);
}

// Puts the plug-in directly after the mode word and the options behind it in the order given. The
// caller checks the ending and the output.
appprocess::Result benchAudio (const std::string& plugin, const std::vector<std::string>& options)
{
    std::vector<std::string> args { "--bench-audio", plugin };
    args.insert (args.end(), options.begin(), options.end());
    return appprocess::run (args, renderLimitMs);
}

/** The two numbers of an "in -> out" line, after its 12-character label. */
std::pair<double, double> inAndOut (const juce::StringArray& lines, const juce::String& label)
{
    // A missing line comes back as empty text. The check below records a failure but does not
    // stop, and both numbers then read as 0, so the missing label is the message to look at first.
    const auto line = reportlines::startingWith (lines, label);
    EXPECT_TRUE (line.contains (" -> ")) << label << " missing";
    // The 12 characters cover the label and its padding, so every label passed in must belong to a
    // line with that column. The number is read from the start of each half, and a unit after it
    // is ignored.
    const auto values = line.substring (12);
    return { values.upToFirstOccurrenceOf (" -> ", false, false).getDoubleValue(),
             values.fromFirstOccurrenceOf (" -> ", false, false).getDoubleValue() };
}

/** The singer (C, E, G and C held with vibrato, glides between), mono 24-bit WAV at 48 kHz. */
juce::File writeSinger (const audiofiles::TempFolder& folder, double seconds)
{
    const auto file = folder.file ("singer.wav");
    const auto samples = singer::singerVoice (48000.0, seconds);
    juce::WavAudioFormat format;
    // The writer owns the stream and completes the WAV header when it is destroyed. That happens
    // on return, so the file is finished before a test hands its path to the program.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
    // An empty File stands for failure, here and when the samples cannot be written.
    // existsAsFile() is false for it, which is what callers can assert on.
    if (writer == nullptr)
        return {};
    // One pointer for the one channel the writer was created with; the count passed to the write
    // call has to match both.
    const float* channels[] { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size()) ? file : juce::File();
}
} // namespace

TEST (AudioBench, UsageAndRefusals)
{
    const audiofiles::TempFolder folder;
    const auto effect = testplugins::oursPath ("KeldaraTestEffect");
    const auto folderPath = folder.folder.getFullPathName().toStdString();
    // The output is the program's complete text, so an additional line fails a case just as a
    // wrong one does.
    struct Case { std::vector<std::string> args; std::string output; };
    // A missing or misplaced argument prints the usage, while a recognised option with a bad value
    // gets its own sentence. An unreadable audio file is named without its folder, but a missing
    // plug-in with its full path. "NATIVE:" is recognised in capitals although the message spells
    // it in small letters.
    const Case cases[] = {
        { { "--bench-audio" }, audioUsage },
        { { "--bench-audio", effect }, audioUsage },
        { { "--bench-audio", effect, "--file", "/no/such.wav" }, "error: could not read such.wav: there is no such file\n" },
        { { "--bench-audio", effect, "--file", folderPath },
          "error: could not read " + folder.folder.getFileName().toStdString() + ": it is a folder\n" },
        { { "--bench-audio", effect, "--file" }, audioUsage },
        { { "--bench-audio", "--noise" }, audioUsage },
        { { "--bench-audio", "NATIVE:thing", "--noise" }, "error: native: sources are not available in this build\n" },
        { { "--bench-audio", "/no/such.vst3", "--resonance" }, "error: File not found: /no/such.vst3\n" },
        { { "--bench-audio", effect, "--noise", "pink", "--sr", "1000" },
          "error: --sr needs a sample rate between 8000 and 768000 Hz (got 1000)\n" },
        { { "--bench-audio", effect, "--resonance", "--sr" },
          "error: --sr needs a sample rate between 8000 and 768000 Hz (got nothing)\n" },
    };
    for (const auto& c : cases)
    {
        // The ending is checked before the code, because an exit code of 1 says something only if
        // the process ended by itself. The last argument labels the failing case.
        const auto r = appprocess::run (c.args, 60000);
        EXPECT_TRUE (r.ending.exited);
        EXPECT_EQ (r.ending.exitCode, 1) << c.args.back();
        EXPECT_EQ (r.output, c.output) << c.args.back();
    }

    // An instrument is a valid answer rather than an error: the exit code is 0 and a verdict is
    // printed. This short report pads its labels to 10 characters, not to the 12 that inAndOut()
    // relies on.
    const auto instrument = appprocess::run ({ "--bench-audio", testplugins::oursPath ("KeldaraTestInstrument"), "--noise" }, 60000);
    EXPECT_EQ (instrument.ending.exitCode, 0);
    EXPECT_EQ (instrument.output, "plugin:   KeldaraTestInstrument (VST3)\n"
                                  "verdict:  not measured - an instrument has no audio input; --bench-software and "
                                  "--bench-checkup cover it\n");
}

TEST (AudioBench, AGainOfSixDecibelsMovesLoudnessAndPeakAlone)
{
    // Pink noise at -20 dB made by sox, through a plain gain of +6.02 dB (x2): loudness and true
    // peak rise by exactly 6.02 dB, while every ratio of the material (PLR, crest, range) is kept.
    const audiofiles::TempFolder folder;
    // The factor 0.1 is -20 dB; doubled it is 0.2, about -14 dB. That leaves room below full
    // scale, which is why the true peak line is expected to carry no OVER mark further down.
    const auto pink = audiofiles::makeSoxFile (folder, "pink.wav", 48000, 2, "20", { "pinknoise" }, 0.1);
    ASSERT_TRUE (pink.existsAsFile());
    // Mode has to be set as well as Gain: without parameters the effect is the plain wire that
    // other tests here rely on.
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--file", pink.getFullPathName().toStdString(), "--param",
                                                             gainModeParam(), "--param", gainParam (6.02) });
    // Stops at a failed run, since the output would then be an error text and each check below
    // would fail without telling why.
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);

    EXPECT_EQ (reportlines::startingWith (lines, "plugin:"), "plugin:     KeldaraTestEffect");
    EXPECT_EQ (reportlines::startingWith (lines, "your audio:"),
               "your audio: pink.wav  20.00 s @ 48000 Hz, stereo, transport 120 BPM");
    // Only the start of the line is fixed. The correlation peak that follows is a measured value
    // and is left open.
    EXPECT_TRUE (reportlines::startingWith (lines, "latency:")
                     .startsWith ("latency:    reported 0, measured 0.00 smp   (aligned by correlation, peak "))
        << r.output;
    // Once the loudness is matched, a plain gain leaves nothing above the float signal's rounding.
    EXPECT_EQ (reportlines::startingWith (lines, "change:"),
               "change:     below the measurement floor (< -140 dB) (loudness-matched residual)") << r.output;

    // The difference is compared and not the levels, so the test does not depend on how loud the
    // generated noise turned out to be.
    const auto [lufsIn, lufsOut] = inAndOut (lines, "LUFS:");
    EXPECT_NEAR (lufsOut - lufsIn, 6.02, 0.05);
    const auto [peakIn, peakOut] = inAndOut (lines, "true peak:");
    EXPECT_NEAR (peakOut - peakIn, 6.02, 0.05);
    EXPECT_FALSE (reportlines::startingWith (lines, "true peak:").contains ("OVER"));
    // PLR is peak minus loudness and crest is peak minus RMS level. Both terms rise by 6.02 dB, so
    // the difference stays where it was, and the output value is compared directly with the input
    // value.
    for (const auto* label : { "PLR:", "crest:", "LRA:" })
    {
        const auto [in, out] = inAndOut (lines, label);
        EXPECT_NEAR (out, in, 0.05) << label;
    }
    // The label and its padding are 12 characters, so a longer line has some verdict text after
    // it. The wording is left open, and a missing line has length 0 and fails.
    EXPECT_TRUE (reportlines::startingWith (lines, "verdict:    ").length() > 12);
    EXPECT_EQ (reportlines::startingWith (lines, "resonances:"), "") << "only the resonance test has a scorecard";
    EXPECT_EQ (reportlines::startingWith (lines, "pitch"), "") << "the pitch is read only when asked for";
    EXPECT_EQ (reportlines::startingWith (lines, "measured:"), "") << "a 20 s file is read whole";
}

TEST (AudioBench, AFileReadOnlyInPartSaysHowMuchWasMeasured)
{
    const audiofiles::TempFolder folder;
    const auto pink = audiofiles::makeSoxFile (folder, "pink.wav", 48000, 2, "3", { "pinknoise" }, 0.1);
    ASSERT_TRUE (pink.existsAsFile());
    // Half of the 3 s file is asked for. The audio line then gives the length that was measured,
    // 1.50 s, and a separate line sets it against the length of the file.
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"),
                               { "--file", pink.getFullPathName().toStdString(), "--seconds", "1.5" });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);
    EXPECT_EQ (reportlines::startingWith (lines, "your audio:"),
               "your audio: pink.wav  1.50 s @ 48000 Hz, stereo, transport 120 BPM");
    EXPECT_EQ (reportlines::startingWith (lines, "measured:"), "measured:   the first 1.50 s of 3.00 s");
}

TEST (AudioBench, LoudnessRangeNeedsTwoOfItsThreeSecondWindows)
{
    // The range is read over 3 s windows stepped by 1 s: 4 s hold two, 3.9 s only one. Steady
    // white noise through a wire keeps its range (under 1 LU) in and out.
    const auto effect = testplugins::oursPath ("KeldaraTestEffect");
    // The seconds stay text because they are passed on the command line exactly as written.
    struct Case { const char* seconds; bool measured; };
    for (const auto& c : { Case { "3.9", false }, Case { "4", true } })
    {
        // At 3.9 s the window starting at 0 s fits, but the one starting at 1 s would end at 4 s,
        // past the end. At 4 s it just fits.
        const auto r = benchAudio (effect, { "--noise", "white", "--seconds", c.seconds });
        ASSERT_EQ (r.ending.exitCode, 0) << r.output;
        const auto lines = reportlines::split (r.output);
        // The line without a reading has no " -> " in it, so it is compared whole and must not
        // reach inAndOut().
        if (! c.measured)
        {
            EXPECT_EQ (reportlines::startingWith (lines, "LRA:"), "LRA:        not measured (shorter than 4 s)") << c.seconds;
            continue;
        }
        const auto [in, out] = inAndOut (lines, "LRA:");
        EXPECT_NEAR (out, in, 0.05) << c.seconds;
        EXPECT_LT (in, 1.0) << c.seconds;
        EXPECT_TRUE (reportlines::startingWith (lines, "LRA:").endsWith (" LU")) << c.seconds;
    }
}

TEST (AudioBench, TheLiveAnalyserReadsAPlainGainAsTheSameCutEverywhere)
{
    // A gain of -6.02 dB (x0.5) cuts every band of the live spectrum by the same 6.02 dB.
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--noise", "pink", "--live", "3", "--param",
                                                             gainModeParam(), "--param", gainParam (-6.02) });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);
    const auto line = reportlines::startingWith (lines, "live cut");
    // Both ends are asserted because the splitting below depends on them: the bands follow the
    // first double space, and the closing " dB" is cut off before the last band is read.
    ASSERT_TRUE (line.startsWith ("live cut after 3 s:") && line.endsWith (" dB")) << r.output;
    EXPECT_EQ (reportlines::startingWith (lines, "LUFS:"), "") << "the live run replaces the render";

    // "  <frequency> <cut>" per band, the last one followed by " dB".
    juce::StringArray cuts;
    // Two spaces separate the bands and one space stands inside them. From "live cut after 3 s:
    // 100 Hz -6.0  350 Hz -6.0 dB" the first round takes "100 Hz -6.0" and the second "350 Hz
    // -6.0"; no double space is left then and the loop ends.
    for (auto rest = line.upToLastOccurrenceOf (" dB", false, false); rest.contains ("  ");)
    {
        rest = rest.fromFirstOccurrenceOf ("  ", false, false);
        cuts.add (rest.upToFirstOccurrenceOf ("  ", false, false));
    }
    const char* bands[] = { "100 Hz", "350 Hz", "1 kHz", "1.25 kHz", "2.5 kHz", "6.3 kHz", "12 kHz" };
    // Seven bands are required before they are compared by position, so a line split wrongly is
    // shown whole instead of as a row of mismatches.
    ASSERT_EQ (cuts.size(), 7) << line;
    for (int band = 0; band < 7; ++band)
    {
        // A band's name has a space of its own, so the split is at the last one: "1.25 kHz -6.02"
        // gives "1.25 kHz" and "-6.02".
        EXPECT_EQ (cuts[band].upToLastOccurrenceOf (" ", false, false), bands[band]) << line;
        EXPECT_NEAR (cuts[band].fromLastOccurrenceOf (" ", false, false).getDoubleValue(), -6.02, 0.2) << line;
    }

    // Too short for the analyser's first frame (it runs in real time): nothing to report.
    const auto tooShort = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--noise", "pink", "--live", "0.001" });
    // A run without a frame fails with this single line and prints no report around it.
    EXPECT_EQ (tooShort.ending.exitCode, 1);
    EXPECT_EQ (tooShort.output, "live: no frame yet\n");
}

TEST (AudioBench, TheResonanceTestThroughAWireChangesNothing)
{
    // No parameters are given, so the effect stays a wire.
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--resonance" });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);
    // The lines below are picked by position, with the eight scorecard lines at 11 to 18, the last
    // of the 19. A line added to the report moves them, and this check shows that first.
    ASSERT_EQ (lines.size(), 19) << r.output;
    EXPECT_TRUE (lines[1].startsWith ("your audio: KELDARA resonances  ")) << r.output;

    // A wire passes every part of the test untouched, so it never cuts anything by 3 dB.
    const juce::StringArray labels { "resonances: ", "the rest:   ", "precision:  ", "reacts in:  ",
                                     "holds:      +-", "moving:     ", "plain noise:", "lone note:  " };
    for (int i = 0; i < labels.size(); ++i)
    {
        const auto& line = lines[11 + i];
        ASSERT_TRUE (line.startsWith (labels[i])) << line;
        // Entry 3, "reacts in:", holds a sentence instead of a number when nothing was cut, so it
        // is checked as text after the loop.
        if (i != 3)
        {
            // The number starts right behind the label. That is why the label of "holds:" takes in
            // the "+-" as well.
            EXPECT_NEAR (line.substring (labels[i].length()).getDoubleValue(), 0.0, 0.1) << line;
        }
    }
    // The cut is also listed for each of the three resonances. Their frequencies and order are
    // fixed here, their values are not.
    EXPECT_TRUE (lines[11].contains ("   (350 Hz ") && lines[11].contains (" dB, 2.5 kHz ")
                 && lines[11].contains (" dB, 6.3 kHz ") && lines[11].endsWith (" dB)"))
        << lines[11];
    EXPECT_TRUE (lines[14].startsWith ("reacts in:  never cut it 3 dB   (late ring settles at ")) << lines[14];
}

TEST (AudioBench, ThePitchBlockNamesTheSingersKeyAndTracesBothVoices)
{
    const audiofiles::TempFolder folder;
    // Two phrases are sung, so the file's length follows the phrase length of the test voice and
    // is not written as a number.
    const auto singerFile = writeSinger (folder, 2.0 * singer::phraseSeconds());
    ASSERT_TRUE (singerFile.existsAsFile());
    const auto trace = folder.file ("pitch.csv");
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--file", singerFile.getFullPathName().toStdString(), "--pitch",
                                                             "--trace", trace.getFullPathName().toStdString() });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);
    EXPECT_EQ (reportlines::startingWith (lines, "pitch key:"), "pitch key:  C Major (read from the singer)");
    // Through a wire the plug-in sings what the singer sang: no wrong notes, no new clicks.
    const auto pitch = reportlines::startingWith (lines, "pitch:");
    // Only the readings that a wire fixes exactly are compared; the other numbers on the line are
    // left open.
    EXPECT_TRUE (pitch.contains (", wrong note 0.00 %, flicker 0.00 /s,") && pitch.contains (", new clicks 0  ["))
        << pitch;
    EXPECT_EQ (lines[lines.size() - 1], "trace:      " + trace.getFullPathName());

    const auto text = trace.loadFileAsString();
    // The header fixes the column order that the rows are read by below: time, singer, plug-in.
    ASSERT_TRUE (text.startsWith ("seconds,singer,plugin\r\n")) << text.substring (0, 80);
    // Once the CRLF pairs are taken out, a CR or LF still in the text must have stood alone.
    EXPECT_TRUE (text.endsWith ("\r\n") && ! text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "CRLF line ends only";
    // The text is trimmed first so that the last line break does not count as a row. Splitting at
    // LF leaves a CR on the rows, which is trimmed as each one is read.
    const auto rows = juce::StringArray::fromTokens (text.trimEnd(), "\n", "");
    ASSERT_GT (rows.size(), 1000);
    std::vector<double> errors;
    // Row 0 is the header.
    for (int i = 1; i < rows.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (rows[i].trimEnd(), ",", "");
        ASSERT_EQ (fields.size(), 3) << rows[i];
        // The two columns are compared as text, so they have to match to the last printed digit,
        // and a gap in one has to be a gap in the other.
        EXPECT_EQ (fields[1], fields[2]) << "a wire's output reads as its input, row " << i;
        // A field is empty where no pitch was read. Such a row still has its three fields but
        // gives no error value; counting it as 0 would distort the median.
        if (fields[1].isNotEmpty())
            errors.push_back (std::abs (fields[1].getDoubleValue() - singer::singerCentsAt (fields[0].getDoubleValue())));
    }
    // More than half of the rows must carry a pitch. With over 1000 rows that is also at least 500
    // errors, so the median below never indexes an empty list.
    ASSERT_GT (errors.size(), rows.size() / 2);
    // Puts the median in its place without sorting everything. The median is used because a few
    // badly read rows, for example in a glide, barely move it, whereas they would pull an average.
    // The index here and in the check must be the same.
    std::nth_element (errors.begin(), errors.begin() + (long) errors.size() / 2, errors.end());
    EXPECT_LT (errors[errors.size() / 2], 5.0) << "the traced singer follows the sung pitch";
}

// A held A4 through a wire: one note from start to end, so the output never has a new note to land
// on. Every reading that needs a note change is not taken, and a reading not taken has no unit.
TEST (AudioBench, AHeldNoteHasNoLandingTime)
{
    const audiofiles::TempFolder folder;
    // 440 Hz is A4 itself in concert tuning, so the distance to the nearest note is expected to
    // print as 0.0.
    const auto held = audiofiles::makeSoxFile (folder, "a440.wav", 48000, 1, "4", { "sine", "440" });
    ASSERT_TRUE (held.existsAsFile());
    const auto r = benchAudio (testplugins::oursPath ("KeldaraTestEffect"), { "--file", held.getFullPathName().toStdString(), "--pitch" });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto pitch = reportlines::startingWith (reportlines::split (r.output), "pitch:");
    EXPECT_TRUE (pitch.contains (", lands in n/a (0 changes), ")) << pitch;
    // These readings need no change of note and are still taken, next to the landing time that is
    // not.
    EXPECT_TRUE (pitch.startsWith ("pitch:      off the note 0.0 c (p95 0.0), on the scale 100.0 %, wrong note 0.00 %")) << pitch;
    EXPECT_FALSE (pitch.contains ("n/a ms")) << pitch;
}

TEST (AudioBench, ATraceGoesOnlyWhereItWasWritten)
{
    const audiofiles::TempFolder folder;
    const auto singerFile = writeSinger (folder, singer::phraseSeconds()).getFullPathName().toStdString();
    const auto effect = testplugins::oursPath ("KeldaraTestEffect");

    // A folder cannot be replaced by the trace.
    const auto blocked = folder.file ("taken");
    // A folder under the trace's own name makes writing fail on any system, without depending on
    // file permissions.
    ASSERT_TRUE (blocked.createDirectory());
    const auto refused = benchAudio (effect, { "--file", singerFile, "--pitch", "--trace", blocked.getFullPathName().toStdString() });
    EXPECT_EQ (refused.ending.exitCode, 1);
    // Only the end is compared, so report lines may come before the error. The refusal further
    // down is compared whole instead, since nothing may be printed ahead of it.
    EXPECT_TRUE (juce::String (refused.output).endsWith ("error: could not write " + blocked.getFullPathName() + " (it is a folder)\n"))
        << refused.output;
    // The line naming the trace stands for a written file, so it must not appear after a failed
    // write.
    EXPECT_FALSE (juce::String (refused.output).contains ("trace:"));

    // Without "--pitch" there is no trace to write: the option is refused before anything runs.
    const auto unasked = folder.file ("unasked.csv");
    const auto plain = benchAudio (effect, { "--file", singerFile, "--trace", unasked.getFullPathName().toStdString() });
    EXPECT_EQ (plain.ending.exitCode, 1);
    EXPECT_EQ (plain.output, "error: --trace needs --pitch\n");
    // The refusal must not leave an empty file behind either.
    EXPECT_FALSE (unasked.exists());
}

TEST (AudioBench, TheMaximizerIsLinedUpByCorrelation)
{
    // ZaMaximX2 at its defaults leaves the singer's level alone and reports its 480-sample
    // look-ahead; the render finds the same delay in the audio.
    const audiofiles::TempFolder folder;
    const auto singerFile = writeSinger (folder, 2.0 * singer::phraseSeconds());
    const auto r = benchAudio (testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(),
                               { "--file", singerFile.getFullPathName().toStdString() });
    ASSERT_EQ (r.ending.exitCode, 0) << r.output;
    const auto lines = reportlines::split (r.output);
    const auto [lufsIn, lufsOut] = inAndOut (lines, "LUFS:");
    // The level itself is compared, within 0.01, because no change is expected from this plug-in.
    EXPECT_NEAR (lufsOut, lufsIn, 0.01);
    // 480 samples at 48 kHz are 10 ms. The reported and the measured delay are both fixed, so a
    // plug-in that reports one delay and applies another would fail here.
    EXPECT_TRUE (reportlines::startingWith (lines, "latency:")
                     .startsWith ("latency:    reported 480, measured 480.00 smp   (aligned by correlation, peak "))
        << r.output;
}

TEST (AudioBench, OptionsChooseTheInputAndTheKey)
{
    const auto effect = testplugins::oursPath ("KeldaraTestEffect");
    struct Source { std::vector<std::string> options; juce::String audio; };
    // A bare "--noise" means pink, also when the next word is another option and not a colour. The
    // colour is read in any letter case, and the options may come in either order.
    const Source sources[] = {
        { { "--noise" }, "your audio: KELDARA pink noise  20.00 s @ 48000 Hz" },
        { { "--noise", "White" }, "your audio: KELDARA white noise  20.00 s @ 48000 Hz" },
        { { "--noise", "pink" }, "your audio: KELDARA pink noise  20.00 s @ 48000 Hz" },
        // --seconds sets the noise's length, up to the render limit of 120 s at 48 kHz.
        { { "--noise", "white", "--seconds", "5" }, "your audio: KELDARA white noise  5.00 s @ 48000 Hz" },
        { { "--seconds", "1.5", "--noise" }, "your audio: KELDARA pink noise  1.50 s @ 48000 Hz" },
        { { "--noise", "--seconds", "200" }, "your audio: KELDARA pink noise  120.00 s @ 48000 Hz" },
    };
    for (const auto& s : sources)
    {
        const auto r = benchAudio (effect, s.options);
        EXPECT_EQ (r.ending.exitCode, 0) << r.output;
        // The compared text ends at the sample rate, so what follows it on the line is left open.
        EXPECT_TRUE (reportlines::startingWith (reportlines::split (r.output), "your audio:").startsWith (s.audio))
            << s.options.back() << "\n" << r.output;
    }

    const audiofiles::TempFolder folder;
    const auto singerFile = writeSinger (folder, 2.0 * singer::phraseSeconds()).getFullPathName().toStdString();
    struct Key { std::string text; int exitCode; juce::String line; };
    // C Major and A Minor consist of the same notes, so the second case shows that a key given by
    // the user is reported as given and not replaced by the one read from the singer. "AUTO" shows
    // that case is ignored.
    const Key keys[] = {
        { "AUTO", 0, "pitch key:  C Major (read from the singer)" },
        { "A minor", 0, "pitch key:  A Minor" },
        { "xyz", 1, "error: --key needs auto or a key such as \"A minor\", \"Bb major\", \"F#\" or chromatic (got \"xyz\")" },
    };
    for (const auto& k : keys)
    {
        // The key is a single argument even when it contains a space, as in "A minor".
        const auto r = benchAudio (effect, { "--file", singerFile, "--pitch", "--key", k.text });
        EXPECT_EQ (r.ending.exitCode, k.exitCode) << r.output;
        // A refused key has no pitch line, so the line to compare is chosen by the expected exit
        // code.
        EXPECT_EQ (reportlines::startingWith (reportlines::split (r.output), k.exitCode == 0 ? "pitch key:" : "error:"), k.line)
            << k.text;
    }
}

// A render takes at most 5,760,000 samples: 120 s at 48 kHz, 60 s at 96 kHz, 7.5 s at 768 kHz.
// Asking for more is
// said whenever the limit, not the request or the file, decided how much was rendered.
TEST (AudioBench, ARenderCutAtItsLimitSaysSo)
{
    // Source 0 is a file and 3 the resonance test; 1 and 2 are generated and have no file length,
    // so theirs is 0. An empty line means that no limit is mentioned.
    struct Case
    {
        int source;
        double sampleRate, askedSeconds, fileSeconds;
        juce::String line;
    };
    // The limit is mentioned only if both the request and the file go beyond it. With 1200 s asked
    // for and a 100 s file, 100 s are rendered, less than 120, and nothing is said; asking for
    // exactly 120 s is not beyond it either.
    const Case cases[] = {
        { 0, 48000.0, 1200.0, 3600.0, "limit:      a render takes at most 120 s at 48000 Hz, not the 1200 s asked for\n" },
        { 0, 96000.0, 90.0, 200.0, "limit:      a render takes at most 60 s at 96000 Hz, not the 90 s asked for\n" },
        { 1, 48000.0, 1200.0, 0.0, "limit:      a render takes at most 120 s at 48000 Hz, not the 1200 s asked for\n" },
        { 2, 768000.0, 20.0, 0.0, "limit:      a render takes at most 7.5 s at 768000 Hz, not the 20 s asked for\n" },
        { 0, 48000.0, 1200.0, 100.0, {} }, // the file ended first
        { 0, 48000.0, 120.0, 3600.0, {} }, // exactly the limit
        { 0, 48000.0, 30.0, 3600.0, {} },
        { 3, 768000.0, 1200.0, 0.0, {} },   // the resonance test has a length of its own
    };
    for (const auto& c : cases)
    {
        // The sentence is built from the parameters and the result alone, so hour-long files can
        // be tested without rendering any audio.
        VhMaterialRender::Params params;
        params.source = c.source;
        params.sampleRate = c.sampleRate;
        // Both lengths get the same value so that one table serves the file rows and the noise
        // rows.
        params.maxSeconds = params.noiseSeconds = c.askedSeconds;
        VhMaterialResult result;
        result.fileSeconds = c.fileSeconds;
        EXPECT_EQ (renderLimitText (params, result), c.line) << c.source << " " << c.sampleRate << " " << c.askedSeconds;
    }
}
