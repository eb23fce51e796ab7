/*
 * Checks a bench mode's command line against its option table and builds the usage line from that
 * same table. readBenchArguments walks the arguments once, hands values to the caller's callbacks
 * as it meets them and remembers the first problem; the rules between two options wait until the
 * walk is over, when all given names are known. Values are handed over even when they fail their
 * check, so a caller must look at the returned sentence before it uses its record.
 */
#include "bench/VhBenchOptionTable.h"

#include "core/VhPluginType.h"

namespace
{
// The match is exact, letter case included. The pointer leads into table.options, and
// readBenchArguments turns it back into a row number, so the vector must not change meanwhile.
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
    // The last word is cut off the copy and joined with "or": "wide|square|portrait" reads "wide,
    // square or portrait".
    head.removeRange (words.size() - 1, 1);
    return head.joinIntoString (", ") + " or " + words[words.size() - 1];
}

juce::String givenText (const juce::String& value, bool present)
{
    return present ? value : juce::String ("nothing");
}

juce::String checkOptionValue (const VhOptionSpec& spec, const juce::String& value, bool present)
{
    // Shared ranges such as cardScale's carry no option name (nullptr), so a copy gets this spec's
    // name before the error sentence is built.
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
        case VhOptionKind::words:
        {
            const auto words = juce::StringArray::fromTokens (spec.words, "|", {});
            if (present && words.contains (value, spec.wordsInAnyCase))
                return {};
            return juce::String (spec.name) + " needs " + wordChoice (words) + " (got " + givenText (value, present) + ")";
        }
        // A value starting with "--" is taken for the next option: "--file --sr" gives "--file
        // needs a value (got --sr)".
        case VhOptionKind::text:
            if (! present || value.isEmpty() || value.startsWith ("--"))
                return juce::String (spec.name) + " needs a value (got " + (present && value.isNotEmpty() ? value : "nothing") + ")";
            return spec.checkValue != nullptr ? spec.checkValue (value) : juce::String();
    }
    return {};
}

/** What follows an option's name in the usage line, with its leading space; empty for a flag. */
juce::String usageValueText (const VhOptionSpec& spec)
{
    const juce::String own (spec.usageValue);
    switch (spec.kind)
    {
        case VhOptionKind::flag:
            return {};
        case VhOptionKind::words:
        {
            const auto words = own.isNotEmpty() ? own : juce::String (spec.words);
            return spec.valueOptional ? " [" + words + "]" : " " + words;
        }
        case VhOptionKind::real:
        case VhOptionKind::integer:
            return " " + (own.isNotEmpty() ? own : optionRangeText (spec.range));
        case VhOptionKind::text:
            return " " + (own.isNotEmpty() ? own : juce::String ("value"));
    }
    return {};
}

// Each given name must be in the table, since the lookup is dereferenced unchecked;
// readBenchArguments adds only names it has found.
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

juce::String readBenchArguments (const juce::StringArray& args, const VhModeOptionTable& table,
                                 const std::function<void (const juce::StringArray& values)>& takeValues,
                                 const std::function<void (size_t row, const VhOptionValue& value)>& takeOption)
{
    juce::String problem;
    const auto note = [&problem] (const juce::String& found)
    {
        if (problem.isEmpty())
            problem = found;
    };
    juce::StringArray given;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == table.modeWord)
        {
            juce::StringArray values;
            for (int i = 0; i < table.valuesAfterModeWord; ++i)
                values.add (cursor.nextBenchArg());
            takeValues (values);
            continue;
        }
        const auto* spec = findOptionSpec (table, arg);
        // Only this argument is skipped. In "--foo 3" the 3 is met next as an unexpected argument,
        // but note keeps the sentence about --foo.
        if (spec == nullptr)
        {
            note ((arg.startsWith ("-") ? "unknown option " : "unexpected argument ") + arg.quoted() + " ("
                  + table.modeWord + " takes " + optionNames (table) + ")");
            continue;
        }
        given.addIfNotAlreadyThere (arg);
        // Must be read before nextBenchArg moves the cursor; it tells a list that ended from an
        // empty value that was typed.
        const bool present = cursor.index + 1 < cursor.args.size();
        const bool valueLeftOut = spec->kind == VhOptionKind::flag
                                  || (spec->valueOptional && (! present || cursor.args[cursor.index + 1].startsWith ("--")));
        const auto value = valueLeftOut ? juce::String() : cursor.nextBenchArg();
        if (! valueLeftOut)
            note (checkOptionValue (*spec, value, present));
        // VhOptionValue only refers to the local value, so the callback must copy the text it
        // wants to keep.
        takeOption ((size_t) (spec - table.options.data()), { arg, value });
    }
    return problem.isNotEmpty() ? problem : checkPairs (table, given);
}

juce::String benchUsageLine (const VhModeOptionTable& table)
{
    // Splitting at blanks and brackets finds the options named as required: "<path> <out.png>
    // --file <audio.wav>" yields "--file", which is then left out of the optional ones.
    const auto namedInValues = juce::StringArray::fromTokens (table.usageValues, " ()[]|<>", "");
    auto line = juce::String ("KELDARA ") + table.modeWord;
    if (juce::String (table.usageValues).isNotEmpty())
        line << " " << table.usageValues;
    for (const auto& spec : table.options)
        if (! namedInValues.contains (spec.name))
            line << " [" << spec.name << usageValueText (spec) << "]" << (spec.repeats ? "..." : "");
    return line;
}

juce::String VhSharedOptions::checkPluginTypeOption (const juce::String& word)
{
    const auto w = word.trim();
    // A General result counts as an unknown word here, so words starting with "gen" must be let
    // through before parsePluginType is asked.
    if (w.equalsIgnoreCase ("auto") || w.startsWithIgnoreCase ("gen") || parsePluginType (w) != VhPluginType::General)
        return {};
    return "--type needs auto or a plug-in type such as eq, compressor, limiter, clipper, saturator, suppressor, reverb or "
           "pitch (got " + word.quoted() + ")";
}
