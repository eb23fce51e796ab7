#include "verdicts/VhCheckupSummary.h"

#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhSoftwareVerdict.h"

namespace
{
template <typename Result>
VhVerdict laneVerdict (const Result* result, VhVerdict (*build) (const Result&))
{
    return result != nullptr ? build (*result) : notMeasuredVerdict();
}

bool warnsOrWorse (const VhVerdict& lane)
{
    return gradeSeverity (lane.grade) >= vhgrade::warn;
}

bool isBad (const VhVerdict& lane)
{
    return gradeSeverity (lane.grade) == vhgrade::bad;
}

// A good or unmeasured honesty lane starts the count at good, so that the overall grade is
// always a real grade even when every lane is informational.
int overallGradeOf (const VhVerdictSummary& lanes)
{
    int grade = gradeSeverity (lanes.honesty.grade) >= vhgrade::ok ? lanes.honesty.grade : vhgrade::good;
    for (const auto* lane : { &lanes.sound, &lanes.tone, &lanes.robust, &lanes.software })
        if (gradeSeverity (lane->grade) > gradeSeverity (grade))
            grade = lane->grade;
    return grade;
}

// The one thing to know first: a crash, then a dishonest plug-in, then what breaks under stress,
// before what it does to the sound.
juce::String overallHeadline (const VhVerdictSummary& lanes, int grade, bool crashedOrHung)
{
    if (grade == vhgrade::good)
        return "Clean, honest and light - safe on anything";
    if (crashedOrHung)
        return lanes.software.headline;
    if (warnsOrWorse (lanes.honesty))
        return lanes.honesty.headline;
    if (isBad (lanes.software) && ! isBad (lanes.robust))
        return lanes.software.headline;
    if (warnsOrWorse (lanes.robust))
        return lanes.robust.headline;
    if (warnsOrWorse (lanes.software))
        return lanes.software.headline;
    if (grade == vhgrade::bad)
        return "Adds audible artefacts - use with care";
    return "Colors the sound on purpose; honest plugin";
}
} // namespace

VhVerdict notMeasuredVerdict()
{
    return gradedVerdict (vhgrade::info, "not measured");
}

VhVerdictSummary overallGrade (const VhCheckupResults& results)
{
    VhVerdictSummary summary;
    summary.sound = laneVerdict (results.harmonics, distortionVerdict);
    summary.tone = laneVerdict (results.curve, responseVerdict);
    summary.honesty = laneVerdict (results.checks, honestyVerdict);
    summary.robust = laneVerdict (results.stress, robustnessVerdict);
    summary.software = laneVerdict (results.software, softwareVerdict);

    bool crashedOrHung = false;
    for (int bit = 0; results.software != nullptr && bit < vhSoftwareTestCount; ++bit)
        crashedOrHung = crashedOrHung || testCrashedOrHung (*results.software, bit);
    summary.overall = overallVerdict (summary, crashedOrHung);
    return summary;
}

VhVerdict overallVerdict (const VhVerdictSummary& lanes, bool crashedOrHung)
{
    const int grade = overallGradeOf (lanes);
    return gradedVerdict (grade, overallHeadline (lanes, grade, crashedOrHung));
}
