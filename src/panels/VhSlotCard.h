#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/VhPluginScanner.h"
#include "core/VhPluginSlot.h"
#include "core/VhSettings.h"

#include <functional>
#include <memory>

/** One slot's card in the slot strip: empty, it invites a click or a dropped plug-in file;
    loaded, it shows the slot letter, the plug-in or chain name, format and latency, and the
    type chip, CHAIN, the eye, OPEN and the remove cross. It loads plug-ins from files, scanned
    descriptions and the recent list, and refuses every change of its slot while a measurement
    runs. Message thread only. */
class VhSlotCard : public juce::Component,
                   public juce::FileDragAndDropTarget
{
public:
    enum class Zone
    {
        none = 0,
        editor = 1,
        remove = 2,
        visibility = 3,
        presets = 4,
        chain = 5,
        type = 6
    };

    VhSlotCard (VhPluginSlot& slot, VhSettings& settings);
    ~VhSlotCard() override;

    VhPluginScanner* scanner = nullptr;
    /** True while a measurement runs. */
    std::function<bool()> isBusy;
    /** The owner's request to put the outboard hardware insert into the slot. */
    std::function<void (VhPluginSlot&)> onHardwareInsert;
    std::function<int()> typeGetter;
    std::function<void (int)> typeSetter;
    /** Shows (or, with an empty id, hides) the window's hover tip. */
    std::function<void (juce::Component&, const juce::String& id, const juce::String& title, const juce::String& body,
                        juce::Rectangle<float> area)>
        onHoverTip;
    /** Shows a toast; the constructor points it at the toast over the card's window. */
    std::function<void (const juce::String& title, const juce::String& body, bool isError)> onMessage;

    // Geometry, in card coordinates.
    juce::Rectangle<float> editorButtonBounds() const;
    juce::Rectangle<float> removeButtonBounds() const;
    juce::Rectangle<float> visibilityButtonBounds() const;
    juce::Rectangle<float> chainButtonBounds() const;
    juce::Rectangle<float> typeChipBounds() const;
    juce::Rectangle<float> presetsBounds() const;

    bool hasPresets() const;
    /** Why the slot can only be tested as General; empty when it can take any type. */
    juce::String forcedGeneralReason() const;
    Zone zoneAt (juce::Point<float> position) const;
    Zone hoveredZone() const noexcept { return hoverZone; }
    bool isDragOver() const noexcept { return dragOver; }
    VhPluginSlot& getSlot() noexcept { return slot; }

    // Menus.
    void browseForPlugin (bool reopen);
    void showChainMenu();
    void showPresetsMenu();
    void showTypeMenu();
    /** The plug-in menu's answer (0 dismissed), as its popup delivers it. */
    void handlePluginMenuResult (int result);
    void handleChainMenuResult (int result);
    void handlePresetsMenuResult (int result);
    /** The file chooser's answer. */
    void handleChosenFile (const juce::File& file);
    /** The plug-in menu as it would be shown now. */
    juce::PopupMenu buildPluginMenu();
    juce::PopupMenu buildChainMenu();

    // Loading.
    bool loadFromFile (const juce::File& file, bool showErrors);
    bool loadFromDescription (const juce::PluginDescription& description);
    void loadRecent (const juce::String& path);
    /** The chain position of the next load; -1 replaces the whole slot. */
    int pendingPosition = -1;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** filesDropped with the SHIFT state given rather than read from the keyboard. */
    void dropFiles (const juce::StringArray& files, bool shiftHeld);

    static bool isPluginFile (const juce::String& path);

private:
    bool busy() const { return isBusy != nullptr && isBusy(); }
    void refuseWhileBusy();
    void say (const juce::String& title, const juce::String& body, bool isError);
    void reportHoverTip (Zone zone);
    void paintEmpty (juce::Graphics&, juce::Colour slotColour);
    void paintLoaded (juce::Graphics&, juce::Colour slotColour);
    void forgetAndClear();

    VhPluginSlot& slot;
    VhSettings& settings;
    juce::Point<int> menuAnchor;
    bool dragOver = false;
    bool hovered = false;
    Zone hoverZone = Zone::none;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhSlotCard)
};

/** The scan status row inside the plug-in menu: progress bar, count and the file being scanned. */
class VhScanStatusItem : public juce::PopupMenu::CustomComponent,
                         private juce::Timer
{
public:
    VhScanStatusItem (VhPluginScanner* scanner, std::function<void()> onFinished);
    ~VhScanStatusItem() override;

    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

private:
    void timerCallback() override;

    VhPluginScanner* scanner;
    std::function<void()> onFinished;
};
