// The "--ui-shot" command line: options, picture size and tab names.
#include "mainwindow/VhUiShotOptions.h"

#include <gtest/gtest.h>

namespace
{
// The order matters: resolveShotTab answers with a position in this array, and its error message
// lists the names in the same order.
const juce::StringArray tabNames { "FREQUENCY", "DISTORTION", "COMPRESSION", "WAVEFORM", "A vs B",
                                   "CPU", "HONESTY", "STRESS", "SOFTWARE", "YOUR AUDIO" };
}

TEST (UiShotOptions, OptionsTakeTheirValuesAndRepeatablesCollect)
{
    // The program path and "stray" belong to no option and must be passed over. "--measure" takes
    // no value, so the "--pose" right after it still has to be read as an option.
    const auto o = parseUiShotArguments (juce::StringArray { "/bin/KELDARA", "--ui-shot", "s.png", "stray", "--a", "a.vst3",
                                                             "--param", "Gain=0.5", "--pose", "deck", "--param", "1=0",
                                                             "--measure", "--pose", "wait:20", "--scale", "1",
                                                             "--listen", "2.5", "--tab" });
    EXPECT_EQ (o.outputPath, "s.png");
    EXPECT_EQ (o.slotAPath, "a.vst3");
    EXPECT_TRUE (o.slotBPath.isEmpty());
    // Repeated options keep their command line order, even though "--param" and "--pose" alternate
    // above.
    EXPECT_EQ (o.paramAssignments, (juce::StringArray { "Gain=0.5", "1=0" }));
    EXPECT_EQ (o.poses, (juce::StringArray { "deck", "wait:20" }));
    EXPECT_TRUE (o.measure);
    EXPECT_FALSE (o.checkup);
    EXPECT_FLOAT_EQ (o.scale, 1.0f);
    EXPECT_DOUBLE_EQ (o.listenSeconds, 2.5);
    EXPECT_TRUE (o.tab.isEmpty()); // the last option had no value

    const auto defaults = parseUiShotArguments ({ "--ui-shot", "x.png" });
    EXPECT_EQ (defaults.width, 1440);
    EXPECT_EQ (defaults.height, 900);
    EXPECT_FLOAT_EQ (defaults.scale, 2.0f);
    // A negative default tells a missing "--listen" apart from a length of zero or more.
    EXPECT_LT (defaults.listenSeconds, 0.0);
}

TEST (UiShotOptions, SizeTakesWidthBeforeTheFirstXAndHeightAfterTheLastWithFloors)
{
    struct Case
    {
        const char* text;
        int width, height;
    };
    // Without an x the one number serves both sides, so "800" gives 800 by 800. "100x100" is
    // raised to the floors of 600 and 400. In "1200x5x700" the 5 between the first and the last x
    // is dropped.
    const Case cases[] = { { "800", 800, 800 }, { "100x100", 600, 400 }, { "1920x1080", 1920, 1080 },
                           { "1200x5x700", 1200, 700 }, { "", 600, 400 } };
    for (const auto& c : cases)
    {
        // Both start at 0, below either floor, so a value that parseShotSize failed to write would
        // show.
        int w = 0, h = 0;
        parseShotSize (c.text, w, h);
        EXPECT_EQ (w, c.width) << c.text;
        EXPECT_EQ (h, c.height) << c.text;
    }
}

// A size the window cannot be laid out in is refused with the sizes it takes, never drawn larger
// than asked without a word.
TEST (UiShotOptions, SizesOutsideWhatIsDrawnAreRefused)
{
    const juce::String refusal = "--size needs WIDTHxHEIGHT (or one number for both) of at least 600x400 and at most 8192 "
                                 "pixels a side (got ";
    struct Case
    {
        const char* text;
        int width, height; // 0: refused
    };
    // The limits are inclusive: 600x400 and 8192x400 pass, while 599, 399 and 8193 fail by one
    // pixel. "400" is refused because it also stands for the width, which needs 600. The option is
    // stricter than parseShotSize, which raises small sizes and accepts "1200x5x700".
    const Case cases[] = { { "600x400", 600, 400 }, { "600", 600, 600 }, { "8192x400", 8192, 400 }, { "1x1", 0, 0 },
                           { "599x400", 0, 0 },     { "600x399", 0, 0 }, { "8193x600", 0, 0 },      { "400", 0, 0 },
                           { "1200x5x700", 0, 0 },  { "-600x400", 0, 0 }, { "600x400px", 0, 0 } };
    for (const auto& c : cases)
    {
        const auto o = parseUiShotArguments ({ "--ui-shot", "s.png", "--size", c.text, "--scale", "1" });
        if (c.width == 0)
        {
            // The message quotes the size as typed, so "1x1" ends in "(got 1x1)".
            EXPECT_EQ (o.problem, refusal + c.text + ")") << c.text;
            continue;
        }
        EXPECT_EQ (o.problem, "") << c.text;
        EXPECT_EQ (o.width, c.width) << c.text;
        EXPECT_EQ (o.height, c.height) << c.text;
    }
}

TEST (UiShotOptions, TabTextsResolveByNumberPrefixOrBlanklessNameAndTheLastMatchWins)
{
    struct Case
    {
        const char* text;
        int index;
    };
    // A number is taken as it stands, so "12" gives 12 although tabNames ends at 9. "s" fits both
    // STRESS at 7 and SOFTWARE at 8, and the later one wins. "AVSB" finds "A vs B" because case
    // and blanks are ignored.
    const Case cases[] = { { "12", 12 }, { "3", 3 }, { "s", 8 }, { "A", 4 }, { "youraudio", 9 },
                           { "freq", 0 }, { "a vs b", 4 }, { "AVSB", 4 }, { "Frequency", 0 } };
    for (const auto& c : cases)
    {
        // Reset for each case, so an index left from the case before cannot pass for a result.
        int index = -1;
        juce::String error;
        EXPECT_TRUE (resolveShotTab (c.text, tabNames, index, error)) << c.text;
        EXPECT_EQ (index, c.index) << c.text;
    }

    int index = -1;
    juce::String error;
    EXPECT_FALSE (resolveShotTab ("foo", tabNames, index, error));
    EXPECT_EQ (error, "error: unknown tab 'foo' (have: FREQUENCY, DISTORTION, COMPRESSION, WAVEFORM, A vs B, CPU, "
                      "HONESTY, STRESS, SOFTWARE, YOUR AUDIO)");
}

TEST (UiShotOptions, AudioTextsNameATestSignalOrAFileAndViewTextsAView)
{
    using Signal = VhAudioSignal;
    // A signal is recognised by its whole word in either case; "reson" is too short. Other text
    // counts as the user's file, even when it contains a signal's name, as "pink.wav" does.
    const std::pair<const char*, Signal> signals[] = { { "pink", Signal::pinkNoise },  { "WHITE", Signal::whiteNoise },
                                                       { "Resonance", Signal::resonances }, { "reson", Signal::yourFile },
                                                       { "pink.wav", Signal::yourFile }, { "/tmp/white", Signal::yourFile } };
    for (const auto& [text, signal] : signals)
        EXPECT_EQ (shotAudioSignal (text), signal) << text;

    using View = VhAudioView;
    // Numbers count the views from 0 in strip order, so "3" is TONE CHANGE, and "2nd" is read as
    // 2. "9" lies past the last view and gives the spectrum. "spec" is enough for the spectrum,
    // but "pitches" is not taken for PITCH and falls to BEFORE / AFTER, as "wave" does.
    const std::pair<const char*, std::optional<View>> views[] = {
        { "", std::nullopt },        { "PITCH", View::pitch },  { "pitches", View::beforeAfter }, { "resonances", View::spectrum },
        { "Spectrum", View::spectrum }, { "spec", View::spectrum }, { "3", View::toneChange },     { "9", View::spectrum },
        { "2nd", View::whatItAdded },  { "-1", std::nullopt },  { "wave", View::beforeAfter }
    };
    for (const auto& [text, view] : views)
        EXPECT_EQ (shotAudioView (text), view) << text;
}
