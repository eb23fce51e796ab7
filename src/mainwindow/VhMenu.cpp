/*
 * Builds the menu bar's menus from the main component's present state and turns a chosen item into
 * a call on that component. The item's identifier is all that links the two halves: from firstTab
 * upwards it stands for a tab, below that it is looked up in a switch. A new item therefore needs
 * an identifier below firstTab, a line in its menu and a case in the switch.
 */
#include "mainwindow/VhMenu.h"

#include "mainwindow/VhMainComponent.h"
#include "panels/VhUpdateCheck.h"

namespace
{
void openWebPage (const char* page)
{
    // The page name is appended as it stands, so homePage itself has to end with the separator.
    juce::URL (juce::String (VhUpdateCheck::homePage) + page).launchInDefaultBrowser();
}
} // namespace

// Only a reference is kept, so the component must outlive the menu; the window's destructor drops
// the menu before its content.
VhMenu::VhMenu (VhMainComponent& component) : main (component) {}

juce::StringArray VhMenu::getMenuBarNames()
{
    return { "KELDARA", "File", "View", "Help" };
}

juce::PopupMenu VhMenu::getMenuForIndex (int, const juce::String& menuName)
{
    // Menus are told apart by name and not by index, so these strings must match
    // getMenuBarNames(). Any other name, the program's own included, gets the program menu.
    if (menuName == "File")
        return fileMenu();
    if (menuName == "View")
        return viewMenu();
    if (menuName == "Help")
        return helpMenu();
    return programMenu();
}

// Items whose action this build does not have yet stay in their place, disabled.
juce::PopupMenu VhMenu::programMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (about, "About KELDARA");
    menu.addItem (checkForUpdates, "Check for Updates...");
    menu.addSeparator();
    menu.addItem (audioOutput, "Audio Output...");
    menu.addItem (resetSettings, "Reset Settings to Defaults");
    return menu;
}

juce::PopupMenu VhMenu::fileMenu() const
{
    juce::PopupMenu menu;
    const bool pageShown = ! main.viewState().isChartShown();
    menu.addItem (exportResults, "Export...", main.exports().exportEnabled());
    // The dispatch tests for the chart once more before it copies, but leaves the test for a
    // result to this line.
    menu.addItem (copyCard, "Copy Card to Clipboard", ! pageShown && main.hasCurrentResult());
    menu.addSeparator();
    menu.addItem (revealExports, "Reveal Exports Folder");
    return menu;
}

juce::PopupMenu VhMenu::viewMenu() const
{
    const bool pageShown = ! main.viewState().isChartShown();
    juce::PopupMenu menu;
    menu.addItem (overview, "Overview", true, pageShown);
    // The tab with index 2 gets identifier 102. Its tick also needs the chart to be shown, so a
    // tab and Overview are not ticked together.
    for (const auto& entry : vhTabTable())
        menu.addItem (firstTab + vhTabIndex (entry.tab), entry.title, true, entry.tab == main.viewState().currentTab() && ! pageShown);
    menu.addSeparator();
    menu.addItem (measure, "Measure");
    menu.addItem (runCheckup, "Run Checkup");
    menu.addItem (runShootout, "Run Shootout (A vs B)");
    menu.addItem (holdReference, "Hold as Reference", true);
    menu.addSeparator();
    menu.addItem (parameterDeck, "Parameter Deck", true, main.viewState().isDeckShown());
    return menu;
}

juce::PopupMenu VhMenu::helpMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (keyboardShortcuts, "Keyboard Shortcuts");
    menu.addSeparator();
    menu.addItem (manual, "KELDARA Manual (web)");
    menu.addItem (support, "Support");
    return menu;
}

void VhMenu::menuItemSelected (int menuItemID, int)
{
    // Tabs are sorted out before the switch, which knows only the fixed items: 102 selects the tab
    // for index 2.
    if (menuItemID >= firstTab)
    {
        main.selectTab (vhTabNearest (menuItemID - firstTab));
        return;
    }

    switch (menuItemID)
    {
        case measure:           main.runs().runPrimaryAction(); break;
        case runCheckup:        main.pageJobs().runOrCancelCheckup(); break;
        case runShootout:       main.pageJobs().shootoutIfIdle(); break;
        case parameterDeck:     main.toggleParamDeck(); break;
        case keyboardShortcuts: main.toggleShortcuts(); break;
        case manual:            openWebPage ("manual"); break;
        case support:           openWebPage ("support"); break;
        case resetSettings:     main.resetMeasurementSettings(); break;
        case overview:          main.showOverviewPage(); break;
        case holdReference:     main.curveStore().holdReference(); break;
        case about:             main.updateOffer().showAbout(); break;
        case checkForUpdates:   main.updateOffer().checkNow(); break;
        case audioOutput:       main.showAudioSettings(); break;
        case exportResults:     main.exports().exportIfAnything(); break;
        case copyCard:
            if (main.viewState().isChartShown())
                main.exports().copyChartToClipboard();
            break;
        case revealExports:     main.exports().revealExportsFolder(); break;
        default:                break;
    }
}
