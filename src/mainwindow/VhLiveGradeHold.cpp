#include "mainwindow/VhLiveGradeHold.h"

#include <algorithm>

int VhLiveGradeHold::gradeToShow (int slot, int grade)
{
    auto& hold = holds[(size_t) std::clamp (slot, 0, (int) holds.size() - 1)];
    constexpr int evaluationsToSwitch = 5;

    if (grade == hold.shown)
    {
        hold.count = 0;
    }
    else if (grade == hold.candidate)
    {
        if (++hold.count >= evaluationsToSwitch)
        {
            hold.shown = grade;
            hold.count = 0;
        }
    }
    else
    {
        hold.candidate = grade;
        hold.count = 1;
    }
    return hold.shown;
}
