#pragma once

#include "verdicts/VhReportRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <limits>
#include <vector>

/** What a shown result was measured under that the screen no longer tells: the setting it was
    measured at once the plug-in's settings changed, and its level where the page shows another. */

/** "measured at Mode Wire - settings changed since" when the settings a result was measured at
    (the "name = value" lines of describeSettings) differ from the present ones in a control the
    user sets; with more than one changed control, " and N other settings" follows the first.
    Empty while they match. Read-only controls (meters, the hosting's own) are not compared. */
juce::String settingsChangedNote (const juce::StringArray& measuredAt, const juce::StringArray& now);

/** The shown level of a page that shows none: every tone states its own. */
inline constexpr double vhNoLevelShown = std::numeric_limits<double>::quiet_NaN();

/** "tone at +5.9 dBFS" (signalName "tone") when a signal was played at another level than the one
    the page shows (more than 0.05 dB apart) or on a page that shows none; empty when they agree or
    nothing was played. */
juce::String levelNote (const juce::String& signalName, double playedDbfs, double shownDbfs);

/** "music at +5.9 dBFS peaks" for the trust checks' driven pass of that drive (dB; its peaks go in
    1 dB below it); empty when the pass did not run. */
juce::String musicLevelNote (bool drivenPassRan, double driveDb);

/** What a result went in with, as a page's chips name it: which input (id tells inputs apart, name
    is what the text calls it), the tempo and how many seconds of a file were read. A tempo or a
    length of 0 is not part of the conditions. */
struct VhInputConditions
{
    juce::String id;       // the file's full path, or the test input's name
    juce::String name;     // "pink noise", or the file's name
    double bpm = 0.0;
    double seconds = 0.0;
};

/** "measured on pink noise at 128 BPM" when a result went in with another input than the page's
    chips show; "measured on the first 10 s at 128 BPM" or "measured at 128 BPM" for the same input
    read to another length (more than half a second apart) or played at another tempo (more than
    half a BPM apart). Empty when they agree. */
juce::String inputNote (const VhInputConditions& measured, const VhInputConditions& shown);

/** Puts each slot's settingsChangedNote (from noteOfSlot) in front of its headline numbers, in the
    warning grade; the other groups get an empty cell there so that the columns stay aligned. Groups
    of no single slot and failed measurements are left as they are. */
void markSettingsChanged (std::vector<VhMetricGroup>& groups, const std::function<juce::String (int slot)>& noteOfSlot);
