// Every bench mode refuses an option value it cannot measure honestly, with one sentence that
// names the option, quotes what was typed and gives the accepted range, before any plug-in is loaded.
#include "bench/VhBenchModes.h"
#include "support/AppProcess.h"
#include "support/AudioFiles.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// A mode's word and the values after it; its handler is the one the start rules find for the word.
struct Mode
{
    const char* word;
    juce::StringArray paths;
};

// Searches the registered modes for an exact match of the word. The result is null when none
// matches, which runInProcess reports as a failed run instead of calling it.
VhBenchHandler handlerOf (const juce::String& word)
{
    for (const auto* mode : benchModes())
        if (word == mode->arguments().modeWord)
            return mode->run;
    return nullptr;
}

// Paths that do not exist: a value that passes its check reaches the loader, which names the path.
const juce::String nowhere = "/nowhere/None.vst3";
// These constants copy the path defined just above. Objects in one file are initialised from top
// to bottom, so they have to stay below it.
const Mode singleMode { "--bench", { nowhere } };
const Mode thdMode { "--bench-thd", { nowhere } };
const Mode imdMode { "--bench-imd", { nowhere } };
const Mode curveMode { "--bench-curve", { nowhere } };
const Mode dynMode { "--bench-dyn", { nowhere } };
const Mode perfMode { "--bench-perf", { nowhere } };
// A null run takes two plug-ins, so the missing path is given twice.
const Mode nullMode { "--bench-null", { nowhere, nowhere } };
const Mode audioMode { "--bench-audio", { nowhere } };
// The second value is the output name. Its ending is checked as well, which is why there are
// variants of the card modes that differ in nothing but that name.
const Mode cardMode { "--bench-card", { nowhere, "card.png" } };
// This ending is refused without any option, so its case passes an empty option list.
const Mode cardVideoMode { "--bench-card", { nowhere, "card.gif" } };
const Mode cardAudioMode { "--bench-card-audio", { nowhere, "card.png" } };
const Mode cardAudioVideoMode { "--bench-card-audio", { nowhere, "card.mp4" } };
// This mode gets an output name and no plug-in path, so it appears in cases that are refused, not
// in those that expect the loader to name a missing file.
const Mode cardAbMode { "--bench-card-ab", { "card.png" } };
const Mode stressMode { "--bench-stress", { nowhere } };
const Mode liveMode { "--bench-live", { nowhere } };
const Mode softwareMode { "--bench-software", { nowhere } };
const Mode checksMode { "--bench-checks", { nowhere } };
const Mode checkupMode { "--bench-checkup", { nowhere } };
const Mode reportMode { "--ai-report", { nowhere } };
const Mode listParamsMode { "--list-params", { nowhere } };

struct OptionRun
{
    // Holds what the handler returned, or -1 when no mode has the word, a value that no test here
    // expects.
    int exitCode;
    juce::String output;
};

OptionRun runInProcess (const Mode& mode, const juce::StringArray& options)
{
    juce::StringArray args { mode.word };
    args.addArray (mode.paths);
    args.addArray (options);
    const auto handler = handlerOf (mode.word);
    if (handler == nullptr)
        return { -1, juce::String ("no bench mode ") + mode.word };
    // Capturing starts just before the handler and its text is read before the object goes out of
    // scope, so the output holds what this one call printed.
    CaptureStdout out;
    const int code = handler (args);
    return { code, out.text() };
}

juce::String bundlePathText (const char* name)
{
    return testplugins::ours (name).getFullPathName();
}

// These beginnings stop after "(got ", and each case adds the typed value and the closing bracket.
// The upper limit here is half of the 48000 Hz that applies when no --sr is given; at 44100 Hz the
// message says 22050 instead, so those cases spell out the whole sentence.
const juce::String freqAt48k = "--freq needs a tone frequency above 0 and below 24000 Hz (got ";
const juce::String levelError = "--level needs a level between -24 and 0 dBFS (got ";
const juce::String fftError = "--fft needs a power of two between 1024 and 1048576 (got ";
const juce::String runsError = "--runs needs a whole number of runs between 1 and 100 (got ";
const juce::String pointsError = "--points needs a whole number of points between 2 and 31 (got ";
const juce::String burstError = "--burst needs auto or a burst level between -6 and 6 dBFS (got ";
} // namespace

// The plug-in paths in these cases do not exist. If loading came first, the output would be the
// loader's "File not found" and not the sentence about the option, so the text itself proves the
// order.
TEST (BenchOptionErrors, BadValuesAreRefusedBeforeLoading)
{
    // The mode is held by reference, so it has to name an object that outlives the table, such as
    // the constants above. A temporary would not do.
    struct Case { const Mode& mode; juce::StringArray options; juce::String line; };
    // The frequency limit is exclusive: 24000 is refused at 48000 Hz, and 22050 at 44100 Hz.
    // Whole-number options reject exponents even when the value would fit, as 2.5e1 is 25 and lies
    // between 2 and 31. Trailing text such as "-6dB" is refused too, and auto for --burst must be
    // in lower case. When an option is repeated the last value counts: "auto" followed by "nan"
    // fails on nan, and of two files the second is named. A number too large for 32 bits is still
    // quoted as typed.
    const Case cases[] = {
        { singleMode, { "--freq", "nan" }, freqAt48k + "nan)" },
        { singleMode, { "--freq", "-1000" }, freqAt48k + "-1000)" },
        { singleMode, { "--freq", "0" }, freqAt48k + "0)" },
        { singleMode, { "--freq", "abc" }, freqAt48k + "abc)" },
        { singleMode, { "--freq", "30000" }, freqAt48k + "30000)" },
        { singleMode, { "--freq", "24000" }, freqAt48k + "24000)" },
        { singleMode, { "--sr", "44100", "--freq", "22050" }, "--freq needs a tone frequency above 0 and below 22050 Hz (got 22050)" },
        { singleMode, { "--freq" }, freqAt48k + "nothing)" },
        { singleMode, { "--level", "-300" }, levelError + "-300)" },
        { singleMode, { "--level", "nan" }, levelError + "nan)" },
        { singleMode, { "--level", "100" }, levelError + "100)" },
        { singleMode, { "--level", "-6dB" }, levelError + "-6dB)" },
        { singleMode, { "--fft", "2.5e3" }, fftError + "2.5e3)" },
        { singleMode, { "--fft", "65536x" }, fftError + "65536x)" },
        { singleMode, { "--sr", "abc" }, "--sr needs a sample rate between 8000 and 768000 Hz (got abc)" },
        { thdMode, { "--freq", "abc" }, freqAt48k + "abc)" },
        { thdMode, { "--vs", "level", "--freq", "30000" }, freqAt48k + "30000)" },
        { thdMode, { "--level", "-300" }, levelError + "-300)" },
        { thdMode, { "--points", "100000" }, pointsError + "100000)" },
        { thdMode, { "--points", "1" }, pointsError + "1)" },
        { thdMode, { "--points", "abc" }, pointsError + "abc)" },
        { thdMode, { "--points", "2.5e1" }, pointsError + "2.5e1)" },
        { imdMode, { "--level", "100" }, levelError + "100)" },
        { imdMode, { "--fft", "2.5e3" }, fftError + "2.5e3)" },
        { curveMode, { "--level", "nan" }, levelError + "nan)" },
        { curveMode, { "--level", "-300" }, levelError + "-300)" },
        { dynMode, { "--runs", "0" }, runsError + "0)" },
        { dynMode, { "--runs", "-1" }, runsError + "-1)" },
        { dynMode, { "--runs", "abc" }, runsError + "abc)" },
        { dynMode, { "--runs", "2147483647" }, runsError + "2147483647)" },
        { dynMode, { "--runs", "99999999999" }, runsError + "99999999999)" },
        { dynMode, { "--burst", "1000" }, burstError + "1000)" },
        { dynMode, { "--burst", "-300" }, burstError + "-300)" },
        { dynMode, { "--burst", "AUTO" }, burstError + "AUTO)" },
        { dynMode, { "--burst", "auto", "--burst", "nan" }, burstError + "nan)" },
        { perfMode, { "--seconds", "abc" }, "--seconds needs a duration between 0.25 and 600 seconds (got abc)" },
        { perfMode, { "--seconds", "601" }, "--seconds needs a duration between 0.25 and 600 seconds (got 601)" },
        { nullMode, { "--sr", "abc" }, "--sr needs a sample rate between 8000 and 768000 Hz (got abc)" },
        { nullMode, { "--file", "/nope.wav" }, "could not read nope.wav: there is no such file" },
        { nullMode, { "--file", "/nope.wav", "--file", "/tmp" }, "could not read tmp: it is a folder" },
    };
    // The whole output is compared, so a second message, a usage text or a partial report would
    // fail the case just as a wrong sentence would.
    for (const auto& c : cases)
    {
        const auto run = runInProcess (c.mode, c.options);
        EXPECT_EQ (run.exitCode, 1) << c.mode.word << " " << c.options.joinIntoString (" ");
        EXPECT_EQ (run.output, "error: " + c.line + "\n") << c.mode.word << " " << c.options.joinIntoString (" ");
    }
}

// A typo, a stray word, a value no drawing or measurement can use, a word that is not one of the
// option's and two options that contradict each other: each is refused with one sentence before
// anything is loaded, never ignored or replaced by a default.
TEST (BenchOptionErrors, NonsenseOfEveryModeIsRefused)
{
    const audiofiles::TempFolder folder;
    // A real file is needed where --file is joined with another mistake, such as a bad --view.
    // With a missing file the refusal could be about the file instead.
    const auto wav = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "1", { "sine", "440" });
    ASSERT_TRUE (wav.existsAsFile());
    const auto wavPath = wav.getFullPathName();
    const auto fifo = folder.file ("in.fifo"); // opening it to read would wait for a writer for ever
    // If the pipe could not be made, its cases would meet a path that does not exist and get a
    // different message, so the test stops here.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // An unknown option or a stray word is answered with the options the mode does take. Adding an
    // option to --bench therefore changes this text as well.
    const juce::String singleTakes = " (--bench takes --freq, --level, --sr, --fft, --param)";
    const juce::String scale = "--scale needs a scale between 0.5 and 4 (got ";
    // Zero is a valid listening time that selects the render, so the range starts at 0 and the
    // refused values are negative, not a number or too large.
    const juce::String listening = "--live needs a listening time (0: the render instead) between 0 and 3600 s (got ";

    struct Case { const Mode& mode; juce::StringArray options; juce::String line; };
    // A word starting with two dashes is not taken as a value: "--out --sr" reports that --out got
    // --sr. A single dash is, so "--live -5" is refused for its range. The value of --noise may be
    // left out, so "--noise --bpm 0" fails on the tempo, while "--noise bogus" fails on the noise
    // type. An empty value counts as nothing for --type, but as an unexpected argument when it
    // stands alone. Option names must match in full, so --text is not taken for --texts.
    const Case cases[] = {
        { singleMode, { "--levle", "-6" }, "unknown option \"--levle\"" + singleTakes },
        { singleMode, { "stray" }, "unexpected argument \"stray\"" + singleTakes },
        { singleMode, { "--type", "clip" }, "unknown option \"--type\"" + singleTakes }, // it would change nothing here
        { singleMode, { "" }, "unexpected argument \"\"" + singleTakes },
        { singleMode, { "--param" }, "--param needs a value (got nothing)" },
        { curveMode, { "--channel", "Right" }, "--channel needs left, right, mid or side (got Right)" },
        { thdMode, { "--vs", "time" }, "--vs needs freq or level (got time)" },
        { imdMode, { "--imd", "itu" }, "--imd needs smpte or ccif (got itu)" },
        { nullMode, { "--param", "Gain=1" }, "unknown option \"--param\" (--bench-null takes --sr, --file)" },
        { cardMode, { "--scale", "0" }, scale + "0)" },
        { cardMode, { "--scale", "-1" }, scale + "-1)" },
        { cardMode, { "--scale", "nan" }, scale + "nan)" },
        { cardMode, { "--scale", "1000" }, scale + "1000)" },
        { cardMode, { "--shape", "bogus" }, "--shape needs wide, square or portrait (got bogus)" },
        { cardMode, { "--freq", "nan" }, freqAt48k + "nan)" },
        { cardMode, { "--level", "-300" }, levelError + "-300)" },
        { cardMode, { "--sr", "100" }, "--sr needs a sample rate between 8000 and 768000 Hz (got 100)" },
        { cardMode, { "--sr", "44100", "--freq", "22050" }, "--freq needs a tone frequency above 0 and below 22050 Hz (got 22050)" },
        { cardAbMode, { "--sr", "nan" }, "--sr needs a sample rate between 8000 and 768000 Hz (got nan)" },
        { cardVideoMode, {}, "the output needs a name ending in .png (a card) or .mp4 (its video) (got \"card.gif\")" },
        { cardAudioVideoMode, { "--file", wavPath }, "the output needs a name ending in .png (got \"card.mp4\")" },
        { cardAudioMode, { "--file", wavPath, "--view", "bogus" }, "--view needs split, overlay, delta or tone (got bogus)" },
        { cardAudioMode, { "--file", wavPath, "--size", "2" }, "unknown option \"--size\" (--bench-card-audio takes --file, --sr, --bpm, "
                                                           "--seconds, --view, --scale, --shape, --param)" },
        { cardAbMode, { "--view", "bogus" }, "--view needs spectrum, mirror, spurs, spursonly or spurs-only (got bogus)" },
        { cardAbMode, { "--scale", "0" }, scale + "0)" },
        { audioMode, { "--noise", "--bpm", "0" }, "--bpm needs a tempo between 20 and 400 BPM (got 0)" },
        { audioMode, { "--noise", "--bpm", "nan" }, "--bpm needs a tempo between 20 and 400 BPM (got nan)" },
        { audioMode, { "--noise", "--seconds", "nan" }, "--seconds needs a length between 1 and 3600 s (got nan)" },
        { audioMode, { "--noise", "--seconds", "-5" }, "--seconds needs a length between 1 and 3600 s (got -5)" },
        { audioMode, { "--noise", "--live", "-5" }, listening + "-5)" },
        { audioMode, { "--noise", "--live", "nan" }, listening + "nan)" },
        { audioMode, { "--noise", "--live", "1e12" }, listening + "1e12)" },
        { audioMode, { "--noise", "--pitch", "--key", "bogus" },
          "--key needs auto or a key such as \"A minor\", \"Bb major\", \"F#\" or chromatic (got \"bogus\")" },
        { audioMode, { "--noise", "bogus" }, "--noise needs pink or white (got bogus)" },
        { audioMode, { "--file", wavPath, "--noise" }, "--file and --noise cannot go together" },
        { audioMode, { "--noise", "white", "--resonance" }, "--noise and --resonance cannot go together" },
        { audioMode, { "--noise", "--trace", "pitch.csv" }, "--trace needs --pitch" },
        { audioMode, { "--file", "/nowhere/nope.wav" }, "could not read nope.wav: there is no such file" },
        { audioMode, { "--file", folder.folder.getFullPathName() }, "could not read " + folder.folder.getFileName() + ": it is a folder" },
        { audioMode, { "--live", "2", "--file", "/nowhere/nope.wav" }, "could not read nope.wav: there is no such file" },
        { audioMode, { "--file", fifo.getFullPathName() }, "could not read in.fifo: it is not a regular file" },
        { nullMode, { "--file", fifo.getFullPathName() }, "could not read in.fifo: it is not a regular file" },
        { stressMode, { "--knobs", "-5" }, "--knobs needs a whole number of controls between 0 and 4096 (got -5)" },
        { liveMode, { "--seconds", "-1" }, "--seconds needs a listening time between 0.1 and 3600 s (got -1)" },
        { liveMode, { "--level", "nan" }, levelError + "nan)" },
        { softwareMode, { "--abort-after", "-3" }, "--abort-after needs a time (0: no limit) between 0 and 86400 s (got -3)" },
        { checksMode, { "--type", "bogus" }, "--type needs auto or a plug-in type such as eq, compressor, limiter, clipper, "
                                         "saturator, suppressor, reverb or pitch (got \"bogus\")" },
        { checksMode, { "--type", "" }, "--type needs a value (got nothing)" },
        { checkupMode, { "--card" }, "--card needs a value (got nothing)" },
        { reportMode, { "--out", "--sr" }, "--out needs a value (got --sr)" },
        { listParamsMode, { "--text" }, "unknown option \"--text\" (--list-params takes --texts)" },
    };
    // The mode and its options are added to both checks, because the loop would otherwise not show
    // which row failed.
    for (const auto& c : cases)
    {
        const auto run = runInProcess (c.mode, c.options);
        EXPECT_EQ (run.exitCode, 1) << c.mode.word << " " << c.options.joinIntoString (" ");
        EXPECT_EQ (run.output, "error: " + c.line + "\n") << c.mode.word << " " << c.options.joinIntoString (" ");
    }
}

// The proof that a value was accepted is the loader's complaint about the missing plug-in, since
// that message can appear only after the option checks have let the run through.
TEST (BenchOptionErrors, ValuesInRangePassToTheLoader)
{
    const juce::String notFound = "error: File not found: " + nowhere + "\n";
    const juce::String notFoundA = "error A: File not found: " + nowhere + "\n";
    struct Case { const Mode& mode; juce::StringArray options; };
    // The limits themselves are accepted for level (-24 and 0), FFT size (1024 and 1048576) and
    // sample rate (8000 and 768000), while the frequency has to stay just below its limit, as
    // 23999.9 does. At 96000 Hz that limit is 48000, so 30000 passes here though it is refused at
    // 48000 Hz. A leading plus sign is allowed, and so are exponents for frequencies. A bad
    // --burst followed by a good one passes because the last counts. Unlike --burst, --key and
    // --noise accept their words in capitals.
    const Case cases[] = {
        { singleMode, { "--freq", "23999.9", "--level", "-24", "--fft", "1048576", "--sr", "768000" } },
        { singleMode, { "--freq", "0.5", "--level", "0", "--fft", "1024", "--sr", "8000" } },
        { singleMode, { "--freq", "2.5e3", "--level", "-6.0206", "--fft", "+16384" } },
        { singleMode, { "--sr", "96000", "--freq", "30000" } },
        { thdMode, { "--points", "2", "--level", "-12" } },
        { thdMode, { "--points", "31", "--vs", "level", "--freq", "1e4" } },
        { imdMode, { "--level", "-24", "--fft", "16384" } },
        { curveMode, { "--level", "-24" } },
        { dynMode, { "--runs", "1", "--burst", "-6" } },
        { dynMode, { "--runs", "100", "--burst", "6" } },
        { dynMode, { "--burst", "1000", "--burst", "auto" } },
        { perfMode, { "--seconds", "600" } },
        { perfMode, { "--seconds", "0.1" } },
        { curveMode, { "--channel", "side", "--param", "Gain=1" } },
        { cardMode, { "--scale", "0.5", "--shape", "portrait", "--freq", "1000", "--level", "-24" } },
        { cardMode, { "--sr", "96000", "--freq", "30000", "--param", "Gain=1" } },
        { audioMode, { "--noise", "white", "--pitch", "--key", "A minor", "--trace", "t.csv", "--bpm", "20", "--seconds", "3600" } },
        { audioMode, { "--noise", "--pitch", "--key", "auto" } },
        { audioMode, { "--noise", "WHITE", "--pitch", "--key", "AUTO", "--live", "0" } },
        { stressMode, { "--knobs", "0" } },
        { checksMode, { "--type", "auto" } },
        { checkupMode, { "--type", "Compressor", "--card", "c.png" } },
    };
    for (const auto& c : cases)
    {
        const auto run = runInProcess (c.mode, c.options);
        EXPECT_EQ (run.output, &c.mode == &nullMode ? notFoundA : notFound)
            << c.mode.word << " " << c.options.joinIntoString (" ");
    }
}

// Runs the program itself. The in-process tests show what a handler returns, and these two cases
// show that the same code and the same text come out of the finished process.
TEST (BenchOptionErrors, TheProgramEndsWithExitCodeOne)
{
    struct Case { std::vector<std::string> args; std::string output; };
    const Case cases[] = {
        { { "--bench", nowhere.toStdString(), "--freq", "abc" },
          "error: --freq needs a tone frequency above 0 and below 24000 Hz (got abc)\n" },
        { { "--bench-dyn", nowhere.toStdString(), "--runs", "0" },
          "error: --runs needs a whole number of runs between 1 and 100 (got 0)\n" },
    };
    for (const auto& c : cases)
    {
        const auto run = appprocess::run (c.args);
        // Checked apart from the code, so a process that ended in some other way is reported as
        // such.
        EXPECT_TRUE (run.ending.exited);
        EXPECT_EQ (run.ending.exitCode, 1);
        EXPECT_EQ (run.output, c.output);
    }
}

// Parameter names and indexes are known only once a plug-in is loaded, so unlike the range checks
// these cases need a real effect. The refusal must still come before anything is measured.
TEST (BenchOptionErrors, ParamsThatCannotBeSetEndTheRunBeforeMeasuring)
{
    const auto effect = bundlePathText ("KeldaraTestEffect").toStdString();
    // The listing comes from the program itself, so the expected index range follows the test
    // effect when it gains or loses parameters.
    const auto listing = reportlines::split (appprocess::run ({ "--list-params", effect }).output);
    ASSERT_GT (listing.size(), 2);
    const auto violations = reportlines::startingWith (listing, "[0]  Contract Violations  =");
    // The last case relies on parameter 0 being one the host may not change. If the effect stops
    // offering that, the test ends here with the listing and not with a puzzling text difference.
    ASSERT_TRUE (violations.contains ("not-automatable")) << listing.joinIntoString ("\n");

    // The listing is taken as one line for each parameter, counted from 0, so the highest index is
    // the number of lines minus one: 12 lines would give "between 0 and 11".
    const std::string names = "--param needs a parameter index between 0 and " + std::to_string (listing.size() - 1)
                              + " or a parameter name, as --list-params shows them";
    const std::string value = "--param needs a value from 0 to 1 after the name and \"=\" (got ";
    struct Case { std::vector<std::string> args; std::string line; };
    // In the last case the first assignment is good and the second is not. The expected output is
    // the error alone, with no "set" line for Gain, so one bad assignment keeps the good one
    // before it from being reported as set.
    const Case cases[] = {
        { { "--param", "Nope=1" }, names + " (got Nope=1)" },
        { { "--param", "Gain=text" }, value + "Gain=text)" },
        { { "--param", "Gain=nan" }, value + "Gain=nan)" },
        { { "--param", "Gain=0.5", "--param", "Contract Violations=1" },
          "--param needs a parameter the host may change - [0] Contract Violations is not automatable (got Contract Violations=1)" },
    };
    // Each of the three modes runs all four cases, as a process of its own, so no parameter change
    // can carry over from one run to the next.
    for (const auto& mode : { "--bench", "--bench-curve", "--bench-perf" })
        for (const auto& c : cases)
        {
            // The plug-in path follows the mode word directly and the options come after it, the
            // same order that runInProcess uses.
            std::vector<std::string> args { mode, effect };
            args.insert (args.end(), c.args.begin(), c.args.end());
            const auto run = appprocess::run (args, 60000);
            EXPECT_TRUE (run.ending.exited);
            EXPECT_EQ (run.ending.exitCode, 1) << mode << " " << c.args.back();
            EXPECT_EQ (run.output, "error: " + c.line + "\n") << mode;
        }
}

// The counterpart to the refusals: with a real effect, accepted options have to lead to a finished
// report with exit code 0, and the report has to show the values that were given.
TEST (BenchOptionErrors, GoodValuesStillMeasure)
{
    const auto effect = bundlePathText ("KeldaraTestEffect");
    const Mode singleOnEffect { "--bench", { effect } };
    // An FFT of 16384 at 48000 Hz has bins 2.93 Hz wide, which puts 100 Hz at bin 34.13. The
    // nearest odd bin is 35, at 102.54 Hz, so the reported tone is 2.54 Hz away and inside the
    // tolerance of one bin. Bin 33, at 96.68 Hz, would be 3.32 Hz away and fail.
    const auto tone = runInProcess (singleOnEffect, { "--freq", "100", "--level", "0", "--fft", "16384", "--param", "Gain=0.5" });
    ASSERT_EQ (tone.exitCode, 0) << tone.output;
    const auto lines = reportlines::split (tone.output);
    // Indexing a juce::StringArray out of range gives an empty string, so an empty report fails
    // this check without a crash.
    EXPECT_TRUE (lines[0].startsWith ("set [")) << tone.output;
    // The tone moves to the centre of an odd bin of 48000 / 16384 Hz, within one bin of 100 Hz.
    EXPECT_NEAR (reportlines::startingWith (lines, "freq:").substring (13).getDoubleValue(), 100.0, 48000.0 / 16384.0);
    // The label and its padding take 13 characters, the same width that is cut off the frequency
    // line before its number is read. The rate is 48000 because no --sr was given.
    EXPECT_EQ (reportlines::startingWith (lines, "level:"), "level:       0 dBFS @ 48000 Hz");

    // A file that is there is played, and named on the signal line.
    const juce::TemporaryFile wav (".wav");
    {
        juce::WavAudioFormat format;
        // The inner block ends the writer's life before the bench opens the file. Its destructor
        // completes the WAV header and closes the stream it owns, so without the block the file
        // could be read unfinished.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav.getFile()), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        // Three seconds of mono sound, 144000 samples.
        juce::AudioBuffer<float> sine (1, 3 * 48000);
        // The phase is worked out from the sample index in double precision and rounded to float
        // at the end, so no error builds up along the file. The peak of 0.25 is about -12 dBFS.
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 441.0 * i / 48000.0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples()));
    }
    // Both slots get the same effect, and the path is real, so the run goes past loading and
    // reaches the signal line.
    const Mode nullOnEffect { "--bench-null", { effect, effect } };
    const auto compared = runInProcess (nullOnEffect, { "--file", wav.getFile().getFullPathName() });
    ASSERT_EQ (compared.exitCode, 0) << compared.output;
    // The option was given the full path, but the report shows the file name without its folder.
    EXPECT_EQ (reportlines::startingWith (reportlines::split (compared.output), "signal:"),
               "signal:     " + wav.getFile().getFileName() + " @ 48000 Hz");
}
