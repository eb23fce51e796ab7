// The tooltip dwell rules, driven with a clock of the test's own.
#include <gtest/gtest.h>

#include "mainwindow/VhTipTracker.h"

namespace
{
/** The first time (stepping 10 ms from `from`) at which the tip shows, or -1 within `until`. */
double firstShown (VhTipTracker& tips, double from, double until)
{
    for (double now = from; now <= until; now += 10.0)
        if (tips.update (now))
            return now;
    return -1.0;
}
} // namespace

TEST (TipTracker, ATipShowsAfterTheDwellAndTheNextOneQuicklyAfterAHide)
{
    VhTipTracker tips;
    tips.noteHover ("chipRATE", { 100.0f, 100.0f }, 1000.0);
    EXPECT_EQ (firstShown (tips, 1000.0, 3000.0), 1900.0);

    // Moving on to the next control hides this tip at 2500; a hover that begins then shows soon.
    tips.noteHover ("chipLEVEL", { 200.0f, 100.0f }, 2500.0);
    EXPECT_FALSE (tips.shown);
    EXPECT_EQ (firstShown (tips, 2500.0, 4000.0), 2700.0);

    // A hover beginning more than 600 ms after a hide waits the full dwell again.
    tips.clear (3000.0);
    tips.noteHover ("chipCHANNEL", { 300.0f, 100.0f }, 3700.0);
    EXPECT_EQ (firstShown (tips, 3700.0, 6000.0), 4600.0);
}

TEST (TipTracker, SmallJitterKeepsTheDwellAndLargerMovesRestartIt)
{
    struct Case
    {
        float stepPx;
        bool shows;
    };
    for (const auto c : { Case { 3.0f, true }, Case { 5.0f, false } })
    {
        SCOPED_TRACE (c.stepPx);
        VhTipTracker tips;
        double shownAt = -1.0;
        // The pointer trembles back and forth by the step every 100 ms.
        for (int tick = 0; tick <= 20 && shownAt < 0.0; ++tick)
        {
            const double now = tick * 100.0;
            tips.noteHover ("measure", { 50.0f + (tick % 2) * c.stepPx, 50.0f }, now);
            if (tips.update (now))
                shownAt = now;
        }
        EXPECT_EQ (shownAt >= 0.0, c.shows);
        if (c.shows)
        {
            EXPECT_EQ (shownAt, 900.0);
        }
    }
}

TEST (TipTracker, APressKeepsTheControlsTipAwayAndCostsTheQuickDwell)
{
    VhTipTracker tips;
    tips.noteHover ("export", { 10.0f, 10.0f }, 0.0);
    ASSERT_TRUE (tips.update (900.0));

    tips.dismissByPress();
    EXPECT_FALSE (tips.update (5000.0));
    tips.noteHover ("export", { 30.0f, 10.0f }, 5100.0);
    EXPECT_FALSE (tips.update (9000.0));

    // The next control, hovered at once after the press, still needs the full dwell.
    tips.noteHover ("help", { 60.0f, 10.0f }, 9000.0);
    EXPECT_EQ (firstShown (tips, 9000.0, 11000.0), 9900.0);
}

TEST (TipTracker, ClearEmptiesTheHoveredAndTheDismissedKey)
{
    VhTipTracker tips;
    tips.noteHover ("chipRATE", {}, 0.0);
    ASSERT_TRUE (tips.update (900.0));
    tips.dismissByPress();
    ASSERT_EQ (tips.dismissedText, "chipRATE");

    tips.clear (1000.0);
    EXPECT_TRUE (tips.hoverText.isEmpty());
    EXPECT_TRUE (tips.dismissedText.isEmpty());

    // Coming back to the control after the hover ended shows its tip again.
    tips.noteHover ("chipRATE", {}, 2000.0);
    EXPECT_EQ (firstShown (tips, 2000.0, 4000.0), 2900.0);
}

TEST (TipTracker, ACoverDismissesTheHoverInPlaceOrTheNextOne)
{
    VhTipTracker tips;
    tips.noteHover ("chipRATE", {}, 0.0);
    tips.suppress();
    tips.update (10.0);
    EXPECT_EQ (tips.dismissedText, "chipRATE");
    EXPECT_FALSE (tips.update (5000.0));

    VhTipTracker empty;
    empty.suppress();
    empty.update (0.0);
    empty.noteHover ("chipLEVEL", {}, 100.0);
    EXPECT_EQ (empty.dismissedText, "chipLEVEL");
    EXPECT_FALSE (empty.update (5000.0));
}
