#pragma once

#include <array>

/** Keeps a live verdict's grade steady: a new grade shows only once it has come five evaluations in
    a row, so a reading at a grade boundary does not flicker. One hold per slot index 0 to 3. */
class VhLiveGradeHold
{
public:
    /** The grade to draw for this evaluation of the slot's verdict (a negative slot counts as 0). */
    int gradeToShow (int slot, int grade);

private:
    struct Hold
    {
        int shown = 0;
        int candidate = 0;
        int count = 0;
    };
    std::array<Hold, 4> holds {};
};
