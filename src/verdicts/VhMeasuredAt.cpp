/*
 * Writes the short notes that tell under which settings, level, tempo or input a shown result was
 * measured. Each note function compares the measured conditions with the present ones and returns
 * an empty string when there is nothing to say. markSettingsChanged relies on that: it takes any
 * non-empty note as a change and only then adds cells to the groups.
 */
#include "verdicts/VhMeasuredAt.h"

#include "signal/VhNumberFormat.h"

#include <cmath>

namespace
{
/** The lines of controls the user sets: a "name = value" line that is not flagged read-only. */
juce::StringArray userSetLines (const juce::StringArray& settings)
{
    juce::StringArray lines;
    for (const auto& line : settings)
        if (line.contains (" = ") && ! line.endsWith ("[not automatable]"))
            lines.add (line);
    return lines;
}

// Cuts at the first " = ", so a value may contain the same characters without changing the name.
juce::String nameOf (const juce::String& line)
{
    return line.upToFirstOccurrenceOf (" = ", false, false);
}

/** "Mode Wire" from "Mode = Wire", without the bypass flag. */
juce::String spokenSetting (const juce::String& line)
{
    auto value = line.fromFirstOccurrenceOf (" = ", false, false);
    // Two spaces before the bracket mark a flag; a value such as "Hall [big]" with one space stays
    // whole.
    value = value.upToFirstOccurrenceOf ("  [", false, false).trim();
    return nameOf (line) + " " + value;
}
} // namespace

juce::String settingsChangedNote (const juce::StringArray& measuredAt, const juce::StringArray& now)
{
    // Whole lines are compared, so a new value makes the old line go missing. From Mode = Wire,
    // Mix = 50 to Mode = Tube, Mix = 70, Gain = 1, two lines changed and one appeared: "measured
    // at Mode Wire and 2 other settings - settings changed since".
    const auto before = userSetLines (measuredAt);
    const auto after = userSetLines (now);

    juce::StringArray changed;
    for (const auto& line : before)
        if (! after.contains (line))
            changed.add (line);
    // A control that appeared since (the plug-in grew a parameter) changed the settings too.
    int appeared = 0;
    for (const auto& line : after)
        if (! before.contains (line))
        {
            // A changed control also shows up as an unknown line here; looking up its name keeps
            // it from being counted twice.
            const auto name = nameOf (line);
            const auto known = std::any_of (before.begin(), before.end(), [&] (const juce::String& b) { return nameOf (b) == name; });
            appeared += known ? 0 : 1;
        }
    if (changed.isEmpty() && appeared == 0)
        return {};

    // Only new controls appeared, so there is no old value to quote.
    if (changed.isEmpty())
        return "settings changed since it was measured";
    juce::String note = "measured at " + spokenSetting (changed[0]);
    const auto others = changed.size() - 1 + appeared;
    if (others > 0)
        note << " and " << others << (others == 1 ? " other setting" : " other settings");
    return note + " - settings changed since";
}

juce::String levelNote (const juce::String& signalName, double playedDbfs, double shownDbfs)
{
    // A shown level of NaN fails isfinite, which skips the comparison and always states the played
    // level.
    if (! isPrintableReading (playedDbfs) || (std::isfinite (shownDbfs) && std::abs (playedDbfs - shownDbfs) <= 0.05))
        return {};
    return signalName + " at " + formatSignedDbfs (playedDbfs);
}

juce::String musicLevelNote (bool drivenPassRan, double driveDb)
{
    if (! drivenPassRan || ! std::isfinite (driveDb))
        return {};
    return "music at " + formatSignedDbfs (driveDb - 1.0) + " peaks";
}

juce::String inputNote (const VhInputConditions& measured, const VhInputConditions& shown)
{
    // Both values must be above 0, so a condition missing on either side never counts as a
    // difference.
    const auto differs = [] (double a, double b, double by) { return a > 0.0 && b > 0.0 && std::abs (a - b) > by; };
    juce::String note;
    if (measured.id != shown.id)
        note << " on " << measured.name;
    else if (differs (measured.seconds, shown.seconds, 0.5))
        note << " on the first " << formatFixed (measured.seconds, measured.seconds < 10.0 ? 1 : 0) << " s";
    if (differs (measured.bpm, shown.bpm, 0.5))
        note << " at " << juce::roundToInt (measured.bpm) << " BPM";
    // Every piece begins with a space, so they join in any combination.
    return note.isEmpty() ? note : "measured" + note;
}

void markSettingsChanged (std::vector<VhMetricGroup>& groups, const std::function<juce::String (int slot)>& noteOfSlot)
{
    // Gets one entry per group, empty ones included, so that the index fits both lists below.
    std::vector<juce::String> notes;
    bool anyChanged = false;
    for (const auto& group : groups)
    {
        const auto marked = group.slot >= 0 && group.error.isEmpty() && ! group.metrics.empty();
        notes.push_back (marked ? noteOfSlot (group.slot) : juce::String());
        anyChanged = anyChanged || notes.back().isNotEmpty();
    }
    if (! anyChanged)
        return;
    // Each call inserts another cell, so run this once on freshly built groups.
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].error.isEmpty() && ! groups[i].metrics.empty())
            groups[i].metrics.insert (groups[i].metrics.begin(), VhMetric ({}, notes[i], notes[i].isEmpty() ? vhgrade::info : vhgrade::warn, {}));
}
