#pragma once

#include "bench/VhBenchModes.h"

// What the command line makes of this process. Pure functions: the application start calls them,
// and they can be checked without starting anything.
enum class VhStartRule
{
    bench, softwareChild, testTips, testReportTabs, window, uiShot
};

/** The first rule whose mode word is one whole argument: the child copy's word, then the bench
    modes' words in the order of benchModes(), then the self-tests'; with none of them, the window
    unless an argument is "--ui-shot". */
VhStartRule chooseStartRule (const juce::StringArray& args);

/** The handler of the bench mode the arguments choose, or nullptr for any other start. */
VhBenchHandler benchHandlerFor (const juce::StringArray& args);

/** Every bench mode word, in the order the rules test them. */
juce::StringArray benchModeWords();

/** The mode word of a rule other than bench as it stands on the command line; empty for bench and
    the window. */
juce::String modeWordOf (VhStartRule rule);

/** The argument that follows the first argument equal to word; empty when there is none. */
juce::String argumentAfter (const juce::StringArray& args, const juce::String& word);

/** Whether this start may run beside a running copy: the parameter string (the command line after
    the program's path) contains a mode word anywhere, case-sensitively, even inside a longer word. */
bool allowsSecondCopy (const juce::String& parameterString);

/** The answer to "--help" or "--version" in a start that would open the window (no mode word and
    no "--ui-shot"): the version line ("KELDARA " and version), or the usage lines of the window,
    of every bench mode and of "--ui-shot" with every option it takes; empty text
    for any other start. The answer needs no display and never meets a running window. */
juce::String versionOrHelpText (const juce::StringArray& args, const juce::String& version);
