/*
 * Writes a palette into the shared ZuColours by walking a table of member addresses in step with
 * the palette's array, then computes the derived shades from the values just written.
 */
#include "uikit/ZuPalette.h"
#include "uikit/ZuColours.h"

void applyPalette (const ZuPalette& palette)
{
    juce::Colour* members[] = { &ZuColours::background, &ZuColours::surface, &ZuColours::well,
                                &ZuColours::panel, &ZuColours::outline, &ZuColours::text,
                                &ZuColours::textMuted, &ZuColours::accent, &ZuColours::highlight,
                                &ZuColours::neutral, &ZuColours::neutralLight, &ZuColours::warm,
                                &ZuColours::caution, &ZuColours::danger, &ZuColours::glowTint };
    // Only the count is checked here; the order of the table has to match the palette's by hand.
    static_assert (std::size (members) == std::tuple_size_v<decltype (palette.colours)>);

    for (size_t i = 0; i < palette.colours.size(); ++i)
        *members[i] = juce::Colour (palette.colours[i]);
    ZuColours::glowAmount = palette.glowAmount;

    // These follow the loop because each shade starts from a base colour set there.
    ZuColours::panelLight = ZuColours::panel.brighter (0.05f);
    ZuColours::outlineDark = ZuColours::outline.darker (0.35f);
    ZuColours::dim = ZuColours::textMuted.darker (0.6f);
    ZuColours::lit = ZuColours::accent.brighter (0.35f);
    ZuColours::accentWash = ZuColours::accent.withAlpha ((juce::uint8) 0x2a);
}
