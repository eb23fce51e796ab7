#pragma once

#include <juce_core/juce_core.h>

/** What stands between a verdict's headline and its detail in one value text. */
inline const juce::String headlineSeparator { "  -  " };

/** The words of a verdict card, taken apart from what a verdict cell registered. */
struct VhVerdictCardText
{
    juce::String title;        // "Verdict", or the headline's lead before ": " when there are problems
    juce::String headline;
    juce::String detail;
    juce::StringArray firstGroup;  // the problems, or the headline alone
    bool firstGroupIsHeadline = false;
    juce::StringArray secondGroup; // the notes, or the detail's parts: what else was measured
};

/** Splits value ("headline  -  detail") when the detail is empty, and sorts problems, notes and
    detail into the card's two groups, each item starting with a capital. */
VhVerdictCardText verdictCardText (const juce::String& value, const juce::String& detail,
                                   const juce::StringArray& problems, const juce::StringArray& notes);

/** The text cut at every ";" outside round brackets, each piece trimmed, empty pieces dropped. */
juce::StringArray splitOutsideBrackets (const juce::String& text);

/** The text with its first character in upper case. */
juce::String withCapitalFirst (const juce::String& text);
