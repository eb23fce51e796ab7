/*
 * Checks for updates, shows the answer as a banner or message, and fills the About box.
 * startUpdateCheck() reports through onUpdateResult(), which stays silent unless a banner is due,
 * while checkForUpdatesNow() reports through showUpdateResult(), which also says when nothing is
 * new or the request failed. Both paths store updateResult before maybeShowUpdateBanner() reads
 * it. Once updateForced is set, a skipped version no longer holds the banner back.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"
#include "panels/VhUpdateBanner.h"

namespace
{
constexpr const char* skippedVersionKey = "update.skippedVersion";

juce::String currentVersionText()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationVersion();
    // Reached only when no JUCE application object exists to ask for its version.
    return "1.0.0";
}
} // namespace

void VhMainComponent::startUpdateCheck()
{
    // A non-empty variable supplies the result itself, so no check is started, and the banner
    // appears even for a version the user has skipped.
    const auto forced = juce::SystemStats::getEnvironmentVariable ("KELDARA_FORCE_UPDATE", {});
    if (forced.isNotEmpty())
    {
        updateResult = VhUpdateCheck::forcedResult (forced);
        updateForced = true;
        updateResultArrived = true;
        maybeShowUpdateBanner();
        return;
    }

    if (updateCheck == nullptr)
        updateCheck = std::make_unique<VhUpdateCheck>();
    // The answer can arrive after the window has gone, so the callback holds a SafePointer and
    // does nothing once that is null.
    updateCheck->start (settings->file->getValue (VhUpdateCheck::endpointKey), currentVersionText(),
                        [safe = juce::Component::SafePointer<VhMainComponent> (this)] (VhUpdateCheck::Result result) {
                            if (safe != nullptr)
                                safe->onUpdateResult (std::move (result));
                        });
}

void VhMainComponent::onUpdateResult (VhUpdateCheck::Result result)
{
    updateResult = std::move (result);
    updateResultArrived = true;
    maybeShowUpdateBanner();
}

void VhMainComponent::maybeShowUpdateBanner()
{
    // An open banner is left in place; a new one can be made only after dismissUpdateBanner() has
    // reset the pointer.
    if (! updateResultArrived || ! updateResult.updateAvailable || updateBanner != nullptr)
        return;
    // Skipping covers the stored version and older ones: if the setting reads as 5, a latest of 5
    // stays hidden and 6 shows.
    if (! updateForced && versionNumberFromSetting (settings->file->getIntValue (skippedVersionKey, 0)) >= updateResult.latest)
        return;

    updateBanner = std::make_unique<VhUpdateBanner> (updateResult.latestText, currentVersionText(), updateResult.downloadUrl);
    // Download and dismiss both end here, so either choice marks the version as skipped, and it is
    // saved at once rather than at exit.
    const auto remember = [safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        if (safe == nullptr)
            return;
        safe->settings->file->setValue (skippedVersionKey, safe->updateResult.latest);
        safe->settings->saveNowIfNeeded();
        safe->dismissUpdateBanner();
    };
    updateBanner->onDownload = [this, remember] {
        VhUpdateCheck::downloadTarget (updateResult).launchInDefaultBrowser();
        remember();
    };
    updateBanner->onDismiss = remember;
    addAndMakeVisible (*updateBanner);
    updateBanner->toFront (false);
    layoutUpdateBanner();
}

void VhMainComponent::dismissUpdateBanner()
{
    // Posted: the banner calls this from its own button and must outlive that call.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VhMainComponent> (this)] {
        if (safe == nullptr)
            return;
        safe->updateBanner.reset();
        safe->contentChanged();
    });
}

void VhMainComponent::checkForUpdatesNow()
{
    const auto version = currentVersionText();
    const auto endpoint = settings->file->getValue (VhUpdateCheck::endpointKey);
    if (updateCheck == nullptr)
        updateCheck = std::make_unique<VhUpdateCheck>();
    // The version is captured by value, so the message names the one that was sent with this
    // check.
    const bool started = updateCheck->start (endpoint, version,
                                             [safe = juce::Component::SafePointer<VhMainComponent> (this), version] (VhUpdateCheck::Result result) {
                                                 if (safe != nullptr)
                                                     safe->showUpdateResult (std::move (result), version);
                                             });
    if (started)
        return;

    juce::String reason;
    // The order decides the wording: an empty endpoint is reported even if a check is running, and
    // only what is left is put down to the address.
    if (endpoint.isEmpty())
        reason = "No update service is configured.";
    else if (updateCheck->isRunning())
        reason = "A check is still running.";
    else
        reason = "The update service address is not accepted: " + endpoint;
    showMessage (*this, "Could not check for updates", reason, true);
}

void VhMainComponent::showUpdateResult (VhUpdateCheck::Result result, const juce::String& version)
{
    updateResult = std::move (result);
    updateResultArrived = true;
    if (updateResult.updateAvailable)
    {
        // The user asked for this check, so a version skipped earlier is offered again.
        updateForced = true;
        maybeShowUpdateBanner();
        return;
    }
    // Only an understood reply means up to date; a failed request says nothing about the version.
    if (! updateResult.replied)
    {
        showMessage (*this, "Could not check for updates", "The update service did not answer or its reply was not understood.", true);
        return;
    }
    showMessage (*this, "You are up to date", "KELDARA " + version + " is the current version.", false);
}

void VhMainComponent::showAbout()
{
    showMessage (*this, "About KELDARA",
                 "KELDARA " + currentVersionText() + "\nMeasures what a VST3 plug-in does to sound.\n" + VhUpdateCheck::homePage, false);
}
