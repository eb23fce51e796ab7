// The update banner, the update check on demand, the about box and the audio output overlay,
// on the real main component.
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"

#include "support/ModifierKeys.h"
#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Drives the update offer, the about box and the audio overlay of a real VhMainComponent, with
// settings kept in a temporary home. Update results are handed straight to the offer, so the tests
// wait for no server. Messages appear as children of the main component; takeToast reads the one
// shown and deletes it, which lets the next step see just its own. Closing a banner or the overlay
// takes effect after the queued messages are delivered, so the tests deliver them before checking
// that it is gone.
class UpdatesAndAudioDialog : public ::testing::Test
{
protected:
    UpdatesAndAudioDialog()
    {
        // Set before the component is built, so that its constructor already runs under the flag.
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
    }

    std::vector<VhMessage*> toasts() const
    {
        std::vector<VhMessage*> found;
        for (auto* child : main->getChildren())
            if (auto* toast = dynamic_cast<VhMessage*> (child))
                found.push_back (toast);
        return found;
    }

    /** Title and error flag of the one toast shown (removed afterwards), empty when none. */
    std::pair<juce::String, bool> takeToast()
    {
        const auto shown = toasts();
        if (shown.empty())
            return {};
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. With
        // several toasts the test fails, but they are still all deleted below.
        EXPECT_EQ (shown.size(), 1u);
        const std::pair<juce::String, bool> seen { shown.front()->titleText(), shown.front()->showsError() };
        // Deleting a JUCE component takes it out of its parent. The loop walks the copied list,
        // not the parent's children, which change as it runs.
        for (auto* toast : shown)
            delete toast;
        return seen;
    }

    VhUpdateCheck::Result offered (const juce::String& version)
    {
        VhUpdateCheck::Result result;
        result.replied = true;
        result.updateAvailable = true;
        result.latest = parseVersionNumber (version);
        result.latestText = version;
        return result;
    }

    // Declared before main and so destroyed after it: the component never outlives its home.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;
};
} // namespace

TEST_F (UpdatesAndAudioDialog, AForcedVersionShowsTheBannerOverTheChartCornerAndDismissingRemembersIt)
{
    // A skipped version is on record, yet the forced one must still bring up its banner.
    main->tabContext().settingsStore().file->setValue ("update.skippedVersion", 999);
    ASSERT_EQ (setenv ("KELDARA_FORCE_UPDATE", "9.9.9", 1), 0);
    main->updateOffer().startCheck();
    // Cleared before the first check that could leave the test, so the variable cannot leak into
    // later tests. It also means that startCheck has to read it during the call.
    unsetenv ("KELDARA_FORCE_UPDATE");

    ASSERT_NE (main->updateOffer().banner(), nullptr);
    EXPECT_TRUE (main->updateOffer().banner()->isVisible());
    // The right edge is 950 + 480 = 1430 and the bottom 746 + 96 = 842.
    EXPECT_EQ (main->updateOffer().banner()->getBounds(), juce::Rectangle<int> (950, 746, 480, 96));
    EXPECT_EQ (main->updateOffer().result().latest, parseVersionNumber ("9.9.9"));

    // A second result does not add a second banner.
    auto* first = main->updateOffer().banner();
    main->updateOffer().takeResult (offered ("9.9.9"));
    EXPECT_EQ (main->updateOffer().banner(), first);

    // Wiped first, so that the number read back after the dismissal can only come from the
    // dismissal.
    main->tabContext().settingsStore().file->setValue ("update.skippedVersion", juce::var (0));
    main->updateOffer().banner()->onDismiss();
    EXPECT_EQ (main->tabContext().settingsStore().file->getIntValue ("update.skippedVersion"), parseVersionNumber ("9.9.9"));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (main->updateOffer().banner(), nullptr);
}

TEST_F (UpdatesAndAudioDialog, ASkippedVersionStaysQuietAtStartButTheMenuCheckOffersIt)
{
    // 140 counts as 1.4.0 here: that version stays quiet, while 1.4.1 is newer and gets its
    // banner.
    main->tabContext().settingsStore().file->setValue ("update.skippedVersion", 140);
    main->updateOffer().takeResult (offered ("1.4.0"));
    EXPECT_EQ (main->updateOffer().banner(), nullptr);
    main->updateOffer().takeResult (offered ("1.4.1"));
    ASSERT_NE (main->updateOffer().banner(), nullptr);
    // Clears the banner of 1.4.1; otherwise the check after showResult would pass on the old one.
    main->updateOffer().reset();
    main->updateOffer().showResult (offered ("1.4.0"), "1.3.0");
    EXPECT_NE (main->updateOffer().banner(), nullptr);
    EXPECT_TRUE (toasts().empty());
}

TEST_F (UpdatesAndAudioDialog, ADismissedVersionHidesNoNewerOneWhosePartsHaveMoreDigits)
{
    // Versions must compare part by part. Joined digits would make 1.10.0 into 1100 and 2.0.0 into
    // 200, and the newer version would stay hidden.
    main->tabContext().settingsStore().file->setValue ("update.skippedVersion", parseVersionNumber ("1.10.0"));
    main->updateOffer().takeResult (offered ("1.9.9"));
    EXPECT_EQ (main->updateOffer().banner(), nullptr);
    main->updateOffer().takeResult (offered ("1.10.0"));
    EXPECT_EQ (main->updateOffer().banner(), nullptr);
    main->updateOffer().takeResult (offered ("2.0.0"));
    EXPECT_NE (main->updateOffer().banner(), nullptr);
}

TEST_F (UpdatesAndAudioDialog, OnlyAnUnderstoodReplySaysUpToDate)
{
    // No service configured: no request, and the answer is an error, not "up to date".
    main->tabContext().settingsStore().file->setValue (VhUpdateCheck::endpointKey, "");
    main->updateOffer().checkNow();
    ASSERT_NE (main->updateOffer().check(), nullptr);
    // Nothing was started, so the error toast is expected at once, without waiting.
    EXPECT_FALSE (main->updateOffer().check()->isRunning());
    EXPECT_EQ (takeToast(), std::make_pair (juce::String ("Could not check for updates"), true));

    // A default result has no reply set and must count as a failed check, not as "no update".
    main->updateOffer().showResult ({}, "1.3.0");
    EXPECT_EQ (takeToast(), std::make_pair (juce::String ("Could not check for updates"), true));

    VhUpdateCheck::Result current;
    current.replied = true;
    current.latest = 130;
    current.latestText = "1.3.0";
    main->updateOffer().showResult (current, "1.3.0");
    // The body text is read before takeToast, which deletes the toast and leaves the pointers in
    // this list dangling.
    const auto shown = toasts();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown.front()->bodyText(), "KELDARA 1.3.0 is the current version.");
    EXPECT_EQ (takeToast(), std::make_pair (juce::String ("You are up to date"), false));
    EXPECT_EQ (main->updateOffer().banner(), nullptr);

    main->updateOffer().showAbout();
    const auto about = toasts();
    ASSERT_EQ (about.size(), 1u);
    EXPECT_EQ (about.front()->titleText(), "About KELDARA");
    EXPECT_TRUE (about.front()->bodyText().contains ("KELDARA 1.0.0"));
    auto* toast = about.front();
    // The pixel comparison below needs the card fully drawn, not halfway through its fade.
    ASSERT_TRUE (testsupport::waitUntil ("the about box to fade in", [toast] { return toast->hasFadedIn(); }));
    const auto image = main->createComponentSnapshot (main->getLocalBounds());
    const auto card = toast->cardBounds().toNearestInt();
    ASSERT_FALSE (card.isEmpty());
    EXPECT_TRUE (main->getLocalBounds().contains (card));
    // The card stands out against the dimmed backdrop around it.
    EXPECT_NE (image.getPixelAt (card.getCentreX(), card.getY() + 4), image.getPixelAt (card.getCentreX(), card.getY() - 20));
    takeToast();
}

TEST_F (UpdatesAndAudioDialog, CtrlCommaOpensOneOverlayOverTheWindowAndClosingSavesTheDevice)
{
    EXPECT_TRUE (main->keyPressed (juce::KeyPress (',', juce::ModifierKeys (testsupport::ctrl), ',')));
    ASSERT_NE (main->getAudioPanel(), nullptr);
    // Kept to show that the second key press leaves the same panel open instead of building
    // another.
    auto* panel = main->getAudioPanel();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), main->getLocalBounds());
    EXPECT_TRUE (main->keyPressed (juce::KeyPress (',', juce::ModifierKeys (testsupport::ctrl), ',')));
    EXPECT_EQ (main->getAudioPanel(), panel);
    takeToast(); // a machine without an output device says so over the overlay

    // The gain is stored as soon as it changes, before the overlay closes.
    panel->onGainChanged (-6.0);
    EXPECT_DOUBLE_EQ (main->tabContext().settingsStore().file->getDoubleValue ("audio.outputGainDb"), -6.0);

    // The panel goes away during message delivery, so its pointer must not be used after the next
    // line.
    panel->onClose();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (main->getAudioPanel(), nullptr);

    main->showAudioSettings();
    ASSERT_NE (main->getAudioPanel(), nullptr);
    // The new panel starts from the stored gain.
    EXPECT_DOUBLE_EQ (main->getAudioPanel()->getGain(), -6.0);
    takeToast();
}
