/*
 * Builds the one-line notice for a label that was not found; the labels Peak, RMS, Peak are listed
 * as "Peak, RMS", and an empty list drops that part.
 */
#include "mainwindow/VhPoseReadoutText.h"

juce::String poseNoReadoutLine (const juce::String& label, const juce::StringArray& targetLabels)
{
    auto line = "  (pose: no readout labelled '" + label + "' on this tab";
    if (! targetLabels.isEmpty())
    {
        juce::StringArray distinct;
        for (const auto& each : targetLabels)
            distinct.addIfNotAlreadyThere (each);
        line << "; available: " << distinct.joinIntoString (", ");
    }
    return line + ")\n";
}
