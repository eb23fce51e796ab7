// Slot colours, letters and type badges.
#include "uikit/VhSlotLooks.h"

#include <gtest/gtest.h>

TEST (SlotLooks, ColoursLettersAndBadges)
{
    const juce::uint32 slotColours[] = { 0xffe0ad48, 0xff5b9fd6, 0xffc874a6, 0xffa9c455 };
    // Nine slots go round the four colours twice and begin a third time: slots 4 and 8 get the
    // colour of slot 0 again.
    for (int slot = 0; slot < 9; ++slot)
        EXPECT_EQ (slotColour (slot).getARGB(), slotColours[slot % 4]) << slot;

    struct TraceCase
    {
        int kind, slot;
        juce::uint32 colour;
    };
    // Kinds 0, 13 and -4 fall back to the slot's own colour: e0ad48 for slot 0 and 5b9fd6 for slot
    // 1. Kinds 1 and 4 are each tried on two slots, since their colour changes with the slot.
    for (const auto& c : { TraceCase { 1, 0, 0xffa494f0 }, TraceCase { 1, 1, 0xffa9c455 },
                           TraceCase { 4, 2, 0xffe8834f }, TraceCase { 4, 3, 0xff5fb6d6 },
                           TraceCase { 9, 0, 0xff5b9fd6 }, TraceCase { 12, 1, 0xff4cc4ad },
                           TraceCase { 0, 0, 0xffe0ad48 }, TraceCase { 13, 1, 0xff5b9fd6 },
                           TraceCase { -4, 0, 0xffe0ad48 } })
        EXPECT_EQ (traceColourPair (c.kind, c.slot).getARGB(), c.colour) << c.kind << " " << c.slot;

    EXPECT_EQ (slotLetter (0), "A");
    EXPECT_EQ (slotLetter (1), "B");
    EXPECT_EQ (slotLetter (3), "D");

    const char* const badges[] = { "GENERAL", "CLIPPER", "SATURATOR", "LIMITER", "COMPRESSOR",
                                   "EQ", "SUPPRESSOR", "REVERB", "PITCH" };
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ (kindBadgeText (type), badges[type]) << type;
    // Types past either end of the table read as type 0 instead of indexing outside it.
    EXPECT_EQ (kindBadgeText (9), "GENERAL");
    EXPECT_EQ (kindBadgeText (-1), "GENERAL");

    EXPECT_EQ (paletteColour().getARGB(), 0xffc25a44u) << "the default palette's fourteenth colour";
}
