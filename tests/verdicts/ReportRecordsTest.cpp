// The report records own their texts and lists: copies are whole and independent.
#include "verdicts/VhReportRecords.h"

#include <gtest/gtest.h>

TEST (ReportRecords, CheckupGradesCopyAllSixVerdictsWithTheirLists)
{
    VhCheckupGrades grades;
    grades.slot = 1;
    grades.name = "B";
    // Pointers to members let one loop fill the verdicts and a second one check them in the same
    // order.
    auto lanes = { &VhVerdictSummary::overall, &VhVerdictSummary::sound, &VhVerdictSummary::tone,
                   &VhVerdictSummary::honesty, &VhVerdictSummary::robust, &VhVerdictSummary::software };
    int grade = 0;
    for (auto lane : lanes)
    {
        auto& verdict = grades.summary.*lane;
        // Runs 1, 2, 3, 4, 0, 1 and so stays within the grades. The sixth repeats the first, but
        // its texts carry the number 6, so swapped verdicts would still show.
        verdict.grade = ++grade % 5;
        verdict.headline = "headline " + juce::String (grade);
        verdict.detail = "detail " + juce::String (grade);
        verdict.problems.add ("problem " + juce::String (grade));
        verdict.notes.add ("note " + juce::String (grade));
    }

    // Taken before the original is changed. If the lists were shared, the two edits below would
    // appear in the copy.
    VhCheckupGrades copy = grades;
    grades.summary.tone.problems.clear(); // the copy keeps its own lists
    grades.summary.software.notes.set (0, "changed");

    EXPECT_EQ (copy.slot, 1);
    EXPECT_EQ (copy.name, "B");
    // The count starts again so that each verdict is compared with the number it was filled with.
    grade = 0;
    for (auto lane : lanes)
    {
        const auto& verdict = copy.summary.*lane;
        ++grade;
        EXPECT_EQ (verdict.grade, grade % 5);
        EXPECT_EQ (verdict.headline, "headline " + juce::String (grade));
        EXPECT_EQ (verdict.detail, "detail " + juce::String (grade));
        // An exact one-element list: neither the cleared problems nor the replaced note of the
        // original may be seen here.
        EXPECT_EQ (verdict.problems, juce::StringArray ("problem " + juce::String (grade)));
        EXPECT_EQ (verdict.notes, juce::StringArray ("note " + juce::String (grade)));
    }
}
