/*
 * Lists a plug-in's current control settings as text lines, automatable ones first, then internal
 * ones moved from their defaults, then a count of the untouched rest.
 */
#include "verdicts/report/VhDescribeSettings.h"

#include <cmath>

namespace
{
constexpr int maxSettingLines = 120;

bool addedByHosting (const juce::String& name)
{
    // The "MIDI CC " prefix alone is not enough: a control named "MIDI CC Mix" has no bar and
    // stays listed.
    return name.startsWith ("ChannelBalance") || name.startsWith ("SignalPath")
           || (name.startsWith ("MIDI CC ") && name.containsChar ('|'));
}
} // namespace

juce::StringArray describeSettings (juce::AudioProcessor& plugin)
{
    juce::StringArray automatable, internalMoved;
    int internalAtDefault = 0;
    const auto* bypass = plugin.getBypassParameter();

    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (64);
        if (addedByHosting (name))
            continue;
        auto line = name + " = " + parameter->getCurrentValueAsText();
        const auto label = parameter->getLabel();
        // Avoids a doubled unit: "-6.0 dB" with the label "dB" stays as it is, while "-6.0" gains
        // it.
        if (label.isNotEmpty() && ! line.endsWith (label))
            line << " " << label;
        const bool isBypass = parameter == bypass;
        if (isBypass)
            line << "  [bypass]";

        // Bypass is listed even when it is not automatable and at its default.
        if (isBypass || parameter->isAutomatable())
            automatable.add (line);
        else if (std::abs (parameter->getValue() - parameter->getDefaultValue()) < 1e-6f)
            ++internalAtDefault;
        else
            internalMoved.add (line + "  [not automatable]");
    }

    auto lines = automatable;
    lines.addArray (internalMoved);
    // Internal controls come last and are cut first: 130 lines become 120 plus "... and 10 more
    // controls".
    if (lines.size() > maxSettingLines)
    {
        const int dropped = lines.size() - maxSettingLines;
        lines.removeRange (maxSettingLines, dropped);
        lines.add ("... and " + juce::String (dropped) + " more controls");
    }
    if (internalAtDefault > 0)
        lines.add ("(" + juce::String (internalAtDefault) + " further controls, not automatable, are at their default values)");
    return lines;
}
