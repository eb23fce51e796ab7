/*
 * Turns a "--ui-shot" argument list into VhUiShotOptions and resolves the texts that name a tab, a
 * view or a signal. One table ties each option to a setter, and some rows also carry a check that
 * returns an empty string for a usable value or a sentence for the user. Tab, view and audio are
 * stored as plain text; the resolving functions give them a meaning later. The size is converted
 * to numbers as it is read, and the finished picture is checked once all arguments are in.
 */
#include "mainwindow/VhUiShotOptions.h"

#include "bench/VhBenchOptionTable.h"

namespace
{
// Takes out blanks anywhere in the text, not just at its ends, so "YOUR AUDIO" and "youraudio"
// compare equal apart from case.
juce::String withoutBlanks (const juce::String& text)
{
    return text.removeCharacters (" \t");
}
} // namespace

void parseShotSize (const juce::String& text, int& width, int& height)
{
    // "1440x900" gives 1440 and 900, and "800" gives 800 for both. Only a small "x" separates the
    // sides.
    const auto first = text.indexOfChar ('x');
    const auto last = text.lastIndexOfChar ('x');
    const auto widthText = first < 0 ? text : text.substring (0, first);
    const auto heightText = last < 0 ? text : text.substring (last + 1);
    // getIntValue gives 0 for text without a leading number, so such a side falls back to its
    // minimum.
    width = juce::jmax (600, widthText.getIntValue());
    height = juce::jmax (400, heightText.getIntValue());
}

namespace
{
juce::String checkShotView (const juce::String& text)
{
    // An empty text also counts as a number here, and shotAudioView then names no view for it. Two
    // digits are enough because larger numbers end up at the last view anyway.
    const bool number = text.containsOnly ("0123456789") && text.length() <= 2;
    if (number || text.equalsIgnoreCase ("pitch") || text.startsWithIgnoreCase ("reson") || text.startsWithIgnoreCase ("spec"))
        return {};
    return "--view needs a view number, pitch or resonance (got " + text.quoted() + ")";
}

juce::String checkShotAudio (const juce::String& text)
{
    // The signal words need no file. Anything else is a path, taken from the working directory
    // unless it is absolute, so a file called "pink" has to be given as "./pink".
    if (shotAudioSignal (text) != VhAudioSignal::yourFile)
        return {};
    return checkAudioFileOption (juce::File::getCurrentWorkingDirectory().getChildFile (text));
}

bool isWholeNumber (const juce::String& text)
{
    // Nine digits at most keep the value below the int limit of 2147483647, so getIntValue cannot
    // overflow. Signs and blanks are refused too.
    return text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() <= 9;
}

/** WIDTHxHEIGHT or one number for both, within what the window can be laid out in and what one
    picture holds: a smaller size would be drawn larger than asked. */
juce::String checkShotSize (const juce::String& text)
{
    // Both sides are cut at the first "x", so a second one ends up in the height and is refused.
    // That is why parseShotSize, which looks for the last "x", reads the same numbers from any
    // text that passes here.
    const auto width = text.upToFirstOccurrenceOf ("x", false, false);
    const auto height = text.containsChar ('x') ? text.fromFirstOccurrenceOf ("x", false, false) : text;
    const auto within = [] (const juce::String& side, int lowest)
    { return isWholeNumber (side) && side.getIntValue() >= lowest && side.getIntValue() <= largestShotSide; };
    if (within (width, 600) && within (height, 400))
        return {};
    return "--size needs WIDTHxHEIGHT (or one number for both) of at least 600x400 and at most "
           + juce::String (largestShotSide) + " pixels a side (got " + text + ")";
}

// The setters capture nothing, which lets them sit in a constexpr table. Those for parameters and
// poses append to a list and keep the order given; the others overwrite a single field.
constexpr VhOptionRow<VhUiShotOptions> uiShotArguments[] {
    { { .name = "--a", .usageValue = "A.vst3" }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.slotAPath = v.text; } },
    { { .name = "--b", .usageValue = "B.vst3" }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.slotBPath = v.text; } },
    { VhSharedOptions::param, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.paramAssignments.add (v.text); } },
    { { .name = "--ai-out", .usageValue = "report.md" }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.reportPath = v.text; } },
    { VhSharedOptions::pluginType, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.type = v.text; } },
    { { .name = "--tab", .usageValue = "<tab name or number>" }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.tab = v.text; } },
    { { .name = "--pose", .usageValue = "step", .repeats = true }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.poses.add (v.text); } },
    { { "--measure", VhOptionKind::flag }, [] (VhUiShotOptions& o, const VhOptionValue&) { o.measure = true; } },
    { { .name = "--audio", .checkValue = checkShotAudio, .usageValue = "<file>|pink|white|resonance" },
      [] (VhUiShotOptions& o, const VhOptionValue& v) { o.audio = v.text; } },
    { { .name = "--view", .checkValue = checkShotView, .usageValue = "<number>|pitch|resonance" },
      [] (VhUiShotOptions& o, const VhOptionValue& v) { o.view = v.text; } },
    { { "--listen", VhOptionKind::real, { nullptr, "a listening time", 0.0, 3600.0, " s" } },
      [] (VhUiShotOptions& o, const VhOptionValue& v) { o.listenSeconds = v.text.getDoubleValue(); } },
    { { .name = "--zoom", .usageValue = "low,high" }, [] (VhUiShotOptions& o, const VhOptionValue& v) { o.zoom = v.text; } },
    { { "--checkup", VhOptionKind::flag }, [] (VhUiShotOptions& o, const VhOptionValue&) { o.checkup = true; } },
    { { "--quick", VhOptionKind::flag }, [] (VhUiShotOptions& o, const VhOptionValue&) { o.quick = true; } },
    { { "--scale", VhOptionKind::real, { nullptr, "a scale", 0.25, 4.0 } },
      [] (VhUiShotOptions& o, const VhOptionValue& v) { o.scale = v.text.getFloatValue(); } },
    { { .name = "--size", .checkValue = checkShotSize, .usageValue = "WIDTHxHEIGHT (600x400..8192x8192)" },
      [] (VhUiShotOptions& o, const VhOptionValue& v) { parseShotSize (v.text, o.width, o.height); } },
};

constexpr VhModeArguments<VhUiShotOptions> uiShotCommandLine {
    "--ui-shot", 1, "<out.png>", [] (VhUiShotOptions& o, const juce::StringArray& v) { o.outputPath = v[0]; }, uiShotArguments
};

juce::String checkShotPicture (const VhUiShotOptions& o)
{
    // Size and scale can each be in range and still multiply to too much: 5000x3000 at the default
    // scale of 2 would be 10000x6000. A side of exactly 8192 still passes.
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
    // Reading has to come first, because the picture check uses the size and scale it leaves in o,
    // or their defaults.
    const auto argumentProblem = uiShotCommandLine.read (args, o);
    o.problem = firstOptionProblem ({ argumentProblem, checkShotPicture (o) });
    return o;
}

juce::String uiShotUsageLine()
{
    return benchUsageLine (uiShotCommandLine.table());
}

bool resolveShotTab (const juce::String& text, const juce::StringArray& names, int& index, juce::String& error)
{
    if (text.isNotEmpty() && text.containsOnly ("0123456789"))
    {
        // The number is passed on as it is, without comparing it with the count of names; that is
        // left to the caller.
        index = text.getIntValue();
        return true;
    }

    // The loop does not stop at a match, so a later name wins over an earlier one. A shortened
    // name must match with its blanks in place: "your a" finds "YOUR AUDIO", "youra" does not.
    int found = -1;
    for (int k = 0; k < names.size(); ++k)
        if (names[k].startsWithIgnoreCase (text) || withoutBlanks (names[k]).equalsIgnoreCase (withoutBlanks (text)))
            found = k;

    if (found < 0)
    {
        // index keeps its old value on this path, and error keeps its own on success.
        error = "error: unknown tab '" + text + "' (have: " + names.joinIntoString (", ") + ")";
        return false;
    }
    index = found;
    return true;
}

std::optional<VhAudioView> shotAudioView (const juce::String& text)
{
    using View = VhAudioView;
    if (text.isEmpty())
        return std::nullopt;
    if (text.equalsIgnoreCase ("pitch"))
        return View::pitch;
    if (text.startsWithIgnoreCase ("reson") || text.startsWithIgnoreCase ("spec"))
        return View::spectrum;
    // A word without a leading number reads as 0 and gives the view numbered 0; checkShotView
    // refuses such words beforehand. A number such as 12 is lowered to 5.
    const int number = text.getIntValue();
    if (number < 0)
        return std::nullopt;
    return static_cast<View> (juce::jmin (number, (int) View::spectrum));
}

VhAudioSignal shotAudioSignal (const juce::String& text)
{
    using Signal = VhAudioSignal;
    if (text.equalsIgnoreCase ("pink"))
        return Signal::pinkNoise;
    if (text.equalsIgnoreCase ("white"))
        return Signal::whiteNoise;
    // The whole word is needed here, unlike for the view, where its beginning is enough.
    return text.equalsIgnoreCase ("resonance") ? Signal::resonances : Signal::yourFile;
}
