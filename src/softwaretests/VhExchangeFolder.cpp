#include "softwaretests/VhExchangeFolder.h"

#include "core/VhReadableFile.h"
#include "core/VhTextFileReplace.h"
#include "softwaretests/VhExchangeJson.h"

#include <cerrno>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vhexchange
{
juce::String entropyHex()
{
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<char*> (&value);
    size_t got = 0;
    while (got < sizeof (value))
    {
        const auto n = ::getrandom (bytes + got, sizeof (value) - got, 0);
        if (n > 0)
            got += (size_t) n;
        else if (errno != EINTR)
            break;
    }
    // Without entropy the name is still new (mkdir refuses an existing one), only guessable.
    if (got < sizeof (value))
        value ^= (std::uint64_t) juce::Random().nextInt64();
    return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', 16);
}

namespace
{
bool isPrivateFolder (const juce::File& folder)
{
    struct stat info {};
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}
} // namespace

juce::File makeFolder (const juce::File& parent, const std::function<juce::String()>& nextHex)
{
    // A few tries: each existing name (planted or not) is skipped, never reused.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto folder = parent.getChildFile ("temp_" + nextHex() + "keldara_software");
        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0)
        {
            if (errno == EEXIST)
                continue;
            return {};
        }
        // mkdir applies the umask, which can only take bits away; a folder that is still not
        // private and ours is not used.
        if (isPrivateFolder (folder))
            return folder;
        ::rmdir (folder.getFullPathName().toRawUTF8());
        return {};
    }
    return {};
}

void removeFolder (const juce::File& folder)
{
    if (folder != juce::File())
        folder.deleteRecursively (false);
}

namespace
{
constexpr int releasePollMs = 2;

bool writeJobFile (const juce::File& folder, const Job& job)
{
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    putJsonDouble (*object, "sampleRate", job.sampleRate);
    putJsonInt (*object, "mask", job.mask);
    putJsonBool (*object, "safeToSave", job.safeToSave);
    putJsonBool (*object, "skipStateRead", job.skipStateRead);
    // Only a held job names the key: every other job file reads as it always has.
    if (job.heldBy != 0)
        putJsonInt (*object, "heldBy", job.heldBy);
    return writeExchangeJsonFile (object, folder.getChildFile (jobFile));
}
/** The job the folder's file holds; none while there is no whole file to read. */
std::optional<Job> jobInFile (const juce::File& folder)
{
    const auto object = readExchangeJsonFile (folder.getChildFile (jobFile));
    if (object == nullptr)
        return std::nullopt;
    Job job;
    getJsonDouble (*object, "sampleRate", job.sampleRate);
    getJsonInt (*object, "mask", job.mask);
    getJsonBool (*object, "safeToSave", job.safeToSave);
    getJsonBool (*object, "skipStateRead", job.skipStateRead);
    getJsonInt (*object, "heldBy", job.heldBy);
    return job;
}
} // namespace

bool writeJob (const juce::File& folder, const Job& job)
{
    folder.getChildFile (statusFile).deleteFile();
    folder.getChildFile (progressFile).deleteFile();
    return writeJobFile (folder, job);
}

bool releaseJob (const juce::File& folder, const Job& job)
{
    // The file is replaced whole, never written in place; the old one is deleted first, so the
    // held child may find none for a moment (waitForReleasedJob).
    return writeJobFile (folder, { job.sampleRate, job.mask, job.safeToSave, job.skipStateRead, 0 });
}

std::optional<Job> waitForReleasedJob (const juce::File& folder, int heldBy)
{
    for (;;)
    {
        // A moment without a job file is the release under way, not a job of defaults.
        const auto job = jobInFile (folder);
        if (job && job->heldBy == 0)
            return job;
        // A parent that died leaves the child to another: nobody will release it.
        if (getppid() != heldBy)
            return std::nullopt;
        juce::Thread::sleep (releasePollMs);
    }
}

Job readJob (const juce::File& folder)
{
    return jobInFile (folder).value_or (Job {});
}

bool writeDescription (const juce::File& folder, const juce::PluginDescription& description)
{
    const auto xml = description.createXml();
    return xml != nullptr && xml->writeTo (folder.getChildFile (pluginFile));
}

bool readDescription (const juce::File& folder, juce::PluginDescription& description)
{
    juce::String text;
    if (VhReadableFile::loadText (folder.getChildFile (pluginFile), VhReadableFile::smallTextLimit, text).isNotEmpty())
        return false;
    const auto xml = juce::parseXML (text);
    juce::PluginDescription read;
    if (xml == nullptr || ! read.loadFromXml (*xml))
        return false;
    description = read;
    return true;
}

bool writeState (const juce::File& folder, const juce::MemoryBlock& state)
{
    return ! state.isEmpty() && folder.getChildFile (stateFile).replaceWithData (state.getData(), state.getSize());
}

juce::MemoryBlock readState (const juce::File& folder)
{
    juce::MemoryBlock state;
    VhReadableFile::load (folder.getChildFile (stateFile), VhReadableFile::pluginStateLimit, state);
    return state;
}

bool writeText (const juce::File& folder, const char* name, const juce::String& text)
{
    return writeTextFileReplacing (folder.getChildFile (name), text);
}

juce::String readText (const juce::File& folder, const char* name)
{
    juce::String text;
    VhReadableFile::loadText (folder.getChildFile (name), VhReadableFile::smallTextLimit, text);
    return text.trim();
}

bool writeProgress (const juce::File& folder, int bit, const juce::String& step)
{
    return writeText (folder, progressFile, juce::String (bit) + " " + step);
}

Progress parseProgress (const juce::String& text)
{
    Progress progress;
    progress.bit = text.initialSectionContainingOnly ("0123456789").getIntValue();
    if (text.containsChar (' '))
        progress.step = text.fromFirstOccurrenceOf (" ", false, false);
    return progress;
}
} // namespace vhexchange
