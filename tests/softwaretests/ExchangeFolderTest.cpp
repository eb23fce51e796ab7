/*
 * Checks the folder and files through which the harness and its child process talk. The first
 * tests make and remove the folder: it must be new, private to the user and not reached through a
 * link. The others write the files, look at their exact contents and read them back, and fix what
 * missing or partial data reads as. A temporary directory stands in for the system's, or for the
 * exchange folder itself where just the files matter.
 */
#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhExchangeJson.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Parent
{
    juce::TemporaryFile temporary;
    Parent() { temporary.getFile().createDirectory(); }
    ~Parent() { temporary.getFile().deleteRecursively (false); }
    const juce::File& folder() const { return temporary.getFile(); }
};

// lstat describes a link itself, not its target, so a link in the folder's place would show. If
// the call fails, the zeroed mode 0 cannot pass for 0700.
struct stat infoOf (const juce::File& file)
{
    struct stat info {};
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

// A std::function may be copied, and the copies share this counter through the pointer, so no
// entry is handed out twice. Past the end, StringArray yields an empty string.
std::function<juce::String()> names (juce::StringArray list)
{
    auto next = std::make_shared<int> (0);
    return [list, next] { return list[(*next)++]; };
}
} // namespace

TEST (ExchangeFolder, NewPrivateFolderWithAnEntropyName)
{
    const Parent parent;
    // A umask that would leave group and others read access must not widen the folder.
    const auto oldMask = ::umask (0022);
    // With mask 0022 a folder made with mode 0777 would come out as 0755. The mask belongs to the
    // whole process, so it is put back before the first ASSERT can leave the test.
    const auto first = vhexchange::makeFolder (parent.folder());
    const auto second = vhexchange::makeFolder (parent.folder());
    ::umask (oldMask);

    ASSERT_TRUE (first.isDirectory());
    ASSERT_TRUE (second.isDirectory());
    EXPECT_NE (first, second);
    for (const auto& folder : { first, second })
    {
        const auto name = folder.getFileName();
        EXPECT_TRUE (name.startsWith ("temp_") && name.endsWith ("keldara_software")) << name;
        const auto hex = name.fromFirstOccurrenceOf ("temp_", false, false).upToFirstOccurrenceOf ("keldara", false, false);
        EXPECT_EQ (hex.length(), 16) << name;
        EXPECT_TRUE (hex.containsOnly ("0123456789abcdef")) << name;
        const auto info = infoOf (folder);
        // 07777 takes in the setuid, setgid and sticky bits as well, so nothing beyond the owner's
        // three bits may be set.
        EXPECT_EQ (info.st_mode & 07777, 0700u) << name;
        EXPECT_EQ (info.st_uid, ::geteuid()) << name;
    }
}

TEST (ExchangeFolder, PlantedFolderOrLinkIsNeverUsed)
{
    const Parent parent;
    const auto planted = parent.folder().getChildFile ("temp_plantedkeldara_software");
    ASSERT_TRUE (planted.createDirectory());
    ASSERT_TRUE (planted.getChildFile ("plugin.xml").replaceWithText ("planted"));
    const auto elsewhere = parent.folder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto link = parent.folder().getChildFile ("temp_linkkeldara_software");
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, true));
    const auto dangling = parent.folder().getChildFile ("temp_danglingkeldara_software");
    // A dangling link is the hard case: File::exists follows it and reports nothing there,
    // although the name is taken.
    ASSERT_TRUE (parent.folder().getChildFile ("nothing here").createSymbolicLink (dangling, true));

    // The first three names are taken by a folder, a link and a dangling link; each makes
    // makeFolder ask for the next, until "fresh" is free.
    const auto made = vhexchange::makeFolder (parent.folder(), names ({ "planted", "link", "dangling", "fresh" }));
    EXPECT_EQ (made, parent.folder().getChildFile ("temp_freshkeldara_software"));
    EXPECT_EQ (planted.getChildFile ("plugin.xml").loadFileAsString(), "planted");
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_TRUE (dangling.isSymbolicLink());
}

TEST (ExchangeFolder, RemovalTakesEverythingInsideButFollowsNoLink)
{
    const Parent parent;
    const auto outside = parent.folder().getChildFile ("outside");
    ASSERT_TRUE (outside.getChildFile ("keep.txt").create());
    const auto folder = vhexchange::makeFolder (parent.folder());
    ASSERT_TRUE (folder.getChildFile ("state.bin").replaceWithText ("x"));
    ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("link"), true));

    vhexchange::removeFolder (folder);
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (outside.getChildFile ("keep.txt").existsAsFile());
}

TEST (ExchangeFolder, JobFileKeysAndDefaults)
{
    const Parent parent;
    const auto& folder = parent.folder();
    // Stands for an earlier child's word; a harness that read this "done" during the next run
    // would take the new child for finished.
    ASSERT_TRUE (folder.getChildFile ("status.txt").replaceWithText ("done"));
    ASSERT_TRUE (folder.getChildFile ("progress.txt").replaceWithText ("3 "));

    ASSERT_TRUE (vhexchange::writeJob (folder, { 44100.0, 0, true, false }));
    EXPECT_FALSE (folder.getChildFile ("status.txt").exists()) << "an earlier child's word is gone";
    EXPECT_FALSE (folder.getChildFile ("progress.txt").exists());

    const auto text = folder.getChildFile ("job.json").loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto object = readExchangeJsonFile (folder.getChildFile ("job.json"));
    ASSERT_NE (object, nullptr);
    const auto& properties = object->getProperties();
    // A job with no holder has no "heldBy" key, so four keys remain of the five fields.
    ASSERT_EQ (properties.size(), 4);
    const char* const order[] = { "sampleRate", "mask", "safeToSave", "skipStateRead" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (properties.getName (i).toString(), order[i]);

    auto job = vhexchange::readJob (folder);
    EXPECT_EQ (job.sampleRate, 44100.0);
    EXPECT_EQ (job.mask, 0);
    EXPECT_TRUE (job.safeToSave);
    EXPECT_FALSE (job.skipStateRead);

    // 124 is binary 1111100: tests 2 to 6, as when 0 and 1 have run.
    ASSERT_TRUE (folder.getChildFile ("job.json").replaceWithText ("{ \"mask\": 124 }"));
    job = vhexchange::readJob (folder);
    EXPECT_EQ (job.mask, 124);
    EXPECT_EQ (job.sampleRate, 0.0) << "a missing key reads as 0";
    EXPECT_FALSE (job.safeToSave);

    folder.getChildFile ("job.json").deleteFile();
    // A missing file reads as mask 0, no tests, rather than as an error.
    EXPECT_EQ (vhexchange::readJob (folder).mask, 0);
}

TEST (ExchangeFolder, DescriptionStateAndTexts)
{
    const Parent parent;
    const auto& folder = parent.folder();

    juce::PluginDescription description, read;
    EXPECT_FALSE (vhexchange::readDescription (folder, read)) << "no file";
    description.name = "Keldara Test Software";
    description.pluginFormatName = "VST3";
    description.fileOrIdentifier = "/plugins/KeldaraTestSoftware.vst3";
    description.uniqueId = 1234;
    description.isInstrument = true;
    ASSERT_TRUE (vhexchange::writeDescription (folder, description));
    const auto xml = folder.getChildFile ("plugin.xml").loadFileAsString();
    EXPECT_TRUE (xml.startsWith ("<?xml")) << xml;
    EXPECT_TRUE (xml.contains ("\r\n"));
    ASSERT_TRUE (vhexchange::readDescription (folder, read));
    EXPECT_TRUE (read.isDuplicateOf (description));
    EXPECT_EQ (read.fileOrIdentifier, description.fileOrIdentifier);
    EXPECT_TRUE (read.isInstrument);

    // False here means there was nothing to write, not that a write failed.
    EXPECT_FALSE (vhexchange::writeState (folder, {}));
    EXPECT_FALSE (folder.getChildFile ("state.bin").exists()) << "an empty state leaves no file";
    EXPECT_TRUE (vhexchange::readState (folder).isEmpty());
    // The size is given because the bytes start with a zero, where a C string would end; the
    // "\r\n" and the 0xFF would show a text conversion.
    const juce::MemoryBlock state ("\0\1\2\r\n\377", 6);
    ASSERT_TRUE (vhexchange::writeState (folder, state));
    EXPECT_EQ (vhexchange::readState (folder), state) << "bytes unchanged";

    ASSERT_TRUE (vhexchange::writeProgress (folder, 3, {}));
    EXPECT_EQ (folder.getChildFile ("progress.txt").loadFileAsString(), "3 ") << "no line end";
    ASSERT_TRUE (vhexchange::writeProgress (folder, 5, "8192 samples"));
    EXPECT_EQ (folder.getChildFile ("progress.txt").loadFileAsString(), "5 8192 samples");
    EXPECT_EQ (vhexchange::readText (folder, "status.txt"), "") << "missing reads as empty";
    ASSERT_TRUE (folder.getChildFile ("status.txt").replaceWithText ("crash 11\n"));
    EXPECT_EQ (vhexchange::readText (folder, "status.txt"), "crash 11");
}

TEST (ExchangeFolder, ProgressTextsTakenApart)
{
    struct Case
    {
        const char* text;
        int bit;
        const char* step;
    };
    // The number before the first space is the bit and the rest is the step. Text without a number
    // gives bit 0, which is also a real test's bit, so "saving" must be recognised by its text and
    // not by its bit.
    const Case cases[] = {
        { "3 ", 3, "" },        { "3", 3, "" },          { "1 fresh copy", 1, "fresh copy" },
        { "5 8192 samples", 5, "8192 samples" },          { "saving", 0, "" },
        { "", 0, "" },          { "x y", 0, "y" },       { "12 a", 12, "a" },
    };
    for (const auto& c : cases)
    {
        const auto progress = vhexchange::parseProgress (c.text);
        EXPECT_EQ (progress.bit, c.bit) << c.text;
        EXPECT_EQ (progress.step, c.step) << c.text;
    }
}
