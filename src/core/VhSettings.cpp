/*
 * Keeps slot paths, slot states and the recent plug-ins in one JUCE properties file. The
 * constructor finds the location, copies the older file if needed and checks the result, in that
 * order, before the PropertiesFile is made, because that object reads the file as it is
 * constructed. Each method that changes a value also saves at once instead of waiting for the
 * timer. Where no file can be used, the same object works in memory with doNotSave set, so the
 * other methods need no special case.
 */
#include "core/VhSettings.h"

#include "core/VhSettingsFileCheck.h"
#include "core/VhUserFolders.h"

#include <iostream>

namespace
{
constexpr int maxRecentPlugins = 12;
const char* const recentPluginsKey = "recent.plugins";

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KELDARA";
    options.filenameSuffix = ".settings";
    options.folderName = "KELDARA";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

// A user who comes from the older program keeps the settings: its file is copied once, and left
// where it was. Failures leave the program to start with defaults.
void copyOlderFileWhenNew (const juce::File& newFile, const juce::File& olderFile)
{
    // The older file passes the same check as the current one before it is copied, so an
    // unreadable one is left alone.
    if (newFile.existsAsFile() || ! olderFile.existsAsFile() || VhSettingsFileCheck::problemWith (olderFile).isNotEmpty())
        return;

    // Copying does not create the target's folder, and on a first start it may not exist yet.
    newFile.getParentDirectory().createDirectory();
    if (newFile == olderFile)
        return;

    newFile.deleteRecursively();
    olderFile.copyFileTo (newFile);
}

// A file that cannot be read is never written over: it is renamed aside, and the program starts
// with its defaults. The throw-away copy of the self-tests leaves it where it is and reads nothing.
juce::File usableSettingsFile (const juce::File& location, bool neverSave, juce::PropertiesFile::Options& options)
{
    // A missing file has no problem either, so a first start returns the location and the file
    // appears with the first save.
    const auto problem = VhSettingsFileCheck::problemWith (location);
    if (problem.isEmpty())
        return location;
    if (neverSave)
        return {};
    // After a successful rename the name is free, and new settings can be saved under it. If the
    // rename fails, the unreadable file still has that name, so doNotSave and the null File
    // together keep it from being overwritten.
    const auto aside = VhSettingsFileCheck::setAside (location);
    const auto kept = aside != juce::File() ? "it was renamed to " + aside.getFullPathName() + " and KELDARA starts with its defaults"
                                            : juce::String ("it could not be renamed, so KELDARA starts with its defaults and saves no settings");
    if (aside == juce::File())
        options.doNotSave = true;
    std::cerr << "KELDARA: could not read the settings file " << location.getFullPathName() << ": " << problem << "; " << kept
              << "\n" << std::flush;
    return aside != juce::File() ? location : juce::File();
}
} // namespace

juce::String slotPathKey (int slot)
{
    return "slot" + juce::String (slot) + ".path";
}

juce::String slotStateKey (int slot)
{
    return "slot" + juce::String (slot) + ".state";
}

juce::File VhSettings::settingsFileLocation()
{
    const auto folder = vhUserFolder (VhUserFolderKind::settings).folder;
    return folder != juce::File() ? folder.getChildFile ("KELDARA.settings") : juce::File();
}

juce::File VhSettings::olderSettingsFile()
{
    const auto location = settingsFileLocation();
    // The older folder follows the settings folder: with XDG_CONFIG_HOME set to /tmp/c, it is
    // looked for under /tmp/c as well.
    return location != juce::File() ? location.getParentDirectory().getSiblingFile ("Varnholt").getChildFile ("Varnholt.settings")
                                    : juce::File();
}

VhSettings::VhSettings() : VhSettings (false)
{
}

// Both ways out set `file`, which the other methods use without a null test.
VhSettings::VhSettings (bool neverSave)
{
    const auto location = settingsFileLocation();
    auto options = settingsOptions();
    if (location == juce::File())
    {
        // Nowhere to keep them: nothing is read, and nothing is written anywhere else.
        options.doNotSave = true;
        if (! neverSave)
            std::cerr << "KELDARA: there is no settings folder (" << vhUserFolder (VhUserFolderKind::settings).reason
                      << "), so KELDARA starts with its defaults and saves no settings\n" << std::flush;
        file = std::make_unique<juce::PropertiesFile> (juce::File(), options);
        return;
    }
    // A throw-away copy also skips the copying of the older file, since that would write into the
    // user's folder.
    if (neverSave)
        options.doNotSave = true;
    else
        copyOlderFileWhenNew (location, olderSettingsFile());
    // Runs after the copy so that a file just brought over is checked too, and before the
    // PropertiesFile is made because it may still set doNotSave in the options.
    const auto usable = usableSettingsFile (location, neverSave, options);
    file = std::make_unique<juce::PropertiesFile> (usable, options);
}

std::unique_ptr<VhSettings> VhSettings::openThrowAwayCopy()
{
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<VhSettings> (new VhSettings (true));
}

void VhSettings::saveNowIfNeeded()
{
    file->saveIfNeeded();
}

void VhSettings::saveSlotPath (int slot, const juce::String& path)
{
    file->setValue (slotPathKey (slot), path);
    saveNowIfNeeded();
}

void VhSettings::saveSlotState (int slot, const juce::MemoryBlock& state)
{
    // JUCE's own base64 form, which puts the byte count before the data;
    // MemoryBlock::fromBase64Encoding reads it back.
    file->setValue (slotStateKey (slot), state.toBase64Encoding());
    saveNowIfNeeded();
}

juce::MemoryBlock VhSettings::readSlotState (int slot) const
{
    juce::MemoryBlock state;
    const auto text = file->getValue (slotStateKey (slot));
    // Text that does not decode gives the same empty block as a slot with no stored state.
    if (text.isNotEmpty() && ! state.fromBase64Encoding (text))
        state.reset();
    return state;
}

void VhSettings::forgetSlot (int slot)
{
    // Both keys go before the one save, so a slot's path and state leave the file together.
    file->removeValue (slotPathKey (slot));
    file->removeValue (slotStateKey (slot));
    saveNowIfNeeded();
}

std::vector<VhRecentPlugin> VhSettings::readRecentPlugins() const
{
    std::vector<VhRecentPlugin> entries;
    for (const auto& line : juce::StringArray::fromLines (file->getValue (recentPluginsKey)))
    {
        // Each line is a name, a tab and a path, split at the first tab: "EQ", tab, "/vst/eq.vst3"
        // gives the name EQ. A line without a tab is taken as a bare path, which then also serves
        // as the name.
        const int tab = line.indexOfChar ('\t');
        VhRecentPlugin entry { tab < 0 ? line : line.substring (0, tab),
                               tab < 0 ? juce::String() : line.substring (tab + 1) };

        // Drops blank lines as well as a name with nothing after its tab.
        if (entry.path.isEmpty())
            continue;

        // Only a full path can be checked; anything else is kept as it was stored.
        if (juce::File::isAbsolutePath (entry.path) && ! juce::File (entry.path).exists())
            continue;

        if (entry.name.isEmpty())
            entry.name = entry.path;

        entries.push_back (std::move (entry));
    }
    return entries;
}

void VhSettings::writeRecentPlugins (const juce::String& path, const juce::String& name)
{
    if (path.isEmpty())
        return;

    // Reading the list back leaves out entries whose file is gone, so each write also removes them
    // from the store.
    auto entries = readRecentPlugins();
    // Erasing before the insert keeps a path from appearing twice and lets the newest name win.
    std::erase_if (entries, [&path] (const VhRecentPlugin& entry) { return entry.path == path; });
    entries.insert (entries.begin(), VhRecentPlugin { name, path });
    // One entry is added per call, so one removal is enough: 12 stored entries become 13 and then
    // 12 again. A path already in the list was erased above, and 12 stay 12.
    if ((int) entries.size() > maxRecentPlugins)
        entries.pop_back();

    juce::StringArray lines;
    // A tab inside a name would move the split when the line is read, so it becomes a space.
    for (const auto& entry : entries)
        lines.add (entry.name.replaceCharacter ('\t', ' ') + "\t" + entry.path);

    file->setValue (recentPluginsKey, lines.joinIntoString ("\n"));
    saveNowIfNeeded();
}
