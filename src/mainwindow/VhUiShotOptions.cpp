#include "mainwindow/VhUiShotOptions.h"

#include "bench/VhBenchOptionTable.h"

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

namespace
{
juce::String checkShotView (const juce::String& text)
{
    const bool number = text.containsOnly ("0123456789") && text.length() <= 2;
    if (number || text.equalsIgnoreCase ("pitch") || text.startsWithIgnoreCase ("reson") || text.startsWithIgnoreCase ("spec"))
        return {};
    return "--view needs a view number, pitch or resonance (got " + text.quoted() + ")";
}

juce::String checkShotAudio (const juce::String& text)
{
    if (shotAudioSignal (text) != VhYourAudioTab::Signal::yourFile)
        return {};
    return checkAudioFileOption (juce::File::getCurrentWorkingDirectory().getChildFile (text));
}

constexpr VhOptionSpec uiShotArguments[] {
    { "--a" }, { "--b" }, VhSharedOptions::param, { "--ai-out" }, VhSharedOptions::pluginType, { "--tab" }, { "--pose" },
    { "--measure", VhOptionKind::flag }, { .name = "--audio", .checkValue = checkShotAudio },
    { .name = "--view", .checkValue = checkShotView },
    { "--listen", VhOptionKind::real, { nullptr, "a listening time", 0.0, 3600.0, " s" } },
    { "--zoom" }, { "--checkup", VhOptionKind::flag }, { "--quick", VhOptionKind::flag },
    { "--scale", VhOptionKind::real, { nullptr, "a scale", 0.25, 4.0 } },
    { "--size", VhOptionKind::size, { nullptr, "a size", 1.0, (double) largestShotSide, " pixels" } },
};

juce::String checkShotPicture (const VhUiShotOptions& o)
{
    const auto width = juce::roundToInt (o.width * o.scale), height = juce::roundToInt (o.height * o.scale);
    if (width <= largestShotSide && height <= largestShotSide)
        return {};
    return "--size and --scale make a picture of " + juce::String (width) + "x" + juce::String (height)
           + " pixels; the largest is " + juce::String (largestShotSide) + " pixels a side";
}
} // namespace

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
    o.problem = firstOptionProblem ({ checkBenchArguments (args, { "--ui-shot", 1, uiShotArguments }), checkShotPicture (o) });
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

std::optional<VhYourAudioTab::View> shotAudioView (const juce::String& text)
{
    using View = VhYourAudioTab::View;
    if (text.isEmpty())
        return std::nullopt;
    if (text.equalsIgnoreCase ("pitch"))
        return View::pitch;
    if (text.startsWithIgnoreCase ("reson") || text.startsWithIgnoreCase ("spec"))
        return View::spectrum;
    const int number = text.getIntValue();
    if (number < 0)
        return std::nullopt;
    return static_cast<View> (juce::jmin (number, (int) View::spectrum));
}

VhYourAudioTab::Signal shotAudioSignal (const juce::String& text)
{
    using Signal = VhYourAudioTab::Signal;
    if (text.equalsIgnoreCase ("pink"))
        return Signal::pinkNoise;
    if (text.equalsIgnoreCase ("white"))
        return Signal::whiteNoise;
    return text.equalsIgnoreCase ("resonance") ? Signal::resonances : Signal::yourFile;
}
