/*
 * Passes each slot's verdicts through a shown verdict, a candidate and a counter that together
 * decide what is drawn.
 */
#include "mainwindow/VhLiveGradeHold.h"

#include <algorithm>

VhVerdict VhLiveGradeHold::verdictToShow (int slot, const VhVerdict& verdict)
{
    auto& hold = holds[(size_t) std::clamp (slot, 0, (int) holds.size() - 1)];
    constexpr int evaluationsToSwitch = 5;

    const bool shownAgain = hold.showsAny && verdict.headline == hold.shown.headline && verdict.grade == hold.shown.grade;
    if (! hold.showsAny || shownAgain)
    {
        hold.showsAny = true;
        hold.shown = verdict;
        // The candidate itself is kept; if it comes back, its count starts again from 1.
        hold.count = 0;
        return verdict;
    }
    if (verdict.headline == hold.candidateHeadline && verdict.grade == hold.candidateGrade)
    {
        // The first sighting counts 1, so the fourth repeat reaches 5 and is returned in that same
        // call.
        if (++hold.count >= evaluationsToSwitch)
        {
            hold.shown = verdict;
            hold.count = 0;
        }
    }
    else
    {
        hold.candidateHeadline = verdict.headline;
        hold.candidateGrade = verdict.grade;
        hold.count = 1;
    }
    return hold.shown;
}
