#pragma once

#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhTipOffer.h"
#include "tabs/VhChip.h"
#include "uikit/ZuPopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

/** The raised strip along the window's foot with the setting chips of the shown view: more than
    two rarely changed chips fold into one SETUP chip, whose picker opens the chosen chip's own.
    A child as large as the window that takes the pointer only on its chips, so that it paints and
    hits in the window's own coordinates. The window gives it the chips whenever what they show
    changes; it keeps its own hover and runs a chip's click. */
class VhChipStrip final : public juce::Component
{
public:
    VhChipStrip();

    /** A chip's help by its label: the title beside the hovered chip and its tip. */
    std::function<VhHelpEntry (const juce::String& label)> chipHelp;
    /** The window's part of a click; false when the click ends there. */
    std::function<bool()> clickPassesOverlays;
    /** The hovered chip's tip; no tip id and no pointer when nothing is hovered any more. */
    VhTipOffer onHoverTip;

    /** The height of the window's band under the chart for chips in this many rows. */
    static int bandHeight (int rows) noexcept { return rows <= 1 ? 60 : 104; }
    /** Every chip of the shown view, the rarely changed ones marked. */
    void setChips (std::vector<VhChip> chipsToShow);
    /** Where the strip lies in the window and the rows it was laid out for. */
    void setPanel (juce::Rectangle<float> area, int rows) noexcept;
    juce::Rectangle<float> getPanel() const noexcept { return panel; }
    int getRows() const noexcept { return panelRows; }
    /** Where the hovered chip's title must end: before the strip's buttons. */
    void setTitleEnd (float x) noexcept { titleEnd = x; }
    /** The rows the chips shown now take in a strip of that area. */
    int rowsNeeded (juce::Rectangle<float> area) const;

    /** The chips drawn: the source's, with more than two rare ones folded into SETUP. */
    std::vector<VhChip> shownChips() const;
    /** The drawn chips laid out in the strip. */
    VhChipLayout layOut (const std::vector<VhChip>& shown) const;
    /** Chip i as laid out now; empty outside the chips. */
    juce::Rectangle<float> chipBounds (int index) const;
    /** The chip whose picker is open or opening, in shownChips; -1 before any. */
    int getOpenChip() const noexcept { return openChip; }
    /** Where a chip's picker opens: at the open chip. */
    ZuPopup::Opener openChipOpener();
    /** Opens a filled picker at the open chip, or hands it to the picker seam when one is set. */
    void openPicker (ZuPopup::Picker picker, std::function<void (int id)> chosen);
    using PickerSeam = std::function<void (const ZuPopup::Picker&, std::function<void (int id)>)>;
    /** Every picker a chip opens goes to the seam instead, with its id handler. */
    void setPickerSeam (PickerSeam seam) { pickerSeam = std::move (seam); }
    /** Runs the click of the chip with this label, its picker anchored at the SETUP chip; a
        locked chip does nothing. */
    void openFromSetup (const juce::String& label);

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    static constexpr int popupKeyBase = 1000;

    std::vector<VhChip> chips;
    juce::Rectangle<float> panel;
    int panelRows = 1;
    float titleEnd = 0.0f;
    int openChip = -1;
    PickerSeam pickerSeam;
    std::optional<juce::Point<float>> hoverPoint;
    int hoveredChip = -1;          // the chip under the pointer, locked or not
    std::optional<int> pressedChip; // what the press of the click now under way fell on

    int chipAt (juce::Point<float> point) const;
    void showSetupPicker();
};
