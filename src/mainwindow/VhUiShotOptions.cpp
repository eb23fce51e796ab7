#include "mainwindow/VhUiShotOptions.h"

namespace
{
juce::String withoutBlanks (const juce::String& text)
{
    return text.removeCharacters (" \t");
}
} // namespace

void parseShotSize (const juce::String& text, int& width, int& height)
{
    const auto first = text.indexOfChar ('x');
    const auto last = text.lastIndexOfChar ('x');
    const auto widthText = first < 0 ? text : text.substring (0, first);
    const auto heightText = last < 0 ? text : text.substring (last + 1);
    width = juce::jmax (600, widthText.getIntValue());
    height = juce::jmax (400, heightText.getIntValue());
}

VhUiShotOptions parseUiShotArguments (const juce::StringArray& args)
{
    VhUiShotOptions o;
    int i = 0;
    auto nextArg = [&]() -> juce::String { return i + 1 < args.size() ? args[++i] : juce::String(); };

    for (; i < args.size(); ++i)
    {
        const auto& a = args[i];
        if (a == "--ui-shot")          o.outputPath = nextArg();
        else if (a == "--a")           o.slotAPath = nextArg();
        else if (a == "--b")           o.slotBPath = nextArg();
        else if (a == "--param")       o.paramAssignments.add (nextArg());
        else if (a == "--ai-out")      o.reportPath = nextArg();
        else if (a == "--type")        o.type = nextArg();
        else if (a == "--tab")         o.tab = nextArg();
        else if (a == "--pose")        o.poses.add (nextArg());
        else if (a == "--measure")     o.measure = true;
        else if (a == "--audio")       o.audio = nextArg();
        else if (a == "--view")        o.view = nextArg();
        else if (a == "--listen")      o.listenSeconds = nextArg().getDoubleValue();
        else if (a == "--zoom")        o.zoom = nextArg();
        else if (a == "--checkup")     o.checkup = true;
        else if (a == "--quick")       o.quick = true;
        else if (a == "--scale")       o.scale = nextArg().getFloatValue();
        else if (a == "--size")        parseShotSize (nextArg(), o.width, o.height);
    }
    return o;
}

bool resolveShotTab (const juce::String& text, const juce::StringArray& names, int& index, juce::String& error)
{
    if (text.isNotEmpty() && text.containsOnly ("0123456789"))
    {
        index = text.getIntValue();
        return true;
    }

    int found = -1;
    for (int k = 0; k < names.size(); ++k)
        if (names[k].startsWithIgnoreCase (text) || withoutBlanks (names[k]).equalsIgnoreCase (withoutBlanks (text)))
            found = k;

    if (found < 0)
    {
        error = "error: unknown tab '" + text + "' (have: " + names.joinIntoString (", ") + ")";
        return false;
    }
    index = found;
    return true;
}

int shotAudioView (const juce::String& text)
{
    if (text.isEmpty())
        return -1;
    if (text.equalsIgnoreCase ("pitch"))
        return 4;
    if (text.startsWithIgnoreCase ("reson") || text.startsWithIgnoreCase ("spec"))
        return 5;
    const int number = text.getIntValue();
    return number < 0 ? -1 : juce::jmin (number, 5);
}

int shotAudioSignal (const juce::String& text)
{
    if (text.equalsIgnoreCase ("pink"))
        return 1;
    if (text.equalsIgnoreCase ("white"))
        return 2;
    return text.equalsIgnoreCase ("resonance") ? 3 : 0;
}
