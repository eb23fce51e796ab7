#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabModes.h"

#include <optional>

// What a "--ui-shot" command line asks for: the picture, the plug-ins, the tab, the scripted
// poses and the picture's size. Pure parsing, so the rules can be checked without a component.
struct VhUiShotOptions
{
    juce::String outputPath;
    juce::String slotAPath, slotBPath;
    juce::String tab;
    juce::String reportPath;
    juce::String type;
    juce::String audio;
    juce::String view;
    juce::String zoom;
    double listenSeconds = -1.0; // below 0: not given
    juce::StringArray paramAssignments;
    juce::StringArray poses;
    int width = 1440;
    int height = 900;
    float scale = 2.0f;
    bool measure = false;
    bool checkup = false;
    bool quick = false;
    /** The first argument that is no option of "--ui-shot" or has an unusable value, as a
        sentence; empty when every argument is usable. */
    juce::String problem;
};

/** The largest picture "--ui-shot" draws, in pixels a side (the size times the scale). */
constexpr int largestShotSide = 8192;

/** Reads every option it knows from the whole argument list, in order; an option that takes a
    value takes the next argument (empty at the end). An argument it does not know, a value it
    cannot use and a picture larger than largestShotSide a side set problem. */
VhUiShotOptions parseUiShotArguments (const juce::StringArray& args);

/** "KELDARA --ui-shot <out.png>" and every option it takes with the values each accepts. */
juce::String uiShotUsageLine();

/** "--size" text: the width is the number before the first "x" (the whole text without one), at
    least 600; the height the number after the last "x", at least 400. */
void parseShotSize (const juce::String& text, int& width, int& height);

/** The tab a "--tab" text names: digits give their number; otherwise the last of names that begins
    with the text, or equals it once blanks are removed, ignoring case. False with the error line
    (without its line end) when nothing matches. */
bool resolveShotTab (const juce::String& text, const juce::StringArray& names, int& index, juce::String& error);

/** The YOUR AUDIO view a "--view" text names: none for an empty text or a negative number, the
    pitch view for "pitch", the spectrum view for a word beginning "reson" or "spec", else the view
    of the leading number (the saved "m.material.view" numbers), at most the spectrum view's 5. */
std::optional<VhAudioView> shotAudioView (const juce::String& text);

/** The test signal an "--audio" text names: pink noise for "pink", white noise for "white", the
    resonance test for "resonance" (any case); the user's file for anything else, which is a path. */
VhAudioSignal shotAudioSignal (const juce::String& text);
