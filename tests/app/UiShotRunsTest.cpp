// "--ui-shot" options and steps that run the checkup, the shootout, YOUR AUDIO and the play head,
// as the built program runs them: each picture is opened and probed where the layout puts things.
#include "support/AppProcess.h"
#include "support/AudioFiles.h"
#include "support/DisplayPresent.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int runsShotLimitMs = 120000;

std::string shotEffectPath()
{
    return testplugins::ours ("KeldaraTestEffect").getFullPathName().toStdString();
}

/** Runs one picture at scale 1 and loads it; an invalid image when the run failed. */
juce::Image shoot (const testsupport::TemporaryHome& home, const char* name, std::vector<std::string> extra)
{
    const auto png = home.home().getChildFile (name);
    std::vector<std::string> args { "--ui-shot", png.getFullPathName().toStdString(), "--scale", "1" };
    args.insert (args.end(), extra.begin(), extra.end());
    const auto result = appprocess::run (args, runsShotLimitMs);
    EXPECT_TRUE (result.ending.exited) << name;
    EXPECT_EQ (result.ending.exitCode, 0) << name << "\n" << result.output;
    return juce::ImageFileFormat::loadFrom (png);
}

struct Span
{
    int start, end; // half open
    int length() const { return end - start; }
};

/** Runs of pixels that differ from the background colour along a row or a column. */
std::vector<Span> runsOff (const juce::Image& image, juce::Colour background, bool alongRow, int fixed, int from, int to)
{
    std::vector<Span> runs;
    for (int i = from; i < to; ++i)
    {
        const auto c = alongRow ? image.getPixelAt (i, fixed) : image.getPixelAt (fixed, i);
        if (c == background)
            continue;
        if (! runs.empty() && runs.back().end == i)
            ++runs.back().end;
        else
            runs.push_back ({ i, i + 1 });
    }
    return runs;
}

bool saturated (juce::Colour c)
{
    const auto hi = juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
    const auto lo = juce::jmin (c.getRed(), c.getGreen(), c.getBlue());
    return hi - lo >= 30;
}

/** The colours of the overview lane's question dots, top to bottom, down the dot column. */
std::vector<juce::Colour> questionDots (const juce::Image& image)
{
    constexpr int dotColumn = 221;
    std::vector<juce::Colour> dots;
    for (int y = 340; y < 800; ++y)
    {
        if (! saturated (image.getPixelAt (dotColumn, y)))
            continue;
        dots.push_back (image.getPixelAt (dotColumn, y + 4)); // the middle of a 10 px dot
        y += 12;
    }
    return dots;
}

/** The column of the play head: the one column of the chart frame that is white over 300 rows. */
int playheadColumn (const juce::Image& image)
{
    int found = -1, count = 0;
    for (int x = 168; x < 1428; ++x)
    {
        int white = 0;
        for (int y = 142; y < 832; ++y)
            white += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
        if (white >= 300)
        {
            found = x;
            ++count;
        }
    }
    return count == 1 ? found : -count - 1;
}

/** The tab-strip row whose outline is brightest: the lit one. Along the strip's top edge the rows'
    outlines are lighter than the shaded background between them. */
int litStripRow (const juce::Image& image)
{
    constexpr int top = 104;
    std::vector<Span> rows;
    for (int x = 168; x < 1428; ++x)
    {
        if (image.getPixelAt (x, top).getRed() < 0x24)
            continue;
        if (! rows.empty() && rows.back().end == x)
            ++rows.back().end;
        else
            rows.push_back ({ x, x + 1 });
    }
    std::erase_if (rows, [] (const Span& r) { return r.length() < 40; });

    int lit = -1;
    float brightest = 0.0f;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto b = image.getPixelAt ((rows[i].start + rows[i].end) / 2, top).getBrightness();
        if (b > brightest)
        {
            brightest = b;
            lit = (int) i;
        }
    }
    return rows.size() == 6 ? lit : -10 - (int) rows.size();
}
} // namespace

TEST (UiShotRuns, ShootoutStepShowsItsPageWithThreeButtonsAlongTheBottom)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto image = shoot (home, "shootout.png", { "--a", shotEffectPath(), "--b", shotEffectPath(), "--pose", "shootout" });
    ASSERT_TRUE (image.isValid());

    // In the chart frame (168, 142, 1260, 690): LISTEN and SAVE SCOREBOARD 190 px wide, BACK TO
    // OVERVIEW 150, 8 px apart, from the page's left edge; 32 px high.
    constexpr int buttonMiddle = 803;
    const auto page = image.getPixelAt (175, buttonMiddle);
    const auto buttons = runsOff (image, page, true, buttonMiddle, 169, 1427);
    ASSERT_EQ (buttons.size(), 3u);
    EXPECT_EQ (buttons[0].length(), 190);
    EXPECT_EQ (buttons[1].length(), 190);
    EXPECT_EQ (buttons[2].length(), 150);
    EXPECT_EQ (buttons[1].start - buttons[0].end, 8);
    EXPECT_EQ (buttons[2].start - buttons[1].end, 8);

    const int column = buttons[0].start + 3; // beside the label
    const auto down = runsOff (image, page, false, column, buttonMiddle - 40, 831);
    const auto hit = std::find_if (down.begin(), down.end(), [&] (const Span& r) { return r.start <= buttonMiddle && buttonMiddle < r.end; });
    ASSERT_NE (hit, down.end());
    EXPECT_EQ (hit->length(), 32);
}

TEST (UiShotRuns, AudioShowsYourAudioWithTheViewLit)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    audiofiles::TempFolder folder;
    const auto tone = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "1", { "sine", "440" });
    ASSERT_TRUE (tone.existsAsFile());

    // The six YOUR AUDIO views in the strip: a test signal shows SPECTRUM (the fifth), a file the
    // view "--view" names.
    const auto spectrum = shoot (home, "pink.png", { "--a", shotEffectPath(), "--audio", "PINK" });
    ASSERT_TRUE (spectrum.isValid());
    EXPECT_EQ (litStripRow (spectrum), 4);
    const auto overlaid = shoot (home, "file.png", { "--a", shotEffectPath(), "--audio", tone.getFullPathName().toStdString(),
                                                     "--view", "1" });
    ASSERT_TRUE (overlaid.isValid());
    EXPECT_EQ (litStripRow (overlaid), 1);

    // The rail lights YOUR AUDIO (row 3 at y 340) and not SOUND (row 0 at y 172).
    const auto rowFill = [&] (int y) { return spectrum.getPixelAt (100, y + 50).getBrightness(); };
    EXPECT_GT (rowFill (340), rowFill (172) + 0.02f);
}

// MEASURE on YOUR AUDIO without a file asks for one; drawn without a display there is nowhere to
// show the chooser, so the choice ends as a cancel and the picture is written.
TEST (UiShotRuns, MeasureOnYourAudioWithoutADisplayEndsTheFileChoiceAsACancel)
{
    testsupport::TemporaryHome home;
    const auto png = home.home().getChildFile ("ask.png");
    const auto result = appprocess::run ({ "--ui-shot", png.getFullPathName().toStdString(), "--scale", "1", "--a",
                                           shotEffectPath(), "--tab", "9", "--measure" },
                                         runsShotLimitMs, { "DISPLAY=" });
    ASSERT_TRUE (result.ending.exited) << result.output;
    EXPECT_EQ (result.ending.exitCode, 0) << result.output;
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (png).isValid());
}

TEST (UiShotRuns, ListenPutsThePlayHeadAtItsSecondOnTheAudioFile)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    audiofiles::TempFolder folder;
    const auto tone = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "3", { "sine", "440" });
    ASSERT_TRUE (tone.existsAsFile());

    auto shotAt = [&] (const char* name, const char* seconds) {
        return shoot (home, name, { "--a", shotEffectPath(), "--audio", tone.getFullPathName().toStdString(), "--view", "pitch",
                                    "--measure", "--listen", seconds });
    };
    const auto one = shotAt ("one.png", "1");
    const auto two = shotAt ("two.png", "2");
    ASSERT_TRUE (one.isValid() && two.isValid());
    EXPECT_EQ (litStripRow (one), 5); // PITCH
    const int x1 = playheadColumn (one), x2 = playheadColumn (two);
    ASSERT_GT (x1, 0);
    ASSERT_GT (x2, 0);

    // The time axis spans the three seconds of the file across the plot.
    const int second = x2 - x1;
    EXPECT_GT (second * 3, 900);
    EXPECT_GE (x1 - second, 168);
    EXPECT_LE (x2 + second, 1428);
}

TEST (UiShotRuns, CheckupAnswersTheSessionQuestionAndQuickLeavesItOpen)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display";
    testsupport::TemporaryHome home;
    const auto quick = shoot (home, "quick.png", { "--a", shotEffectPath(), "--quick" });
    const auto full = shoot (home, "full.png", { "--a", shotEffectPath(), "--checkup" });
    ASSERT_TRUE (quick.isValid() && full.isValid());

    // The lane's four questions: does it do its job, does it add anything, is it honest (the quick
    // checkup measures these) and will it behave in a session (STRESS and SOFTWARE).
    const auto quickDots = questionDots (quick), fullDots = questionDots (full);
    ASSERT_EQ (quickDots.size(), 4u);
    ASSERT_EQ (fullDots.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (quickDots[i], fullDots[i]) << i;
    EXPECT_NE (quickDots[3], fullDots[3]);
    EXPECT_GT (quickDots[3].getBlue(), quickDots[3].getRed()) << "an unanswered question's dot is the neutral blue-grey";
}
