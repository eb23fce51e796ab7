#pragma once

#include "verdicts/VhVerdict.h"

#include <array>

/** Keeps a live verdict steady: a verdict with a new headline or grade shows only once it has come
    five evaluations in a row, so a reading at a grade boundary does not flicker. The headline and
    the grade are held together: a held verdict is drawn as it was, never a new headline with the
    grade of the one before. The first verdict of a slot shows at once; while the shown one comes
    again its details follow the latest reading. One hold per slot index 0 to 3. */
class VhLiveGradeHold
{
public:
    /** The verdict to draw for this evaluation of the slot's verdict (a negative slot counts as 0). */
    VhVerdict verdictToShow (int slot, const VhVerdict& verdict);

private:
    struct Hold
    {
        bool showsAny = false;
        VhVerdict shown;
        juce::String candidateHeadline;
        int candidateGrade = 0;
        int count = 0;
    };
    std::array<Hold, 4> holds {};
};
