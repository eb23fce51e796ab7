/*
 * Names plug-in types, reads a type from a typed word, and suggests one for a loaded plug-in.
 * Detection goes by the plug-in's name and consults its controls only to settle clippers and
 * compressors. Both lookups return at the first match, so in detection the order of the tests
 * decides a name that fits several types. No state is kept between calls, and whatever matches
 * nothing comes out as General.
 */
#include "core/VhPluginType.h"

#include "core/VhParameterTraits.h"

juce::String pluginTypeName (int type)
{
    switch (type)
    {
        case VhPluginType::Clipper:             return "Clipper";
        case VhPluginType::Saturator:           return "Saturator";
        case VhPluginType::Limiter:             return "Limiter";
        case VhPluginType::Compressor:          return "Compressor";
        case VhPluginType::EQ:                  return "EQ";
        case VhPluginType::ResonanceSuppressor: return "Resonance suppressor";
        case VhPluginType::ReverbDelay:         return "Reverb / delay";
        case VhPluginType::PitchCorrection:     return "Pitch correction";
        default:                                return "General";
    }
}

int parsePluginType (const juce::String& word)
{
    struct Prefix { const char* text; int type; };
    // No entry is the beginning of another, so their order does not matter as they stand. A longer
    // prefix that starts with one of these must go before it, or the shorter one wins.
    static constexpr Prefix prefixes[] = {
        { "clip", VhPluginType::Clipper },    { "sat", VhPluginType::Saturator },
        { "lim", VhPluginType::Limiter },     { "comp", VhPluginType::Compressor },
        { "eq", VhPluginType::EQ },           { "sup", VhPluginType::ResonanceSuppressor },
        { "res", VhPluginType::ResonanceSuppressor },
        { "rev", VhPluginType::ReverbDelay }, { "del", VhPluginType::ReverbDelay },
        { "pit", VhPluginType::PitchCorrection }, { "tun", VhPluginType::PitchCorrection },
    };

    const auto w = word.trim().toLowerCase();
    for (const auto& p : prefixes)
        if (w.startsWith (p.text))
            return p.type;
    return VhPluginType::General;
}

namespace
{
/** Splits a plug-in name into lower-case words: "ProEQ" and "Pro-EQ" both give "pro", "eq". */
juce::StringArray nameTokens (const juce::String& name)
{
    juce::String spaced;
    juce::juce_wchar previous = 0;
    for (auto c : name)
    {
        // Only a capital right after a small letter starts a new word, so a run of capitals stays
        // whole: "EQPro" becomes the single word "eqpro".
        if (previous != 0 && juce::CharacterFunctions::isUpperCase (c)
            && juce::CharacterFunctions::isLowerCase (previous))
            spaced << ' ';
        spaced << c;
        previous = c;
    }

    // Lower-casing has to wait until here, because the split above depends on the capitals.
    spaced = spaced.toLowerCase().replaceCharacters ("_-.", "   ");
    return juce::StringArray::fromTokens (spaced, " ", "");
}

// Tests a whole word, so the "eq" inside "sequencer" does not count. Digits may follow, as in
// "eq8", but "eqpro" fails.
bool isEqToken (const juce::String& token)
{
    if (token == "eq" || token.startsWith ("equali"))
        return true;
    const auto rest = token.substring (2);
    return token.startsWith ("eq") && rest.isNotEmpty() && rest.containsOnly ("0123456789");
}

bool containsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (auto* w : words)
        if (text.contains (w))
            return true;
    return false;
}
} // namespace

int detectPluginType (juce::AudioProcessor& plugin)
{
    const auto name = plugin.getName().toLowerCase();

    bool hasCeiling = false, hasThreshold = false, hasRatio = false;
    for (auto* parameter : plugin.getParameters())
    {
        // A switch is skipped whatever its name, so only other controls can set the three flags.
        if (isSwitchParameter (*parameter))
            continue;
        const auto p = parameterName (*parameter).toLowerCase();
        hasCeiling = hasCeiling || (p.contains ("ceiling") && ! p.contains ("lock"));
        hasThreshold = hasThreshold || p.contains ("threshold");
        hasRatio = hasRatio || p.contains ("ratio");
    }

    // This answer is final: a "clip" name without a ceiling control gives General, even if a later
    // test would have matched.
    if (name.contains ("clip"))
        return hasCeiling ? VhPluginType::Clipper : VhPluginType::General;
    if (containsAny (name, { "limit", "maxim" }))
        return VhPluginType::Limiter;
    // A "comp" name lacking either control is not settled here and goes on to the tests below.
    if (name.contains ("comp") && hasThreshold && hasRatio)
        return VhPluginType::Compressor;
    // Takes the name afresh, since the lower-cased copy has lost the capitals that nameTokens
    // splits at.
    for (const auto& token : nameTokens (plugin.getName()))
        if (isEqToken (token))
            return VhPluginType::EQ;
    if (containsAny (name, { "smooth", "resonan", "suppress" }))
        return VhPluginType::ResonanceSuppressor;
    if (containsAny (name, { "reverb", "verb", "delay", "echo" }))
        return VhPluginType::ReverbDelay;
    if (containsAny (name, { "tune", "pitch" }))
        return VhPluginType::PitchCorrection;
    // Comes last, so "Tape Delay" has already been returned as ReverbDelay.
    if (containsAny (name, { "satur", "tube", "tape", "distort", "drive", "fuzz" }))
        return VhPluginType::Saturator;
    return VhPluginType::General;
}
