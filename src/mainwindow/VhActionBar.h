#pragma once

#include "mainwindow/VhBarButton.h"
#include "mainwindow/VhTipOffer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class VhSlotManager;
class VhTabView;
class VhWindowExports;

/** The window's own buttons: EXPORT, CHECKUP and the help button in the header, PARAMS, STORE,
    LIVE and MEASURE at the right end of the chip strip. A child as large as the window that takes
    the pointer only on its buttons (`VhBarButton` children with the component IDs "export",
    "checkup", "help", "params", "store", "live" and "measure"), so that they paint and hit in the
    window's coordinates. Built and wired once; resized() places the buttons from the window's
    width and the chip strip's panel. */
class VhActionBar final : public juce::Component
{
public:
    static constexpr const char* componentId = "actionBar";

    /** What the buttons show and do, asked of the window around them. */
    struct Window
    {
        std::function<bool()> overviewShown, shootoutShown;
        std::function<VhTabView&()> shownTab;
        std::function<bool()> measurementRunning;
        /** The progress MEASURE shows while a run goes, 0..1. */
        std::function<float()> shownProgress;
        std::function<bool()> liveOn, deckShown, shortcutsShown, exportMenuOpen;
        /** The shown tab, in its current mode, has a result to show or export. */
        std::function<bool()> hasCurrentResult;

        /** The window's part of a click on any button; false when the click ends there. */
        std::function<bool()> clickGetsPastOverlays;
        /** Closes the explanation card when it is open. */
        std::function<void()> closeExplanation;
        /** The hovered button's tip; the pointer left when there is no tip id and no pointer. */
        VhTipOffer offerTip;

        /** The clicks, by button. */
        std::function<void()> exportResults, checkup, toggleShortcuts, toggleDeck, store, toggleLive, measure;
    };

    VhActionBar (const VhSlotManager& slots, const VhWindowExports& exports, Window window);

    /** Where the chip strip lies: PARAMS, STORE, LIVE and MEASURE sit at its right end. */
    void setChipPanel (juce::Rectangle<float> panel);
    /** The box of the button with that component ID, as laid out now; empty for none. */
    juce::Rectangle<float> buttonBox (const juce::String& buttonId) const;

    void resized() override;

private:
    const VhSlotManager& slots;
    const VhWindowExports& exports;
    const Window window;
    juce::Rectangle<float> chipPanel;
    std::vector<std::unique_ptr<VhBarButton>> buttons; // in the order they paint

    bool tabShown() const;
    void paintExport (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;
    void paintCheckup (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;
    void paintHelp (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;
    void paintParams (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;
    void paintStore (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;
    void paintLive (juce::Graphics& g, juce::Rectangle<float> box) const;
    void paintMeasure (juce::Graphics& g, juce::Rectangle<float> box, bool hovered) const;

    JUCE_DECLARE_NON_COPYABLE (VhActionBar)
};
