/*
 * Moves, ranks, words and builds the verdicts that the measurement builders fill. Grades pass
 * through gradeSeverity before they are compared or put into words, so an unknown grade behaves as
 * info everywhere here.
 */
#include "verdicts/VhVerdict.h"

#include "signal/VhSilentOutput.h"

VhVerdict::VhVerdict (VhVerdict&& other) noexcept
    : grade (other.grade),
      headline (std::move (other.headline)),
      detail (std::move (other.detail)),
      problems (std::move (other.problems)),
      notes (std::move (other.notes))
{
    // A moved-from string or array is not promised to be empty, so the source is cleared by hand
    // to keep the header's promise.
    other.headline.clear();
    other.detail.clear();
    other.problems.clear();
    other.notes.clear();
}

VhVerdict& VhVerdict::operator= (VhVerdict&& other) noexcept
{
    // Without this test, assigning a verdict to itself would clear its own texts and lists.
    if (this != &other)
    {
        grade = other.grade;
        headline = std::move (other.headline);
        detail = std::move (other.detail);
        problems = std::move (other.problems);
        notes = std::move (other.notes);
        other.headline.clear();
        other.detail.clear();
        other.problems.clear();
        other.notes.clear();
    }
    return *this;
}

int gradeSeverity (int grade)
{
    // The grade constants rise from good to bad, so a valid grade is its own severity; 7 or -1
    // becomes 0.
    return (grade >= vhgrade::good && grade <= vhgrade::bad) ? grade : 0;
}

juce::String gradeReportWord (int grade)
{
    switch (gradeSeverity (grade))
    {
        case vhgrade::good: return "GOOD";
        case vhgrade::ok:   return "OK";
        case vhgrade::warn: return "WARN";
        case vhgrade::bad:  return "BAD";
        default:            return "INFO";
    }
}

juce::String gradeJsonWord (int grade)
{
    switch (gradeSeverity (grade))
    {
        case vhgrade::good: return "good";
        case vhgrade::ok:   return "ok";
        case vhgrade::warn: return "warn";
        case vhgrade::bad:  return "bad";
        default:            return "none";
    }
}

bool isWorseThan (const VhVerdict& a, const VhVerdict& b)
{
    return gradeSeverity (a.grade) > gradeSeverity (b.grade);
}

void finishVerdict (VhVerdict& result, VhVerdict& verdict,
                    const juce::StringArray& problems, const juce::StringArray& notes)
{
    verdict.problems = problems;
    verdict.notes = notes;
    result = std::move (verdict);
    // The move leaves the grade behind, so a reused verdict would start from the old one; a fresh
    // default resets it to info.
    verdict = VhVerdict();
}

VhVerdict gradedVerdict (int grade, const juce::String& headline, const juce::String& detail)
{
    VhVerdict v;
    v.grade = grade;
    v.headline = headline;
    v.detail = detail;
    return v;
}

// Info ranks lowest in isWorseThan, so a silent plug-in does not outrank even a good verdict.
VhVerdict failedVerdict (const juce::String& headline, const juce::String& error)
{
    // A plug-in that gave nothing back was not measured; no measurement of ours failed.
    if (isSilentOutputError (error))
        return gradedVerdict (vhgrade::info, "Not measured: the output is silent", error);
    return gradedVerdict (vhgrade::warn, headline, error);
}

void appendDetail (juce::String& detail, const juce::String& part)
{
    detail = detail.isEmpty() ? part : detail + "; " + part;
}
