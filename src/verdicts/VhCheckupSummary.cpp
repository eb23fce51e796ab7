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

/** The lanes whose test did not run or had nothing to measure, by their card labels. */
juce::StringArray unmeasuredLaneNames (const VhVerdictSummary& lanes)
{
    juce::StringArray names;
    const std::pair<const VhVerdict*, const char*> named[] = {
        { &lanes.sound, "sound" }, { &lanes.tone, "tone" }, { &lanes.honesty, "honesty" },
        { &lanes.robust, "robust" }, { &lanes.software, "software" },
    };
    for (const auto& [lane, name] : named)
        if (isNotMeasuredVerdict (*lane))
            names.add (name);
    return names;
}

// The one thing to know first: a crash, then a dishonest plug-in, then what breaks under stress,
// before what it does to the sound. A clean result claims only the lanes that were measured.
juce::String overallHeadline (const VhVerdictSummary& lanes, int grade, bool crashedOrHung)
{
    if (grade == vhgrade::good)
    {
        const auto unmeasured = unmeasuredLaneNames (lanes);
        return unmeasured.isEmpty() ? juce::String ("Clean, honest and light - safe on anything")
                                    : "Clean on what was measured - not measured: " + unmeasured.joinIntoString (", ");
    }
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

bool isNotMeasuredVerdict (const VhVerdict& verdict)
{
    return verdict.grade == vhgrade::info
           && (verdict.headline.startsWithIgnoreCase ("not measured") || verdict.headline.startsWithIgnoreCase ("not tested"));
}

VhVerdictSummary overallGrade (const VhCheckupResults& results)
{
    VhVerdictSummary summary;
    summary.sound = laneVerdict (results.harmonics, distortionVerdict);
    summary.tone = laneVerdict (results.curve, responseVerdict);
    summary.honesty = laneVerdict (results.checks, honestyVerdict);
    summary.robust = laneVerdict (results.stress, robustnessVerdict);
    summary.software = laneVerdict (results.software, softwareVerdict);

    // The software tests run alone (an instrument's or a pitch corrector's checkup): their verdict
    // is the whole answer, with its problems and notes.
    const bool softwareOnly = results.software != nullptr && results.harmonics == nullptr && results.curve == nullptr
                              && results.checks == nullptr && results.stress == nullptr;
    if (softwareOnly)
    {
        summary.overall = summary.software;
        return summary;
    }

    bool crashedOrHung = false;
    for (int bit = 0; results.software != nullptr && bit < vhSoftwareTestCount; ++bit)
        crashedOrHung = crashedOrHung || testCrashedOrHung (*results.software, bit);
    summary.overall = overallVerdict (summary, crashedOrHung);
    return summary;
}

VhVerdict overallVerdict (const VhVerdictSummary& lanes, bool crashedOrHung)
{
    if (unmeasuredLaneNames (lanes).size() == 5)
        return notMeasuredVerdict();
    const int grade = overallGradeOf (lanes);
    return gradedVerdict (grade, overallHeadline (lanes, grade, crashedOrHung));
}
