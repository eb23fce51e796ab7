// Painting re-runs the layout when the chip rows it finds disagree with the laid-out ones; the
// guard keeps paint and layout from answering each other forever.
#include <gtest/gtest.h>

#include "mainwindow/VhRelayoutGuard.h"

namespace
{
/** A chip layout whose row count flips with the strip's height: two rows fit the one-row strip,
    and in the two-row strip the chips stack on one row. The worst case for paint and layout. */
struct FlippingLayout
{
    int chipRows = 1;
    int relayouts = 0;
    VhRelayoutGuard guard;

    int rowsFound() const { return chipRows == 1 ? 2 : 1; }

    void paint()
    {
        const auto rows = rowsFound();
        if (! guard.shouldRelayout (rows, chipRows, false))
            return;
        const VhRelayoutGuard::Scope scope (guard);
        chipRows = rows;
        ++relayouts;
        // A paint reached from inside the relayout does not start another one.
        paint();
    }
};
} // namespace

TEST (RelayoutGuard, AFlippingRowCountIsAnsweredOnceNotEveryPaint)
{
    FlippingLayout layout;
    for (int i = 0; i < 20; ++i)
        layout.paint();
    EXPECT_EQ (layout.relayouts, 1);
    EXPECT_EQ (layout.chipRows, 2);
}

TEST (RelayoutGuard, EachNewDisagreementAfterAnAgreementIsAnswered)
{
    VhRelayoutGuard guard;
    EXPECT_FALSE (guard.shouldRelayout (1, 1, false));
    EXPECT_TRUE (guard.shouldRelayout (2, 1, false));   // chips grew a row
    EXPECT_FALSE (guard.shouldRelayout (1, 2, false));  // the same pair the other way round: settled
    EXPECT_FALSE (guard.shouldRelayout (2, 2, false));  // agreement
    EXPECT_TRUE (guard.shouldRelayout (1, 2, false));   // later, a tab with fewer chips
    EXPECT_TRUE (guard.shouldRelayout (1, 1, true));    // the tab strip does not suit the page
    EXPECT_FALSE (guard.shouldRelayout (1, 1, true));   // and stays so: not answered again

    {
        const VhRelayoutGuard::Scope scope (guard);
        EXPECT_FALSE (guard.shouldRelayout (2, 1, false));
    }
    EXPECT_TRUE (guard.shouldRelayout (2, 1, false));
}
