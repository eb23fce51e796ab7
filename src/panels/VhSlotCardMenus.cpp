/*
 * Builds the card's popups for plug-ins, chain, presets and test type, and carries out what the
 * user picks. A menu item carries only an integer id, which the matching handler decodes back into
 * an index or an action, so builder and handler must agree on the numbering. Popups answer later,
 * so their callbacks hold a weak reference and do nothing once the card is gone. Choosing to add
 * to the chain sets pendingPosition and reuses the plug-in menu, whose loaders then consume it.
 * While a scan runs, a status row polls the scanner and has the menu rebuilt when it ends.
 */
#include "panels/VhSlotCard.h"

#include "core/VhPluginType.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuPopup.h"
#include "uikit/ZuPopupSkin.h"

namespace
{
// Plug-in menu ids share one number range: 100 to 4999 are positions in the scanner's snapshot,
// 5000 and up positions in the recent list. Id 105 is therefore scanned plug-in 5 and id 5002
// recent entry 2. The chain menu has its own numbering, starting at 1000 for the first member.
constexpr int browseItem = 1, scanItem = 2, hardwareItem = 3, scannedBase = 100, recentBase = 5000;
constexpr int addToChainItem = 1, memberBase = 1000;
} // namespace

juce::PopupMenu VhSlotCard::buildPluginMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SLOT " + slotLetter (slot.index));
    menu.addItem (browseItem, "Browse files...");
    // The hardware insert takes the whole slot, so it is not offered while a chain position is
    // pending.
    if (onHardwareInsert != nullptr && pendingPosition < 0)
        menu.addItem (hardwareItem, "External hardware (audio interface)...");

    const auto recent = settings.readRecentPlugins();
    if (! recent.empty())
    {
        juce::PopupMenu recentMenu;
        for (size_t i = 0; i < recent.size(); ++i)
            recentMenu.addItem (recentBase + (int) i, recent[i].name);
        menu.addSubMenu ("Recent", recentMenu);
    }

    if (scanner != nullptr)
    {
        const auto known = scanner->getSnapshot();
        if (! known.empty())
        {
            juce::PopupMenu vst3, audioUnits;
            // Whatever is not an Audio Unit goes under VST3. The id uses the index in the full
            // snapshot, not in the submenu, because the handler looks it up in the full list.
            for (size_t i = 0; i < known.size(); ++i)
                (known[i].pluginFormatName == "AudioUnit" ? audioUnits : vst3).addItem (scannedBase + (int) i, known[i].name);
            if (vst3.getNumItems() > 0)
                menu.addSubMenu ("VST3", vst3);
            if (audioUnits.getNumItems() > 0)
                menu.addSubMenu ("Audio Units", audioUnits);
        }
        menu.addSeparator();
        if (scanner->isThreadRunning())
        {
            // The row reports the end of the scan from its own timer callback, while the menu that
            // holds it is still open. The first asynchronous hop leaves that callback before the
            // menu is dismissed; the second lets the dismissal finish before a fresh menu opens
            // with the scanned plug-ins. An occupied slot gets no new menu.
            juce::WeakReference<VhSlotCard> weak (this);
            auto onFinished = [weak]
            {
                juce::MessageManager::callAsync ([weak]
                {
                    if (weak == nullptr)
                        return;
                    juce::PopupMenu::dismissAllActiveMenus();
                    juce::MessageManager::callAsync ([weak]
                    {
                        if (weak != nullptr && weak->slot.memberCount() == 0)
                            weak->browseForPlugin (true);
                    });
                });
            };
            menu.addCustomItem (scanItem, std::make_unique<VhScanStatusItem> (scanner, std::move (onFinished)), nullptr);
        }
        else
        {
            menu.addItem (scanItem, known.empty() ? "Scan installed plugins" : "Rescan plugins");
        }
    }
    return menu;
}

void VhSlotCard::browseForPlugin (bool reopen)
{
    // A reopened menu keeps the earlier anchor, so it comes back in the same place even if the
    // mouse has moved since.
    if (! reopen)
        menuAnchor = getMouseXYRelative();
    juce::WeakReference<VhSlotCard> weak (this);
    ZuPopup::menu (ZuHouseTheme::popupSkin(), buildPluginMenu(), ZuPopup::Opener (this, 1, { menuAnchor.x, menuAnchor.y, 1, 1 }),
                   [weak] (int result)
                   {
                       if (weak != nullptr)
                           weak->handlePluginMenuResult (result);
                   });
}

void VhSlotCard::handlePluginMenuResult (int result)
{
    if (result == 0)
    {
        // Dismissing the menu also drops a pending chain insert; otherwise the next load would be
        // appended instead of replacing the slot.
        pendingPosition = -1;
    }
    else if (result == browseItem)
    {
        // The chooser is a member because it has to outlive this call: launchAsync returns at once
        // and the answer arrives later. Directories must be selectable since .vst3 and .component
        // plug-ins can be bundles, which are folders on disk.
        fileChooser = std::make_unique<juce::FileChooser> ("Load a plugin into slot " + slotLetter (slot.index),
                                                           VhPluginScanner::defaultBrowseFolder (settings), "*.vst3;*.component");
        juce::WeakReference<VhSlotCard> weak (this);
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::canSelectDirectories,
                                  [weak] (const juce::FileChooser& chooser)
                                  {
                                      if (weak != nullptr)
                                          weak->handleChosenFile (chooser.getResult());
                                  });
    }
    else if (result == scanItem)
    {
        if (scanner == nullptr)
            return;
        // A scan already under way is left running. The menu is reopened from a later message,
        // after this popup's callback has returned, and then shows the progress row because
        // buildPluginMenu finds the thread running.
        if (! scanner->isThreadRunning())
            scanner->startThread();
        juce::WeakReference<VhSlotCard> weak (this);
        juce::MessageManager::callAsync ([weak]
        {
            if (weak != nullptr && weak->slot.memberCount() == 0)
                weak->browseForPlugin (true);
        });
    }
    else if (result == hardwareItem)
    {
        if (onHardwareInsert != nullptr)
            onHardwareInsert (slot);
    }
    else if (result >= scannedBase && result < recentBase)
    {
        if (scanner == nullptr)
            return;
        // The list is read again here, and the range check ignores an index that no longer fits
        // it.
        const auto known = scanner->getSnapshot();
        if (juce::isPositiveAndBelow (result - scannedBase, (int) known.size()))
            loadFromDescription (known[(size_t) (result - scannedBase)]);
    }
    else if (result >= recentBase)
    {
        const auto recent = settings.readRecentPlugins();
        if (juce::isPositiveAndBelow (result - recentBase, (int) recent.size()))
            loadRecent (recent[(size_t) (result - recentBase)].path);
    }
}

void VhSlotCard::handleChosenFile (const juce::File& file)
{
    // A cancelled chooser returns an empty File. The extension is checked too, because with
    // directories selectable an ordinary folder can be chosen.
    if (file == juce::File() || ! isPluginFile (file.getFullPathName()))
        return;
    // The folder is stored before the load, so it is remembered even if the plug-in fails to load.
    // For a bundle it is the folder containing the bundle.
    settings.file->setValue ("browse.lastDir", file.getParentDirectory().getFullPathName());
    settings.saveNowIfNeeded();
    loadFromFile (file, true);
}

//==============================================================================
juce::PopupMenu VhSlotCard::buildChainMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("CHAIN " + slotLetter (slot.index) + " - plugins in series, top first");
    const auto& members = slot.members();
    for (int m = 0; m < (int) members.size(); ++m)
    {
        // Each member owns a block of ten ids, its actions being the last digit: 0 bypass, 1
        // window, 2 remove, 3 move earlier. The third member (m = 2) starts at 1020, so moving it
        // earlier is 1023.
        const int base = memberBase + 10 * m;
        const bool bypassed = slot.isMemberBypassed (m);
        juce::PopupMenu sub;
        if (bypassed)
            sub.addItem (base + 0, "Switch on", true, true);
        else
            sub.addItem (base + 0, "Bypass (M)");
        sub.addItem (base + 1, slot.isMemberEditorOpen (m) ? "Close its window" : "Open its window");
        sub.addItem (base + 3, "Move earlier in the chain", m > 0);
        sub.addSeparator();
        sub.addItem (base + 2, "Remove from the chain");
        // A member without a live instance still gets a row, named from its stored description.
        const auto name = members[(size_t) m].instance != nullptr ? members[(size_t) m].instance->getName()
                                                                  : members[(size_t) m].description.name;
        menu.addSubMenu (juce::String (m + 1) + ".  " + name + (bypassed ? "  (bypassed)" : ""), sub);
    }
    menu.addSeparator();
    menu.addItem (addToChainItem, "Add a plugin after these...", slot.memberCount() < VhPluginSlot::maxMembers);
    return menu;
}

void VhSlotCard::showChainMenu()
{
    juce::WeakReference<VhSlotCard> weak (this);
    ZuPopup::menu (ZuHouseTheme::popupSkin(), buildChainMenu(),
                   ZuPopup::Opener (this, 3, chainButtonBounds().getSmallestIntegerContainer()),
                   [weak] (int result)
                   {
                       if (weak != nullptr)
                           weak->handleChainMenuResult (result);
                   });
}

void VhSlotCard::handleChainMenuResult (int result)
{
    if (result == addToChainItem)
    {
        // This must come before browseForPlugin: the menu reads the position to leave out the
        // hardware item, and the loader uses it to append. With three members it is 3, one past
        // the last index.
        pendingPosition = slot.memberCount();
        browseForPlugin (false);
        return;
    }
    if (result < memberBase)
        return;

    // Reverses the numbering of buildChainMenu: 1023 gives 23, so member 2 and action 3. The count
    // check discards an answer for a member that has gone while the menu was open.
    const int m = (result - memberBase) / 10;
    const int action = (result - memberBase) % 10;
    if (m >= slot.memberCount())
        return;
    switch (action)
    {
        case 0: slot.setBypassed (m, ! slot.isMemberBypassed (m)); break;
        case 1:
            if (slot.isMemberEditorOpen (m))
                slot.closeEditor (m);
            else
                slot.showEditor (m);
            break;
        case 2:
            // Removing the only member empties the slot, so it takes the path that clears the
            // whole slot instead of removeMember.
            if (slot.memberCount() == 1)
                forgetAndClear();
            else
                slot.removeMember (m);
            break;
        case 3:
            if (m > 0)
                slot.moveMember (m, m - 1);
            break;
        default: break;
    }
    repaint();
}

//==============================================================================
void VhSlotCard::showPresetsMenu()
{
    // Presets come from the first plug-in of a chain only, and one with a single program has
    // nothing to choose from.
    auto* plugin = slot.memberCount() > 0 ? slot.firstPlugin() : nullptr;
    if (plugin == nullptr || plugin->getNumPrograms() <= 1)
        return;

    juce::PopupMenu menu;
    menu.addSectionHeader ("PRESETS - " + slot.getDisplayName());
    const int current = plugin->getCurrentProgram();
    for (int p = 0; p < plugin->getNumPrograms(); ++p)
    {
        // Blank program names get a number counted from 1, so an unnamed program 2 reads "Program
        // 3". The item id is shifted by one as well, because 0 means the menu was dismissed.
        auto name = plugin->getProgramName (p).trim();
        if (name.isEmpty())
            name = "Program " + juce::String (p + 1);
        menu.addItem (p + 1, name, true, p == current);
    }
    juce::WeakReference<VhSlotCard> weak (this);
    ZuPopup::menu (ZuHouseTheme::popupSkin(), menu, ZuPopup::Opener (this, 2, presetsBounds().getSmallestIntegerContainer()),
                   [weak] (int result)
                   {
                       if (weak != nullptr)
                           weak->handlePresetsMenuResult (result);
                   });
}

void VhSlotCard::handlePresetsMenuResult (int result)
{
    // The plug-in is fetched anew instead of being kept from showPresetsMenu, since the slot may
    // have changed while the menu was open.
    auto* plugin = slot.memberCount() > 0 ? slot.firstPlugin() : nullptr;
    if (result <= 0 || plugin == nullptr)
        return;
    {
        // The inner block limits Access to the program change; it ends before the state is read
        // and saved below.
        VhPluginSlot::Access access (slot);
        plugin->setCurrentProgram (result - 1);
    }
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    // An empty state is not written, so the one saved earlier stays in place.
    if (state.getSize() > 0)
        settings.saveSlotState (slot.index, state);
    repaint();
}

//==============================================================================
void VhSlotCard::showTypeMenu()
{
    auto* plugin = slot.memberCount() > 0 ? slot.firstPlugin() : nullptr;
    if (plugin == nullptr || typeGetter == nullptr || typeSetter == nullptr)
        return;

    // Indexed by type number, from 0 up to PitchCorrection. A new type needs its text at the same
    // position, and the id limit of 9 in the callback below has to grow with it.
    static const char* const meanings[] = { "the usual test levels",         "pushed past where it clips",
                                            "driven into its distortion",    "pushed into its ceiling",
                                            "measured around its threshold", "its linear-phase claim checked",
                                            "its Mix and its activity checked", "its tail measured",
                                            "its tuning measured on a voice" };
    const int current = typeGetter();
    const int suggested = detectPluginType (*plugin);
    ZuPopup::Picker picker;
    picker.title = "TEST " + slot.getDisplayName().toUpperCase() + " AS";
    for (int type = 0; type <= VhPluginType::PitchCorrection; ++type)
    {
        ZuPopup::Choice choice (type + 1, kindBadgeText (type),
                                juce::String (meanings[type]) + (type == suggested ? " - suggested for this plugin" : ""));
        choice.current = type == current;
        picker.choices.push_back (choice);
    }
    juce::WeakReference<VhSlotCard> weak (this);
    ZuPopup::picker (ZuHouseTheme::popupSkin(), picker, ZuPopup::Opener (this, 4, typeChipBounds().getSmallestIntegerContainer()),
                     [weak] (int id)
                     {
                         // Choice ids are the type plus one, so id 1 sets type 0. The setter is
                         // tested again because it can be cleared while the picker is open.
                         if (weak == nullptr || id < 1 || id > 9 || weak->typeSetter == nullptr)
                             return;
                         weak->typeSetter (id - 1);
                         weak->repaint();
                     });
}

//==============================================================================
VhScanStatusItem::VhScanStatusItem (VhPluginScanner* scannerToWatch, std::function<void()> whenFinished)
    : juce::PopupMenu::CustomComponent (false), scanner (scannerToWatch), onFinished (std::move (whenFinished))
{
    // The base class gets false for automatic triggering, so a click on this row does not choose
    // it and close the menu. The scanner is polled ten times a second.
    startTimer (100);
}

VhScanStatusItem::~VhScanStatusItem()
{
    stopTimer();
}

void VhScanStatusItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 260;
    idealHeight = 38;
}

void VhScanStatusItem::timerCallback()
{
    // A null scanner counts as finished. The timer is stopped before onFinished runs, so the end
    // of the scan is reported once.
    if (scanner != nullptr && scanner->isThreadRunning())
    {
        repaint();
        return;
    }
    stopTimer();
    if (onFinished != nullptr)
        onFinished();
}

void VhScanStatusItem::paint (juce::Graphics& g)
{
    if (scanner == nullptr)
        return;
    // At the ideal 260 by 38, bw is 232, ih 30 and bh 3. The bar then starts at y 31 and leaves th
    // = 27 for text: 16 for the count and 11 for the name below it. The clamps keep sizes from
    // going negative in a smaller row.
    const float w = (float) getWidth(), h = (float) getHeight();
    const float bw = std::max (w - 28.0f, 0.0f);
    const float ih = std::max (h - 8.0f, 0.0f);
    const float bh = std::min (ih, 3.0f);
    const float barTop = ih + 4.0f - bh;
    const float th = ih - bh;
    const float progress = juce::jlimit (0.0f, 1.0f, scanner->getProgress());

    g.setColour (ZuColours::well);
    g.fillRoundedRectangle (14.0f, barTop, bw, bh, 1.5f);
    g.setColour (ZuColours::accent.withAlpha ((juce::uint8) 0xd9));
    // The fill is at least 2 pixels wide, so the bar shows even at zero progress; half way, it is
    // 116 of 232.
    g.fillRoundedRectangle (14.0f, barTop, std::max (progress * bw, 2.0f), bh, 1.5f);

    const auto count = (int) scanner->getSnapshot().size();
    g.setColour (ZuColours::text);
    g.setFont (ZuFonts::font (12.0f, 600));
    g.drawText ("scanning... " + juce::String ((int) (scanner->getProgress() * 100.0f)) + " %  -  " + juce::String (count)
                    + (count == 1 ? " plugin" : " plugins"),
                juce::Rectangle<float> (14.0f, 4.0f, bw, std::min (th, 16.0f)), juce::Justification::centredLeft, false);
    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (12.0f, 500));
    g.drawText (scanner->getCurrentName(), juce::Rectangle<float> (14.0f, std::min (th, 16.0f) + 4.0f, bw, th - std::min (th, 16.0f)),
                juce::Justification::centredLeft, true);
}
