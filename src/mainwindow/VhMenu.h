#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VhMainComponent;

// The window's menu bar. Each menu is built anew when it opens, so its enabled and ticked states
// follow the main component; a chosen item is dispatched by its identifier alone.
class VhMenu : public juce::MenuBarModel
{
public:
    /** Item identifiers; a View item 100 + k selects tab k. */
    enum Item
    {
        about = 1,
        checkForUpdates = 2,
        audioOutput = 3,
        measure = 4,
        runCheckup = 5,
        runShootout = 6,
        holdReference = 7,
        parameterDeck = 9,
        exportResults = 10,
        copyCard = 11,
        revealExports = 12,
        keyboardShortcuts = 13,
        manual = 14,
        support = 15,
        resetSettings = 16,
        overview = 90,
        firstTab = 100
    };

    explicit VhMenu (VhMainComponent& component);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

private:
    juce::PopupMenu programMenu() const;
    juce::PopupMenu fileMenu() const;
    juce::PopupMenu viewMenu() const;
    juce::PopupMenu helpMenu() const;

    VhMainComponent& main;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VhMenu)
};
