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

TEST (LiveGradeHold, ANewGradeShowsOnItsFifthEvaluationInARow)
{
    VhLiveGradeHold hold;
    // The first grade itself needs five evaluations: before, nothing was shown (0).
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ (hold.gradeToShow (0, 2), 0) << i;
    EXPECT_EQ (hold.gradeToShow (0, 2), 2);

    // Flicker between 2 and 3 keeps 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (hold.gradeToShow (0, i % 2 == 0 ? 3 : 2), 2) << i;

    for (int i = 1; i < 5; ++i)
        EXPECT_EQ (hold.gradeToShow (0, 3), 2) << i;
    EXPECT_EQ (hold.gradeToShow (0, 3), 3);

    // Slots hold apart; A minus B (-1) shares slot A's hold.
    EXPECT_EQ (hold.gradeToShow (1, 3), 0);
    EXPECT_EQ (hold.gradeToShow (-1, 3), 3);
}
