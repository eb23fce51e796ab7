#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

/** One entry of the recent plug-ins menu. */
struct VhRecentPlugin
{
    juce::String name; // shown in the menu
    juce::String path;
};

/** The one settings store: an XML properties file that saves itself 3000 ms after a change.
    It belongs to the message thread; every value goes through `file`. */
class VhSettings
{
public:
    /** Opens the settings file, first copying the older program's file into place when only that
        one exists. */
    VhSettings();

    /** The settings file as it is now, in memory only: changes are never written. The self-test
        modes work on it so that a scripted run leaves the user's file as it was. */
    static std::unique_ptr<VhSettings> openThrowAwayCopy();

    /** KELDARA.settings in the user's settings folder (core/VhUserFolders.h); a null File when
        there is none, and then no settings are read or saved. */
    static juce::File settingsFileLocation();

    /** The older program's file, Varnholt/Varnholt.settings beside the settings folder (a null
        File when there is none). */
    static juce::File olderSettingsFile();

    void saveSlotPath (int slot, const juce::String& path);
    void saveSlotState (int slot, const juce::MemoryBlock& state);
    /** The slot's stored state, or an empty block when there is none. */
    juce::MemoryBlock readSlotState (int slot) const;
    /** Removes the slot's path and state. */
    void forgetSlot (int slot);

    /** Newest first; entries whose absolute path no longer exists are dropped. */
    std::vector<VhRecentPlugin> readRecentPlugins() const;
    /** Puts the plug-in first (once), keeps at most 12 entries and saves. An empty path changes nothing. */
    void writeRecentPlugins (const juce::String& path, const juce::String& name);

    /** Writes the file now when it has unsaved changes, under the file's lock. */
    void saveNowIfNeeded();

    std::unique_ptr<juce::PropertiesFile> file;

private:
    explicit VhSettings (bool neverSave);
};

/** "slot0.path", "slot1.path", ... */
juce::String slotPathKey (int slot);
/** "slot0.state", "slot1.state", ... */
juce::String slotStateKey (int slot);
