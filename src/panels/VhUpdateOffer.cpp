/*
 * Decides when an update is offered, shows the banner and remembers the version the user has dealt
 * with. The automatic check stays quiet unless there is something to offer, while a check the user
 * asks for always reports an outcome or a reason. Both go through askService and store their
 * answer in the same members, from which maybeShowBanner works. Callbacks that can run later hold
 * a weak reference, so they do nothing once this object is gone.
 */
#include "panels/VhUpdateOffer.h"

#include "core/VhSettings.h"
#include "panels/VhMessage.h"

namespace
{
constexpr const char* skippedVersionKey = "update.skippedVersion";

juce::String runningVersionText()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationVersion();
    return "1.0.0";
}
} // namespace

VhUpdateOffer::VhUpdateOffer (juce::Component& windowToOfferIn, VhSettings& settingsStore)
    : window (windowToOfferIn), settings (settingsStore)
{
}

bool VhUpdateOffer::askService (const juce::String& version,
                                std::function<void (VhUpdateOffer&, VhUpdateCheck::Result)> onAnswer)
{
    // The check is created on first use and then kept, so a second request can see that one is
    // still running. checkNow relies on it existing after this call.
    if (updateCheck == nullptr)
        updateCheck = std::make_unique<VhUpdateCheck>();
    return updateCheck->start (settings.file->getValue (VhUpdateCheck::endpointKey), version,
                               [safe = juce::WeakReference<VhUpdateOffer> (this),
                                onAnswer = std::move (onAnswer)] (VhUpdateCheck::Result result) {
                                   if (auto* offer = safe.get())
                                       onAnswer (*offer, std::move (result));
                               });
}

void VhUpdateOffer::startCheck()
{
    const auto forced = juce::SystemStats::getEnvironmentVariable ("KELDARA_FORCE_UPDATE", {});
    if (forced.isNotEmpty())
    {
        updateResult = VhUpdateCheck::forcedResult (forced);
        // Marks the offer as forced, so a version skipped earlier does not hold the banner back.
        updateForced = true;
        updateResultArrived = true;
        maybeShowBanner();
        return;
    }
    // The return value is ignored on purpose: with no endpoint configured, the automatic check
    // simply does not happen.
    askService (runningVersionText(), [] (VhUpdateOffer& offer, VhUpdateCheck::Result result) {
        offer.takeResult (std::move (result));
    });
}

void VhUpdateOffer::takeResult (VhUpdateCheck::Result result)
{
    updateResult = std::move (result);
    updateResultArrived = true;
    maybeShowBanner();
}

void VhUpdateOffer::maybeShowBanner()
{
    if (! updateResultArrived || ! updateResult.updateAvailable || updateBanner != nullptr)
        return;
    // A skipped version hides itself and older ones: with 1.3.1 stored as 1003001, an offer of
    // 1.3.1 stays hidden while 1.3.2, 1003002, is shown. An old-style 131 counts the same.
    if (! updateForced && versionNumberFromSetting (settings.file->getIntValue (skippedVersionKey, 0)) >= updateResult.latest)
        return;

    updateBanner = std::make_unique<VhUpdateBanner> (updateResult.latestText, runningVersionText(), updateResult.downloadUrl);
    // Shared by both buttons: downloading and closing each record the version, so the automatic
    // check does not offer it again.
    const auto remember = [safe = juce::WeakReference<VhUpdateOffer> (this)] {
        if (safe == nullptr)
            return;
        safe->settings.file->setValue (skippedVersionKey, safe->updateResult.latest);
        safe->settings.saveNowIfNeeded();
        safe->dismissBanner();
    };
    updateBanner->onDownload = [this, remember] {
        VhUpdateCheck::downloadTarget (updateResult).launchInDefaultBrowser();
        remember();
    };
    updateBanner->onDismiss = remember;
    window.addAndMakeVisible (*updateBanner);
    updateBanner->toFront (false);
    layOutBanner();
}

void VhUpdateOffer::dismissBanner()
{
    // Posted: the banner calls this from its own button and must outlive that call.
    juce::MessageManager::callAsync ([safe = juce::WeakReference<VhUpdateOffer> (this)] {
        if (safe == nullptr)
            return;
        safe->updateBanner.reset();
        safe->window.repaint();
    });
}

void VhUpdateOffer::checkNow()
{
    const auto version = runningVersionText();
    const bool started = askService (version, [version] (VhUpdateOffer& offer, VhUpdateCheck::Result result) {
        offer.showResult (std::move (result), version);
    });
    if (started)
        return;

    // The start was refused, so the cause is worked out afterwards, from the missing address to
    // the running check to the address itself.
    const auto endpoint = settings.file->getValue (VhUpdateCheck::endpointKey);
    juce::String reason;
    if (endpoint.isEmpty())
        reason = "No update service is configured.";
    else if (updateCheck->isRunning())
        reason = "A check is still running.";
    else
        reason = "The update service address is not accepted: " + endpoint;
    showMessage (window, "Could not check for updates", reason, true);
}

void VhUpdateOffer::showResult (VhUpdateCheck::Result result, const juce::String& version)
{
    updateResult = std::move (result);
    updateResultArrived = true;
    if (updateResult.updateAvailable)
    {
        // The user asked for this check, so a version skipped before is offered again.
        updateForced = true;
        maybeShowBanner();
        return;
    }
    // Only an understood reply means up to date; a failed request says nothing about the version.
    if (! updateResult.replied)
    {
        showMessage (window, "Could not check for updates", "The update service did not answer or its reply was not understood.", true);
        return;
    }
    showMessage (window, "You are up to date", "KELDARA " + version + " is the current version.", false);
}

void VhUpdateOffer::showAbout()
{
    showMessage (window, "About KELDARA",
                 "KELDARA " + runningVersionText() + "\nMeasures what a VST3 plug-in does to sound.\n" + VhUpdateCheck::homePage, false);
}

void VhUpdateOffer::placeBanner (int chartFrameRight, int bandTop)
{
    // The banner's card is inset by 10 pixels, so the 2 pixels of overhang leave it 8 pixels from
    // each edge. With right 1000 and top 600 the area spans x 522 to 1002 and y 506 to 602, and
    // the card ends at 992 and 592. The area is kept for a banner that appears later.
    bannerArea = { chartFrameRight - 478, bandTop - 94, 480, 96 };
    layOutBanner();
}

void VhUpdateOffer::layOutBanner()
{
    if (updateBanner != nullptr)
        updateBanner->setBounds (bannerArea);
}

void VhUpdateOffer::reset()
{
    // Deletes the banner at once, unlike dismissBanner, so this must not be called from one of the
    // banner's own callbacks.
    updateBanner.reset();
    updateForced = false;
}
