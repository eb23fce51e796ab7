#include "analyzers/VhStressPickers.h"

#include "core/VhParameterTraits.h"
#include "core/VhReadOnlyParameters.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
constexpr int maxSwitches = 8;

/** A non-automatable parameter whose last word is one of these is a mode or a switch in disguise.
    Words of four or more characters also match as endings ("oversampling", "submode"). */
const char* const modeParameterWords[] = { "mode", "type", "shape", "slope", "on", "enabled", "enable", "active", "bypass",
                                  "solo", "mute", "select", "selected", "quality", "oversampling" };

bool isUsableParameter (const juce::AudioProcessorParameter* p, const juce::AudioProcessorParameter* bypass)
{
    return p != nullptr && p != bypass && ! isHostParameter (*p);
}

/** An output of the plug-in (a meter and the like) rather than a setting: marked read-only. */
bool isPluginOutput (const juce::AudioProcessorParameter& p, const std::set<juce::String>& readOnlyIds)
{
    const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p);
    return hosted != nullptr && readOnlyIds.count (hosted->getParameterID()) > 0;
}

bool isContinuous (const juce::AudioProcessorParameter& p)
{
    return ! p.isDiscrete() && ! p.isBoolean() && p.getNumSteps() > 128;
}

bool lastWordNamesAMode (const juce::String& name)
{
    const auto lower = name.toLowerCase();
    auto word = lower.substring (lower.lastIndexOfChar (' ') + 1);
    word = word.substring (word.lastIndexOfChar ('_') + 1);
    for (const juce::String keyword : modeParameterWords)
        if (word == keyword || (keyword.length() >= 4 && word.endsWith (keyword)))
            return true;
    return false;
}

/** The number in a value text (leading "+" dropped, up to the first space), when it is a whole
    number written with digits and minus signs only. */
bool wholeNumberIn (const juce::String& text, double& value)
{
    auto number = text.trimCharactersAtStart ("+").upToFirstOccurrenceOf (" ", false, false);
    if (number.isEmpty() || ! number.containsOnly ("-0123456789"))
        return false;
    value = number.getDoubleValue();
    return true;
}

/** The texts at 0, 0.1, ..., 1.0 must show at least five distinct values, and when all are whole
    numbers they must span more than 16. */
bool textsShowARange (const juce::AudioProcessorParameter& p)
{
    std::set<juce::String> distinct;
    bool allNumeric = true;
    double lowest = std::numeric_limits<double>::max(), highest = std::numeric_limits<double>::lowest();
    for (int j = 0; j <= 10; ++j)
    {
        const auto text = parameterValueText (p, (float) j / 10.0f).trim();
        distinct.insert (text);
        double v = 0.0;
        allNumeric = allNumeric && wholeNumberIn (text, v);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    if (distinct.size() < 5)
        return false;
    return ! allNumeric || highest - lowest > 16.0;
}
} // namespace

juce::Array<juce::AudioProcessorParameter*>& pickKnobsToTest (juce::Array<juce::AudioProcessorParameter*>& list,
                                                             juce::AudioPluginInstance& instance,
                                                             int* automatableCount)
{
    list.clearQuick();
    juce::Array<juce::AudioProcessorParameter*> internal;
    const auto* bypass = instance.getBypassParameter();
    const auto readOnlyIds = vhReadOnlyParameterIds (instance);
    for (auto* p : instance.getParameters())
    {
        if (! isUsableParameter (p, bypass) || ! isContinuous (*p) || isPluginOutput (*p, readOnlyIds))
            continue;
        if (! p->isAutomatable() && lastWordNamesAMode (parameterName (*p)))
            continue;
        if (! textsShowARange (*p))
            continue;
        (p->isAutomatable() ? list : internal).add (p);
    }
    if (automatableCount != nullptr)
        *automatableCount = list.size();
    list.addArray (internal);
    return list;
}

juce::Array<juce::AudioProcessorParameter*> pickSwitchesToTest (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> switches;
    const auto* bypass = instance.getBypassParameter();
    for (auto* p : instance.getParameters())
    {
        if (! isUsableParameter (p, bypass) || ! p->isAutomatable() || ! isSwitchParameter (*p))
            continue;
        const auto lower = parameterName (*p).toLowerCase();
        if (lower.contains ("solo") || lower.contains ("mute") || lower.contains ("bypass") || lower.contains ("delta"))
            continue;
        switches.add (p);
        if (switches.size() == maxSwitches)
            break;
    }
    return switches;
}
