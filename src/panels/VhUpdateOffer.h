#pragma once

#include "panels/VhUpdateBanner.h"
#include "panels/VhUpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VhSettings;

/** The offer of a newer version: the check at start and the menu's "Check for Updates...", the
    banner that offers the version over the window, and the version the user dismissed, which the
    settings keep under "update.skippedVersion". The banner and the toasts are children of the
    window it is given; the window places the banner from its resized(). Message thread only. */
class VhUpdateOffer
{
public:
    VhUpdateOffer (juce::Component& window, VhSettings& settings);

    /** The check at start: asks the update service, or takes KELDARA_FORCE_UPDATE's version as
        its answer and offers it even when dismissed before. */
    void startCheck();
    /** An answer of the check at start: the banner shows once it offers a version not dismissed
        before (or asked for). */
    void takeResult (VhUpdateCheck::Result result);
    /** The menu's "Check for Updates...": asks now, answers with the banner or a toast. */
    void checkNow();
    /** The answer to a check asked for from the menu, for the running version. */
    void showResult (VhUpdateCheck::Result result, const juce::String& version);
    /** The about box: the version and the home page. */
    void showAbout();

    /** Where the banner goes: its right and bottom edges 2 px past the chart frame's right edge
        and the top of the band beneath the chart. Kept for a banner that shows later. */
    void placeBanner (int chartFrameRight, int bandTop);
    /** The banner goes at once and a later offer is judged as at start (not asked for). */
    void reset();

    /** Null while no banner shows. */
    const VhUpdateBanner* banner() const noexcept { return updateBanner.get(); }
    /** Null until a check was first tried. */
    const VhUpdateCheck* check() const noexcept { return updateCheck.get(); }
    /** The last answer taken, a default one before any. */
    const VhUpdateCheck::Result& result() const noexcept { return updateResult; }

private:
    /** Starts a check that hands its answer to onAnswer; false when none started. */
    bool askService (const juce::String& version, std::function<void (VhUpdateOffer&, VhUpdateCheck::Result)> onAnswer);
    void maybeShowBanner();
    /** Removes the banner on a later turn of the message loop. */
    void dismissBanner();
    void layOutBanner();

    juce::Component& window;
    VhSettings& settings;
    std::unique_ptr<VhUpdateBanner> updateBanner;
    VhUpdateCheck::Result updateResult;
    bool updateResultArrived = false, updateForced = false;
    std::unique_ptr<VhUpdateCheck> updateCheck;
    juce::Rectangle<int> bannerArea;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhUpdateOffer)
    JUCE_DECLARE_NON_COPYABLE (VhUpdateOffer)
};
