// How a verdict card sorts a verdict's words into its title and two groups, and where floating
// cards open.
#include <gtest/gtest.h>

#include "mainwindow/VhFloatingCard.h"
#include "mainwindow/VhVerdictCardText.h"

TEST (VerdictCardText, DetailSplitsOnlyOutsideBracketsAndEachItemStartsWithACapital)
{
    const auto card = verdictCardText ("Bright EQ  -  too bright (8 kHz; air band); slightly loud", {}, {}, {});
    EXPECT_EQ (card.headline, "Bright EQ");
    EXPECT_EQ (card.title, "Verdict");
    EXPECT_TRUE (card.firstGroupIsHeadline);
    EXPECT_EQ (card.firstGroup, juce::StringArray ("Bright EQ"));
    EXPECT_EQ (card.secondGroup, juce::StringArray ({ "Too bright (8 kHz; air band)", "Slightly loud" }));
}

TEST (VerdictCardText, ProblemsLeadAndNameTheTitleNotesReplaceTheDetail)
{
    const auto card = verdictCardText ("Clips: hard edges  -  THD 3 %", {}, { "hard clipping", "aliasing" },
                                       { "measured at -6 dBFS" });
    EXPECT_EQ (card.title, "Clips");
    EXPECT_FALSE (card.firstGroupIsHeadline);
    EXPECT_EQ (card.firstGroup, juce::StringArray ({ "Hard clipping", "Aliasing" }));
    EXPECT_EQ (card.secondGroup, juce::StringArray ("Measured at -6 dBFS"));

    // Without problems the headline's colon does not make a title.
    EXPECT_EQ (verdictCardText ("Clips: hard edges", {}, {}, {}).title, "Verdict");
}

TEST (VerdictCardText, AnExplicitDetailKeepsTheValueWhole)
{
    const auto card = verdictCardText ("Clean  -  nothing", "level ok;; (a;b", {}, {});
    EXPECT_EQ (card.headline, "Clean  -  nothing");
    // An unclosed bracket keeps the rest together; empty pieces are dropped.
    EXPECT_EQ (card.secondGroup, juce::StringArray ({ "Level ok", "(a;b" }));
    // Depth never goes below zero: a stray ")" does not shield the next ";".
    EXPECT_EQ (splitOutsideBrackets (") x; y"), juce::StringArray ({ ") x", "y" }));
}

TEST (FloatingCard, OpensBelowItsAnchorAboveNearTheBottomAndStaysInside)
{
    struct Case
    {
        juce::Rectangle<float> anchor;
        float width, height;
        juce::Point<float> expected;
    };
    const Case cases[] = {
        { { 200, 100, 80, 22 }, 440, 200, { 200, 132 } },   // below, 10 pixels apart
        { { 200, 820, 80, 22 }, 440, 200, { 200, 610 } },   // near the bottom: above the anchor
        { { 1300, 100, 80, 22 }, 560, 200, { 872, 132 } },  // far right: ends 8 inside the 1440 edge
        { { 4, 100, 80, 22 }, 440, 200, { 8, 132 } },       // left of 8: pinned at 8
        { { 200, 40, 80, 22 }, 440, 1000, { 200, 8 } },     // taller than the room: pinned at the top
    };
    for (const auto& c : cases)
        EXPECT_EQ (floatingCardOrigin (c.anchor, c.width, c.height, 1440, 900), c.expected) << c.anchor.toString();
}
