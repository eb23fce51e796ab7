/*
 * Maps slot indexes, chart kinds and plug-in types to the colours and short labels shown for them.
 */
#include "uikit/VhSlotLooks.h"

#include "core/VhPluginType.h"
#include "uikit/ZuColours.h"

#include <array>

juce::Colour slotColour (int slot)
{
    // The mask keeps the index in 0 to 3, so slot 5 takes colour 1 and slot -1 takes colour 3.
    static constexpr std::array<juce::uint32, 4> colours { 0xffe0ad48, 0xff5b9fd6, 0xffc874a6, 0xffa9c455 };
    return juce::Colour (colours[(size_t) (slot & 3)]);
}

juce::Colour traceColourPair (int chartKind, int slot)
{
    struct Pair
    {
        juce::uint32 a, b;
    };
    static constexpr std::array<Pair, 13> pairs { {
        { 0xffe0ad48, 0xff5b9fd6 }, // any kind without its own pair
        { 0xffa494f0, 0xffa9c455 },
        { 0xff4cc4ad, 0xffd884b4 },
        { 0xffd884b4, 0xff5fb6d6 },
        { 0xffe8834f, 0xff5fb6d6 },
        { 0xffa9c455, 0xffa494f0 },
        { 0xffc9dc62, 0xfff09a86 },
        { 0xff5fb6d6, 0xffe0ad48 },
        { 0xfff09a86, 0xff4cc4ad },
        { 0xff5b9fd6, 0xffe0ad48 },
        { 0xff4cc4ad, 0xffe8834f },
        { 0xff5fb6d6, 0xfff09a86 },
        { 0xffd884b4, 0xff4cc4ad },
    } };

    // Row 0 catches kinds outside 1 to 12, which keeps the index inside the table. It holds two
    // colours, so there slot 2 gets the first again, not the third slot colour.
    const auto& pair = pairs[chartKind >= 1 && chartKind <= 12 ? (size_t) chartKind : 0];
    return juce::Colour (slot % 2 == 0 ? pair.a : pair.b);
}

juce::Colour paletteColour()
{
    return ZuColours::danger;
}

juce::String slotLetter (int slot)
{
    // Letters run on from A by character code: slot 2 gives C, and only 0 to 25 give capitals.
    return juce::String::charToString ((juce::juce_wchar) ('A' + slot));
}

juce::String kindBadgeText (int pluginType)
{
    switch (pluginType)
    {
        case VhPluginType::ResonanceSuppressor: return "SUPPRESSOR";
        case VhPluginType::ReverbDelay:         return "REVERB";
        case VhPluginType::PitchCorrection:     return "PITCH";
        default:                                return pluginTypeName (pluginType).toUpperCase();
    }
}
