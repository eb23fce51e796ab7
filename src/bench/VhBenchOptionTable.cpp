#include "bench/VhBenchOptionTable.h"

#include "core/VhPluginType.h"

namespace
{
const VhOptionSpec* findOptionSpec (const VhModeOptionTable& table, const juce::String& name)
{
    for (const auto& spec : table.options)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

juce::String optionNames (const VhModeOptionTable& table)
{
    juce::StringArray names;
    for (const auto& spec : table.options)
        names.add (spec.name);
    return names.isEmpty() ? juce::String ("no options") : names.joinIntoString (", ");
}

/** "a, b or c" */
juce::String wordChoice (const juce::StringArray& words)
{
    if (words.size() < 2)
        return words.joinIntoString ({});
    juce::StringArray head (words);
    head.removeRange (words.size() - 1, 1);
    return head.joinIntoString (", ") + " or " + words[words.size() - 1];
}

juce::String givenText (const juce::String& value, bool present)
{
    return present ? value : juce::String ("nothing");
}

bool isWholeSide (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789") && text.length() <= 9;
}

juce::String checkSizeValue (const VhOptionSpec& spec, const juce::String& value, bool present)
{
    // A single number is a square.
    const auto width = value.upToFirstOccurrenceOf ("x", false, false);
    const auto height = value.containsChar ('x') ? value.fromFirstOccurrenceOf ("x", false, false) : value;
    const auto inRange = [&spec] (const juce::String& side)
    { return isWholeSide (side) && side.getIntValue() >= spec.range.lowest && side.getIntValue() <= spec.range.highest; };
    if (present && inRange (width) && inRange (height))
        return {};
    return juce::String (spec.name) + " needs " + spec.range.what + " WIDTHxHEIGHT, each side between "
           + juce::String ((int) spec.range.lowest) + " and " + juce::String ((int) spec.range.highest) + spec.range.unit
           + " (got " + givenText (value, present) + ")";
}

juce::String checkOptionValue (const VhOptionSpec& spec, const juce::String& value, bool present)
{
    auto range = spec.range;
    range.option = spec.name;
    VhOptionTexts texts;
    switch (spec.kind)
    {
        case VhOptionKind::flag:
            return {};
        case VhOptionKind::real:
            return checkOptionRange (range, texts.real (spec.name, value), texts);
        case VhOptionKind::integer:
            return checkOptionRange (range, texts.integer (spec.name, value), texts);
        case VhOptionKind::size:
            return checkSizeValue (spec, value, present);
        case VhOptionKind::words:
        {
            const auto words = juce::StringArray::fromTokens (spec.words, "|", {});
            if (present && words.contains (value, spec.wordsInAnyCase))
                return {};
            return juce::String (spec.name) + " needs " + wordChoice (words) + " (got " + givenText (value, present) + ")";
        }
        case VhOptionKind::text:
            if (! present || value.isEmpty() || value.startsWith ("--"))
                return juce::String (spec.name) + " needs a value (got " + (present && value.isNotEmpty() ? value : "nothing") + ")";
            return spec.checkValue != nullptr ? spec.checkValue (value) : juce::String();
    }
    return {};
}

juce::String checkPairs (const VhModeOptionTable& table, const juce::StringArray& given)
{
    for (const auto& name : given)
    {
        const auto& spec = *findOptionSpec (table, name);
        if (juce::String (spec.needs).isNotEmpty() && ! given.contains (spec.needs))
            return name + " needs " + spec.needs;
        if (juce::String (spec.excludes).isNotEmpty() && given.contains (spec.excludes))
            return name + " and " + spec.excludes + " cannot go together";
    }
    return {};
}
} // namespace

juce::String checkBenchArguments (const juce::StringArray& args, const VhModeOptionTable& table)
{
    juce::StringArray given;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == table.modeWord)
        {
            for (int i = 0; i < table.valuesAfterModeWord; ++i)
                cursor.nextBenchArg();
            continue;
        }
        const auto* spec = findOptionSpec (table, arg);
        if (spec == nullptr)
            return (arg.startsWith ("-") ? "unknown option " : "unexpected argument ") + arg.quoted() + " ("
                   + table.modeWord + " takes " + optionNames (table) + ")";
        given.addIfNotAlreadyThere (arg);
        if (spec->kind == VhOptionKind::flag)
            continue;
        const bool present = cursor.index + 1 < cursor.args.size();
        if (spec->valueOptional && (! present || cursor.args[cursor.index + 1].startsWith ("--")))
            continue;
        const auto value = cursor.nextBenchArg();
        if (const auto problem = checkOptionValue (*spec, value, present); problem.isNotEmpty())
            return problem;
    }
    return checkPairs (table, given);
}

juce::String VhSharedOptions::checkPluginTypeOption (const juce::String& word)
{
    const auto w = word.trim();
    if (w.equalsIgnoreCase ("auto") || w.startsWithIgnoreCase ("gen") || parsePluginType (w) != VhPluginType::General)
        return {};
    return "--type needs auto or a plug-in type such as eq, compressor, limiter, clipper, saturator, suppressor, reverb or "
           "pitch (got " + word.quoted() + ")";
}
