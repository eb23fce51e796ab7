// The verdict box's cells and its live grade hold.
#include <gtest/gtest.h>

#include "mainwindow/VhLiveGradeHold.h"
#include "mainwindow/VhVerdictCells.h"

TEST (VerdictCells, CellsShareTheBoxEightPixelsApartAndLeaveRoomForTheLiveBadge)
{
    const juce::Rectangle<float> box { 178, 150, 600, 36 };

    const auto live = verdictCellAreas (box, 2, true);
    ASSERT_EQ (live.size(), 2u);
    EXPECT_EQ (live[0], juce::Rectangle<float> (178, 150, 250, 36));
    EXPECT_EQ (live[1], juce::Rectangle<float> (436, 150, 250, 36));

    const auto one = verdictCellAreas (box, 1, false);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0], box);

    const auto three = verdictCellAreas (box, 3, false);
    ASSERT_EQ (three.size(), 3u);
    EXPECT_FLOAT_EQ (three[2].getRight(), box.getRight());

    EXPECT_TRUE (verdictCellAreas (box, 0, false).empty());
    // A box narrower than the badge's room leaves nothing for the cells.
    EXPECT_FLOAT_EQ (verdictCellAreas ({ 0, 0, 60, 36 }, 1, true)[0].getWidth(), 0.0f);
}

TEST (LiveGradeHold, ANewVerdictShowsOnItsFifthEvaluationInARowWithItsOwnGrade)
{
    VhLiveGradeHold hold;
    const auto clean = gradedVerdict (vhgrade::good, "Clean: distortion stays below audible territory", "THD 0.001 %");
    const auto aliasing = gradedVerdict (vhgrade::warn, "Some aliasing sneaks in - can get audible on bright sources");
    const auto expectShown = [] (const VhVerdict& shown, const VhVerdict& expected, int step)
    {
        EXPECT_EQ (shown.headline, expected.headline) << step;
        EXPECT_EQ (shown.grade, expected.grade) << step;
    };

    // The first verdict shows at once, with its own grade.
    expectShown (hold.verdictToShow (0, clean), clean, 0);

    // Flicker between two verdicts keeps the first, text and grade together.
    for (int i = 0; i < 6; ++i)
        expectShown (hold.verdictToShow (0, i % 2 == 0 ? aliasing : clean), clean, i);

    // Five in a row: the new verdict shows, again with its own grade.
    for (int i = 1; i < 5; ++i)
        expectShown (hold.verdictToShow (0, aliasing), clean, i);
    expectShown (hold.verdictToShow (0, aliasing), aliasing, 5);

    // The shown verdict coming again brings its latest detail.
    auto newer = aliasing;
    newer.detail = "worst spur -84.0 dB";
    EXPECT_EQ (hold.verdictToShow (0, newer).detail, "worst spur -84.0 dB");

    // A grade change alone is a new verdict too.
    auto regraded = aliasing;
    regraded.grade = vhgrade::bad;
    expectShown (hold.verdictToShow (0, regraded), aliasing, 6);

    // Slots hold apart; A minus B (-1) shares slot A's hold.
    expectShown (hold.verdictToShow (1, aliasing), aliasing, 7);
    expectShown (hold.verdictToShow (-1, clean), aliasing, 8);
}
