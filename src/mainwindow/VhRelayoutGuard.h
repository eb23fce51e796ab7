#pragma once

/** Decides whether painting may re-run the layout because the chip rows it finds differ from the
    laid-out ones (or the tab strip does not suit the page). A relayout started from paint cannot
    start another one inside it, and a disagreement that a relayout has just answered is not
    answered again, in either direction, until paint finds the layout in agreement: a layout whose
    row count flips with the strip's height then settles instead of alternating paint after paint. */
class VhRelayoutGuard
{
public:
    bool shouldRelayout (int foundRows, int laidOutRows, bool stripMismatch);

    /** Marks a relayout under way for as long as it lives. */
    class Scope
    {
    public:
        explicit Scope (VhRelayoutGuard& owner) : guard (owner) { guard.busy = true; }
        ~Scope() { guard.busy = false; }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        VhRelayoutGuard& guard;
    };

private:
    bool busy = false;
    bool answered = false;
    int answeredLow = 0, answeredHigh = 0;
    bool answeredStrip = false;
};
