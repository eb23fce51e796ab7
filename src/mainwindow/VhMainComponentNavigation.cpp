#include "mainwindow/VhMainComponent.h"

void VhMainComponent::wireNavigation()
{
    const auto clickPassesOverlays = [this] {
        if (! clickGetsPastOverlays())
            return false;
        closeExplanation();
        return true;
    };
    const auto offerTip = [this] (const juce::String& tipId, const juce::String& text, const juce::String& detail,
                                  juce::Rectangle<float> area, juce::Point<float> pointer, bool beside) {
        setHoverTip (tipId, text, detail, area, pointer, beside);
    };

    navigation = std::make_unique<VhNavigation>();
    navigation->clickPassesOverlays = clickPassesOverlays;
    navigation->onHoverTip = offerTip;
    navigation->onTabChosen = [this] (VhTab tab) { selectTab (tab); };
    navigation->onViewChosen = [this] (VhAudioView view) { shownTab().chooseAudioView (view); };
    navigation->onOverviewChosen = [this] {
        overviewShown = true;
        shootoutShown = false;
        closeExplanation();
        live->bringInLine();
        saveMainState();
        contentChanged();
    };
    navigation->onShootoutChosen = [this] {
        // With a result at hand the page opens; without one the row runs the shootout, as S does.
        if (! pageJobs().hasShootoutResult())
        {
            pageJobs().startShootout();
            return;
        }
        overviewShown = false;
        shootoutShown = true;
        closeExplanation();
        live->bringInLine();
        contentChanged();
    };

    chipStrip = std::make_unique<VhChipStrip>();
    chipStrip->chipHelp = [this] (const juce::String& label) { return chipHelp (label); };
    chipStrip->clickPassesOverlays = clickPassesOverlays;
    chipStrip->onHoverTip = offerTip;

    // Beneath the window's other children, as when the window painted them itself.
    addAndMakeVisible (*chipStrip, 0);
    addAndMakeVisible (*navigation, 0);
}
