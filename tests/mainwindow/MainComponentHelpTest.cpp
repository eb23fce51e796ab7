// The chip help the window gives its chip strip reads the tab, the YOUR AUDIO view and the
// distortion kind from its own view state.
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"

#include "support/TemporaryHome.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"

#include <gtest/gtest.h>

namespace
{
/** The help the window's chip strip offers for a chip. */
VhHelpEntry chipHelp (const VhMainComponent& window, const juce::String& chip)
{
    return testsupport::childWithId<VhChipStrip> (window, "chips").chipHelp (chip);
}
} // namespace

TEST (MainComponentHelp, ChipHelpFollowsTheShownView)
{
    testsupport::TemporaryHome home;
    auto component = std::make_unique<VhMainComponent>();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());

    component->viewState().setCurrentTab (VhTab::yourAudio);
    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::pitch);
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
    EXPECT_EQ (chipHelp (*component, "LISTEN").heading, "Hear the renders");
    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::beforeAfter);
    EXPECT_EQ (chipHelp (*component, "LISTEN").heading, "Hear your file through it");

    component->viewState().setCurrentTab (VhTab::distortion);
    component->tab<VhYourAudioTab>().setMaterialView (VhYourAudioTab::View::pitch);
    EXPECT_EQ (chipHelp (*component, "LISTEN").heading, "Audition the comparison");
    EXPECT_EQ (chipHelp (*component, "MODE").heading, "Measurement type");
    EXPECT_TRUE (chipHelp (*component, "VIEW").explanation.startsWith ("'Spectrum' overlays"));
    component->tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::exponentialSweep);
    EXPECT_TRUE (chipHelp (*component, "VIEW").explanation.startsWith ("One fast sweep"));

    component->viewState().setCurrentTab (VhTab::frequency);
    EXPECT_EQ (chipHelp (*component, "MODE").heading, "Sweep mode");
    EXPECT_EQ (chipHelp (*component, "RATE").heading, "Sample rate");
    component.reset();
}

TEST (MainComponentHelp, WaveformsViewHelpExplainsEachViewItsChipShows)
{
    testsupport::TemporaryHome home;
    auto component = std::make_unique<VhMainComponent>();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    component->selectTab (VhTab::waveform);

    const auto viewChipValue = [&component]
    {
        for (const auto& chip : testsupport::childWithId<VhChipStrip> (*component, "chips").shownChips())
            if (chip.label == "VIEW")
                return chip.value;
        return juce::String();
    };
    for (const auto view : { VhWaveformTab::View::time, VhWaveformTab::View::waveshaper })
    {
        component->tab<VhWaveformTab>().setWaveView (view);
        const auto value = viewChipValue();
        ASSERT_TRUE (value.isNotEmpty()) << (int) view;
        const auto help = chipHelp (*component, "VIEW");
        EXPECT_EQ (help.heading, "What the chart shows");
        // The help names the view the chip shows, as the help of the other tabs quotes theirs.
        EXPECT_TRUE (help.explanation.containsIgnoreCase ("'" + value + "'")) << value << ": " << help.explanation;
        // None of DISTORTION's views.
        for (const auto* other : { "'Totals'", "'Spectrum'", "'Harmonics'" })
            EXPECT_FALSE (help.explanation.contains (other)) << other;
    }
    component.reset();
}
