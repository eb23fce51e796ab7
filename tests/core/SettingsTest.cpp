// The settings file's place, its one-time copy from the older program, slot keys and the recent list.
#include "core/VhSettings.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sys/stat.h>

namespace
{
using testsupport::TemporaryHome;

// An independent reader of what is on disk now.
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    auto xml = juce::parseXML (file);
    // A file that does not parse gives the same empty string as a key that is not there.
    if (xml == nullptr)
        return {};
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");
    return {};
}

// Returns void because ASSERT_TRUE needs that; a failed save ends this helper and marks the test
// as failed, but the calling test runs on.
void writeSettingsFile (const juce::File& file, const juce::String& key, const juce::String& value)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    file.getParentDirectory().createDirectory();
    juce::PropertiesFile properties (file, options);
    properties.setValue (key, value);
    ASSERT_TRUE (properties.save());
}

// Keeps the order of readRecentPlugins, so that comparing the result checks the order as well as
// the content.
juce::StringArray recentPaths (const VhSettings& settings)
{
    juce::StringArray paths;
    for (const auto& entry : settings.readRecentPlugins())
        paths.add (entry.path);
    return paths;
}
} // namespace

TEST (Settings, FileLivesInTheUsersConfigFolder)
{
    for (auto config : { TemporaryHome::ConfigVariable::set, TemporaryHome::ConfigVariable::unset })
    {
        const TemporaryHome home (config);
        const auto expected = home.configFolder().getChildFile ("KELDARA").getChildFile ("KELDARA.settings");
        EXPECT_EQ (VhSettings::settingsFileLocation(), expected);

        VhSettings settings;
        settings.saveSlotPath (0, "/some/plugin.vst3");
        // Read while settings is still alive, so the value must have reached the disk through
        // saveSlotPath itself and not through a destructor.
        EXPECT_EQ (storedValue (expected, "slot0.path"), "/some/plugin.vst3") << "saved at once, in that file";
        EXPECT_FALSE (home.home().getChildFile ("KELDARA").exists()) << "not JUCE's folder under the home";
    }

    const TemporaryHome home;
    ::setenv ("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored as the XDG rules say
    // The relative value must not be resolved against the working directory: the place falls back
    // to .config under the home, as if the variable were unset.
    EXPECT_EQ (VhSettings::settingsFileLocation(),
               home.home().getChildFile (".config/KELDARA/KELDARA.settings"));
}

TEST (Settings, OlderFileIsCopiedOnceUsedAndLeftInPlace)
{
    const TemporaryHome home;
    const auto older = home.configFolder().getChildFile ("Varnholt/Varnholt.settings");
    EXPECT_EQ (VhSettings::olderSettingsFile(), older);
    writeSettingsFile (older, "slot1.path", "/older/plugin.vst3");

    {
        // Constructing VhSettings is what makes the copy, so the older file has to be written
        // before this. The braces end this first start before the second one below.
        const VhSettings settings;
        EXPECT_EQ (settings.file->getValue ("slot1.path"), "/older/plugin.vst3");
    }
    EXPECT_TRUE (VhSettings::settingsFileLocation().existsAsFile());
    EXPECT_TRUE (older.existsAsFile()) << "the older file stays";

    // With both present the older one no longer counts.
    writeSettingsFile (older, "slot1.path", "/changed/in/older.vst3");
    // A second start: the copy from the first one is already there, so the value changed in the
    // older file must not show.
    const VhSettings settings;
    EXPECT_EQ (settings.file->getValue ("slot1.path"), "/older/plugin.vst3");
}

TEST (Settings, SlotStateIsStoredAsCountDotAndSixBitCharacters)
{
    const TemporaryHome home;
    VhSettings settings;
    EXPECT_EQ (slotPathKey (1), "slot1.path");
    EXPECT_EQ (slotStateKey (0), "slot0.state");
    EXPECT_EQ (settings.readSlotState (0).getSize(), 0u) << "missing key";

    // The zero byte would end the state early if it were handled as a C string, and 0xff has every
    // bit set.
    const unsigned char bytes[] = { 0x00, 0xff, 0x7e };
    settings.saveSlotState (0, juce::MemoryBlock (bytes, sizeof (bytes)));
    const auto stored = storedValue (VhSettings::settingsFileLocation(), "slot0.state");
    // The 3 is the count of bytes, and the four characters after the dot follow from it: 3 bytes
    // are 24 bits, which make 4 characters of 6 bits.
    EXPECT_TRUE (std::regex_match (stored.toStdString(), std::regex (R"(3\..{4})"))) << stored;
    EXPECT_EQ (settings.readSlotState (0), juce::MemoryBlock (bytes, sizeof (bytes)));

    settings.saveSlotPath (0, "/a/plugin.vst3");
    settings.forgetSlot (0);
    // The path and the state go together, or a later start could find a state without its plug-in.
    EXPECT_FALSE (settings.file->containsKey ("slot0.path"));
    EXPECT_FALSE (settings.file->containsKey ("slot0.state"));
    EXPECT_EQ (storedValue (VhSettings::settingsFileLocation(), "slot0.path"), "") << "forgotten on disk at once";
}

TEST (Settings, RecentListKeepsTwelveNewestFirstWithoutDuplicates)
{
    const TemporaryHome home;
    VhSettings settings;

    juce::StringArray added;
    for (int i = 0; i < 13; ++i)
    {
        const auto plugin = home.home().getChildFile ("plugins/p" + juce::String (i) + ".vst3");
        // The folder has to exist, because readRecentPlugins drops an absolute path that has
        // vanished and the list would come back empty.
        plugin.createDirectory();
        added.add (plugin.getFullPathName());
        settings.writeRecentPlugins (plugin.getFullPathName(), "P" + juce::String (i));
    }

    juce::StringArray newestFirst;
    // Thirteen paths, p0 to p12, went in and twelve stay. Counting from 12 down to 1 leaves out
    // p0, the oldest.
    for (int i = 12; i >= 1; --i)
        newestFirst.add (added[i]);
    EXPECT_EQ (recentPaths (settings), newestFirst) << "the thirteenth pushed out the oldest";

    settings.writeRecentPlugins (added[5], "P5 again");
    // Adding a path already in the list moves it to the front and takes the new name, so the count
    // stays at twelve.
    auto entries = settings.readRecentPlugins();
    ASSERT_EQ (entries.size(), 12u);
    EXPECT_EQ (entries[0].path, added[5]);
    EXPECT_EQ (entries[0].name, "P5 again");
    // The search is case-sensitive and starts at index 1, so it passes over the entry now at the
    // front and would find only a second copy.
    EXPECT_EQ (recentPaths (settings).indexOf (added[5], false, 1), -1) << "moved, not duplicated";

    settings.writeRecentPlugins ("", "nothing");
    EXPECT_EQ (settings.readRecentPlugins().size(), 12u) << "an empty path changes nothing";
}

TEST (Settings, RecentListDropsVanishedPluginsAndKeepsRelativePaths)
{
    const TemporaryHome home;
    VhSettings settings;
    const auto plugin = home.home().getChildFile ("gone.vst3");
    plugin.createDirectory();

    settings.writeRecentPlugins (plugin.getFullPathName(), "Gone");
    // Nothing exists under this relative path, yet it stays in the list: only the absolute path
    // that is deleted below is dropped.
    settings.writeRecentPlugins ("relative/thing.vst3", "Relative");
    settings.writeRecentPlugins (home.home().getFullPathName(), "Tab\tName");
    // Each entry is a line of name, tab and path. A tab left in the name would be taken for the
    // separator, and the path would be cut in the wrong place.
    EXPECT_TRUE (storedValue (VhSettings::settingsFileLocation(), "recent.plugins")
                     .startsWith ("Tab Name\t" + home.home().getFullPathName() + "\n"))
        << "a tab in a name becomes a blank, saved at once";

    plugin.deleteRecursively();
    EXPECT_EQ (recentPaths (settings), juce::StringArray (home.home().getFullPathName(), "relative/thing.vst3"));

    // Hand-written lines: a line without a tab has no path; an empty name takes the path.
    settings.file->setValue ("recent.plugins", "only a name\n\t" + home.home().getFullPathName() + "\nX\t");
    // The third line, X and a tab, has an empty path and is dropped like the first, which leaves
    // one entry out of three lines.
    const auto entries = settings.readRecentPlugins();
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, home.home().getFullPathName());
}

// A settings file that cannot be read safely never stops the start and is never written over: it
// is renamed aside, byte for byte, and the program starts with its defaults and saves anew.
TEST (Settings, UnreadableFileIsSetAsideAndTheStartUsesDefaults)
{
    // The depth counts the elements below the root: nested (33) opens 34 levels with PROPERTIES,
    // past the 32 that the settings check lets through.
    const auto nested = [] (int depth)
    {
        // Never closed: the parser would recurse once per level before finding that out.
        return "<PROPERTIES>" + juce::String::repeatedString ("<a>", depth);
    };
    struct Case
    {
        const char* what;
        // Puts the case's file, FIFO or folder at the path it is given. It takes the path as an
        // argument because a case that is set aside is made a second time under another name.
        std::function<void (const juce::File&)> make;
        bool setAside;
    };
    const Case cases[] = {
        { "nested 200000 deep", [&] (const juce::File& f) { f.replaceWithText (nested (200000)); }, true },
        { "nested 33 deep", [&] (const juce::File& f) { f.replaceWithText (nested (33)); }, true },
        { "a quote in a comment, then nested 200000 deep",
          [&] (const juce::File& f) { f.replaceWithText ("<!-- don't -->" + nested (200000)); }, true },
        { "a FIFO", [] (const juce::File& f) { ::mkfifo (f.getFullPathName().toRawUTF8(), 0600); }, true },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); f.getChildFile ("inside").replaceWithText ("x"); }, true },
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("slot0.path=/a.vst3"); }, true },
        { "cut short", [] (const juce::File& f) { f.replaceWithText ("<PROPERTIES><VALUE name=\"slot0.path\" val=\"/a"); }, true },
        { "unescaped > in a value", [] (const juce::File& f)
          { f.replaceWithText ("<PROPERTIES><VALUE name=\"slot0.path\" val=\"/a>b.vst3\"/></PROPERTIES>"); }, false },
        { "40 <a> in a CDATA section of a value", [] (const juce::File& f)
          { f.replaceWithText ("<PROPERTIES><VALUE name=\"slot0.path\" val=\"/a>b.vst3\"/><VALUE name=\"notes\"><![CDATA["
                               + juce::String::repeatedString ("<a>", 40) + "]]></VALUE></PROPERTIES>"); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh home for each case, so that no file set aside by an earlier case has taken the
        // name expected below.
        const TemporaryHome home;
        const auto location = VhSettings::settingsFileLocation();
        location.getParentDirectory().createDirectory();
        c.make (location);
        struct stat before {};
        ASSERT_EQ (::stat (location.getFullPathName().toRawUTF8(), &before), 0);
        // Only a regular file is read here: reading the FIFO would wait for a writer, and a folder
        // has no text.
        const auto bytesBefore = S_ISREG (before.st_mode) ? location.loadFileAsString() : juce::String();

        {
            // The constructor moves the bad file away, and the save then has to create a new one
            // in the emptied place. A valid file instead gives back its stored path.
            VhSettings settings;
            EXPECT_EQ (settings.file->getValue ("slot0.path"), c.setAside ? "" : "/a>b.vst3");
            if (c.setAside)
                settings.saveSlotPath (1, "/new.vst3");
        }
        const auto aside = location.getSiblingFile ("KELDARA.settings.unreadable");
        if (! c.setAside)
        {
            EXPECT_FALSE (aside.exists());
            continue;
        }
        struct stat after {};
        ASSERT_EQ (::stat (aside.getFullPathName().toRawUTF8(), &after), 0) << "kept under its new name";
        // A renamed file keeps its inode number, while a copy would get a new one. This also
        // covers the FIFO and the folder, whose bytes are not compared.
        EXPECT_EQ (after.st_ino, before.st_ino) << "renamed, not copied";
        if (S_ISREG (after.st_mode))
        {
            EXPECT_EQ (aside.loadFileAsString(), bytesBefore);
        }
        EXPECT_EQ (storedValue (location, "slot1.path"), "/new.vst3") << "a new file in its place";

        c.make (location.getSiblingFile ("again")); // a second bad file goes beside the first
        // The start above left a new settings file here. It goes first, so that the next start
        // meets only the bad one.
        location.deleteRecursively();
        ASSERT_TRUE (location.getSiblingFile ("again").moveFileTo (location));
        // The plain .unreadable name is still taken by the first bad file, so the second one gets
        // -2 instead of replacing it.
        const VhSettings again;
        EXPECT_TRUE (location.getSiblingFile ("KELDARA.settings.unreadable-2").exists());
    }
}
