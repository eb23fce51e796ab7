// "--ui-shot" as the built program runs it: picture sizes, errors, the slot line, and the user's
// settings left alone.
#include "support/AppProcess.h"
#include "support/DisplayPresent.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include "uikit/VhSlotLooks.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Milliseconds for one run. Nothing in this test file takes "--checkup" or "--quick", so it is
// shorter than the limits of the tests that measure more.
constexpr int shotLimitMs = 60000;

struct Shot
{
    appprocess::Result result;
    juce::File png;
};

// Leaves the scale to the program unless the caller gives one. With the default name, runs in the
// same home write to the same path, so a test that expects no picture must come before one that
// leaves a picture there.
Shot takeShot (const testsupport::TemporaryHome& home, std::vector<std::string> extra, const char* name = "s.png")
{
    auto png = home.home().getChildFile ("shots").getChildFile (name);
    std::vector<std::string> args { "--ui-shot", png.getFullPathName().toStdString() };
    args.insert (args.end(), extra.begin(), extra.end());
    return { appprocess::run (args, shotLimitMs), png };
}

// Gives an invalid image when the file is absent or cannot be decoded, so callers check isValid()
// before they read sizes or pixels.
juce::Image imageOf (const juce::File& png)
{
    return juce::ImageFileFormat::loadFrom (png);
}

} // namespace

TEST (UiShot, PictureSizeFollowsSizeAndScale)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;

    struct Case
    {
        std::vector<std::string> args;
        int width, height;
    };
    // Without options the window is 1440x900 and the scale 2, which makes 2880x1800. One number
    // stands for both sides, so 800 becomes 1600x1600 at that scale. At scale 1 the picture has
    // the window's own size.
    const Case cases[] = { { {}, 2880, 1800 }, { { "--size", "800" }, 1600, 1600 },
                           { { "--size", "600x400", "--scale", "1" }, 600, 400 } };
    for (const auto& c : cases)
    {
        const auto shot = takeShot (home, c.args);
        ASSERT_TRUE (shot.result.ending.exited) << shot.result.output;
        EXPECT_EQ (shot.result.ending.exitCode, 0) << shot.result.output;
        const auto image = imageOf (shot.png);
        ASSERT_TRUE (image.isValid()) << shot.result.output;
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        // The line reports the pixels of the picture, not the window size asked for, with two
        // blanks between path and size.
        EXPECT_NE (shot.result.output.find ("wrote " + shot.png.getFullPathName().toStdString() + "  ("
                                            + std::to_string (c.width) + "x" + std::to_string (c.height) + ")"),
                   std::string::npos)
            << shot.result.output;
    }
}

TEST (UiShot, UsageErrorsEndWithoutAPictureAndAnUnknownPoseWithOne)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;

    // Called without takeShot, which would add a path. The whole output is compared, so nothing
    // else may be printed.
    const auto noPath = appprocess::run ({ "--ui-shot" }, shotLimitMs);
    EXPECT_EQ (noPath.ending.exitCode, 1);
    EXPECT_EQ (noPath.output, "error: --ui-shot needs an output .png path\n");

    const auto badTab = takeShot (home, { "--tab", "foo" });
    EXPECT_EQ (badTab.result.ending.exitCode, 1);
    EXPECT_EQ (badTab.result.output, "error: unknown tab 'foo' (have: FREQUENCY, DISTORTION, COMPRESSION, WAVEFORM, "
                                     "A vs B, CPU, HONESTY, STRESS, SOFTWARE, YOUR AUDIO)\n");
    EXPECT_FALSE (badTab.png.exists());

    // A file that exists but holds no audio, as against the path that does not exist: the message
    // for the missing file names the cause, the one for this file only its name.
    const auto notes = home.home().getChildFile ("notes.wav");
    ASSERT_TRUE (notes.replaceWithText ("not audio"));
    // Ends in an open bracket; each case appends the value as typed and closes it.
    const std::string size = "error: --size needs WIDTHxHEIGHT (or one number for both) of at least 600x400 and at most 8192 "
                             "pixels a side (got ";
    struct Case { std::vector<std::string> args; std::string output; };
    // "8000x4000" passes the limit for the window, as both sides are at most 8192, but doubles to
    // 16000x8000 at the default scale and is refused by the check on the finished picture.
    // "100x100" is refused at scale 1 too, because the lower limit applies to the window and not
    // to the pixels.
    const Case refused[] = {
        { { "--scale", "0" }, "error: --scale needs a scale between 0.25 and 4 (got 0)\n" },
        { { "--scale", "nan" }, "error: --scale needs a scale between 0.25 and 4 (got nan)\n" },
        { { "--size", "0x0" }, size + "0x0)\n" },
        // A window smaller than its layout would be drawn larger than asked.
        { { "--size", "1x1" }, size + "1x1)\n" },
        { { "--size", "100x100", "--scale", "1" }, size + "100x100)\n" },
        { { "--size", "axb" }, size + "axb)\n" },
        { { "--size", "100000x100000" }, size + "100000x100000)\n" },
        { { "--size", "8000x4000" }, "error: --size and --scale make a picture of 16000x8000 pixels; the largest is 8192 pixels a side\n" },
        { { "--audio", "/nowhere/gone.wav" }, "error: could not read gone.wav: there is no such file\n" },
        { { "--audio", notes.getFullPathName().toStdString() }, "error: could not read notes.wav\n" },
        { { "--view", "bogus" }, "error: --view needs a view number, pitch or resonance (got \"bogus\")\n" },
        { { "--mesure" }, "error: unknown option \"--mesure\" (--ui-shot takes --a, --b, --param, --ai-out, --type, --tab, --pose, "
                          "--measure, --audio, --view, --listen, --zoom, --checkup, --quick, --scale, --size)\n" },
    };
    for (const auto& c : refused)
    {
        const auto shot = takeShot (home, c.args);
        EXPECT_EQ (shot.result.ending.exitCode, 1) << c.args.front();
        EXPECT_EQ (shot.result.output, c.output);
        // Holds only while no earlier run in this home has written "s.png", so each case here must
        // be one that is refused before drawing.
        EXPECT_FALSE (shot.png.exists()) << c.args.front();
    }

    // Has to stay last: this run does write the shared "s.png". An unknown pose makes the exit
    // code 1 but does not stop the picture, and the message is looked for within the output
    // instead of being compared with all of it.
    const auto badPose = takeShot (home, { "--scale", "1", "--pose", "dance" });
    EXPECT_EQ (badPose.result.ending.exitCode, 1);
    EXPECT_NE (badPose.result.output.find ("error: unknown pose 'dance'\n"), std::string::npos) << badPose.result.output;
    EXPECT_TRUE (imageOf (badPose.png).isValid());
}

TEST (UiShot, LeavesTheSettingsFileByteIdenticalOrAbsent)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    const auto effect = testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
    // Loads a plug-in, picks a tab and goes through three poses in a single run, so there is
    // something that could be saved.
    const std::vector<std::string> busy { "--scale", "1", "--a", effect, "--tab", "1", "--pose", "deck",
                                          "--pose", "live:0.3", "--pose", "unloada" };

    {
        // A fresh home without a settings file: the run must not leave one behind. The second
        // block takes a home of its own, so neither case sees the other's files.
        testsupport::TemporaryHome home;
        const auto settings = home.configFolder().getChildFile ("KELDARA/KELDARA.settings");
        const auto shot = takeShot (home, busy);
        EXPECT_EQ (shot.result.ending.exitCode, 0) << shot.result.output;
        EXPECT_FALSE (settings.exists()) << settings.loadFileAsString();
    }
    {
        testsupport::TemporaryHome home;
        const auto settings = home.configFolder().getChildFile ("KELDARA/KELDARA.settings");
        ASSERT_TRUE (settings.getParentDirectory().createDirectory());
        // The stored "m.tab" is 5 while the run asks for tab 1, so saving the run's tab under that
        // name would change the bytes.
        const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                  "  <VALUE name=\"m.tab\" val=\"5\"/>\n  <VALUE name=\"onboard.seen\" val=\"0\"/>\n"
                                  "</PROPERTIES>\n";
        // Writes the UTF-8 bytes as they are. The comparison below is on raw bytes too, so even a
        // rewrite with the same values but other spacing or order would fail.
        ASSERT_TRUE (settings.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        juce::MemoryBlock before, after;
        ASSERT_TRUE (settings.loadFileAsData (before));
        const auto shot = takeShot (home, busy);
        EXPECT_EQ (shot.result.ending.exitCode, 0) << shot.result.output;
        ASSERT_TRUE (settings.loadFileAsData (after));
        EXPECT_EQ (after, before) << settings.loadFileAsString();
    }
}

TEST (UiShot, SlotLineNamesTheTestTypeAndMeasuringFrequencyShowsSlotACard)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto effect = testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();

    // No "--type" is given, so the slot line shows the type the program settles on by itself.
    const auto shot = takeShot (home, { "--scale", "1", "--a", effect, "--tab", "FREQUENCY", "--measure" });
    EXPECT_EQ (shot.result.ending.exitCode, 0) << shot.result.output;
    EXPECT_NE (shot.result.output.find ("slot A tested as: General\n"), std::string::npos) << shot.result.output;

    const auto image = imageOf (shot.png);
    ASSERT_TRUE (image.isValid());
    // At scale 1 one pixel is one unit of the layout, which lets the card's layout position below
    // be used directly as pixel coordinates.
    ASSERT_EQ (image.getWidth(), 1440);
    ASSERT_EQ (image.getHeight(), 900);

    // The card of slot A starts at (12, 50); its badge draws the letter in slot A's colour.
    const auto badge = slotColour (0);
    // Allows 12 steps a channel, as the edges of a drawn letter blend with what lies behind it.
    // The channels are unsigned bytes but are subtracted as int, so a negative difference reaches
    // abs intact.
    auto near = [&] (juce::Colour c) {
        return std::abs (c.getRed() - badge.getRed()) <= 12 && std::abs (c.getGreen() - badge.getGreen()) <= 12
               && std::abs (c.getBlue() - badge.getBlue()) <= 12;
    };
    int hits = 0;
    // Covers the 60 by 44 pixels from the card's corner. A single matching pixel is enough, so the
    // check does not depend on the letter's exact shape.
    for (int y = 50; y < 94; ++y)
        for (int x = 12; x < 72; ++x)
            hits += near (image.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (hits, 0) << "no pixel of slot A's colour on its card";
}

TEST (UiShot, APictureThatCannotBeWrittenNamesTheCauseAndKeepsTheEarlierFile)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto plain = home.home().getChildFile ("plain");
    ASSERT_TRUE (plain.replaceWithText ("old"));
    const auto limited = home.home().getChildFile ("limited.png");
    ASSERT_TRUE (limited.replaceWithText ("old"));
    // Uses the plain file as if it were a folder, so the path can never be opened for writing.
    const auto throughAFile = plain.getChildFile ("s.png").getFullPathName().toStdString();

    const auto app = appprocess::appPath();
    const auto shotArgs = [] (const std::string& png) { return std::vector<std::string> { "--ui-shot", png, "--size", "600x400", "--scale", "1" }; };
    auto limitedArgs = shotArgs (limited.getFullPathName().toStdString());
    // The shell takes the program as $0 and the picture's arguments as "$@", sets the limit and
    // then replaces itself by exec, so the exit code and output are the program's own. The limit
    // carries over: 16 blocks of 512 bytes, 8192 bytes a file, which the picture has to exceed for
    // this case to work.
    limitedArgs.insert (limitedArgs.begin(), { "-c", "ulimit -f 16; exec \"$0\" \"$@\"", app });

    struct Case
    {
        std::string program;
        std::vector<std::string> args;
        std::string expected;
        juce::File kept;
    };
    // In the second case going over the limit also raises SIGXFSZ, which ends a process by
    // default. The expected message and exit code 1 therefore need the program to outlive the
    // signal and see the failed write.
    const Case cases[] = {
        { app, shotArgs (throughAFile), "error: could not write " + throughAFile + " (not a directory)", plain },
        { "/bin/sh", limitedArgs, "error: could not write " + limited.getFullPathName().toStdString() + " (file too large)", limited },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        const auto result = appprocess::runProgram (c.program, c.args, shotLimitMs);
        EXPECT_EQ (result.ending.exitCode, 1) << result.output;
        EXPECT_NE (result.output.find (c.expected), std::string::npos) << result.output;
        // In the first case this is the file standing in the path, in the second the target
        // itself, whose old content must survive a write that breaks off halfway.
        EXPECT_EQ (c.kept.loadFileAsString(), "old");
    }
}
