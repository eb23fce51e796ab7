#pragma once

#include <juce_core/juce_core.h>

// One graded, plain-language judgement of a measurement. Builders fill it from a result record;
// every reader (verdict list, cards, exports, report, bench modes) builds its own copy.
struct VhVerdict
{
    int grade = 0;              // 1 good, 2 ok, 3 warn, 4 bad; any other value is info
    juce::String headline;      // what the plug-in does, in the user's words
    juce::String detail;        // the numbers behind the headline, parts joined with "; "
    juce::StringArray problems; // short fault phrases, in the order they were checked
    juce::StringArray notes;    // explanations and caveats, in the order they were met

    VhVerdict() = default;
    VhVerdict (const VhVerdict&) = default;
    VhVerdict& operator= (const VhVerdict&) = default;

    // A moved-from verdict keeps its grade and is left with empty texts and lists.
    VhVerdict (VhVerdict&& other) noexcept;
    VhVerdict& operator= (VhVerdict&& other) noexcept;
};

namespace vhgrade
{
constexpr int info = 0;
constexpr int good = 1;
constexpr int ok = 2;
constexpr int warn = 3;
constexpr int bad = 4;
} // namespace vhgrade

/** Orders grades from best to worst: info 0, good 1, ok 2, warn 3, bad 4 (unknown grades are info). */
int gradeSeverity (int grade);

/** "GOOD", "OK", "WARN", "BAD" or "INFO": the grade's word in the markdown report. */
juce::String gradeReportWord (int grade);

/** "good", "ok", "warn", "bad" or "none": the grade's word in the JSON export. */
juce::String gradeJsonWord (int grade);

/** True when a is strictly worse than b; on a tie the earlier verdict stays the worst. */
bool isWorseThan (const VhVerdict& a, const VhVerdict& b);

/** Hands the collected problems and notes to the verdict, moves it into result and leaves the
    source verdict empty. */
void finishVerdict (VhVerdict& result, VhVerdict& verdict,
                    const juce::StringArray& problems, const juce::StringArray& notes);

/** A measurement builder's verdict: grade, headline and detail, with empty lists. */
VhVerdict gradedVerdict (int grade, const juce::String& headline, const juce::String& detail = {});

/** The verdict every builder gives a failed measurement: warn, the headline, and the error as detail;
    info and "Not measured: the output is silent" where the error says the output was silent. */
VhVerdict failedVerdict (const juce::String& headline, const juce::String& error);

/** Appends one part to a detail text, after "; " when the detail is not empty. */
void appendDetail (juce::String& detail, const juce::String& part);
