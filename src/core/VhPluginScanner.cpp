#include "core/VhPluginScanner.h"

#include "core/VhPluginBinaryCheck.h"
#include "core/VhReadableFile.h"
#include "core/VhSettings.h"

#include <iostream>
#include <mutex>

namespace
{
const char* const scannedPluginsKey = "scannedPlugins";
} // namespace

// Everything the scan thread touches. When a scan is left running at destruction, this stays
// allocated with the thread, and the thread touches nothing outside it once it is abandoned.
struct VhPluginScanner::State
{
    State (juce::AudioPluginFormatManager& f, VhSettings& s) : formats (f), settings (s) {}

    juce::AudioPluginFormatManager& formats;
    VhSettings& settings;
    juce::KnownPluginList knownPlugins;

    juce::CriticalSection snapshotLock;
    std::vector<juce::PluginDescription> snapshot;
    juce::String currentName;
    std::atomic<float> progress { 0.0f };

    // The scan thread holds this whenever it touches the owner, the settings or the formats;
    // the destructor sets abandoned under it, so none of those is in use once it has returned.
    std::mutex outsideLock;
    bool abandoned = false;

    juce::File pedalFile() const
    {
        const auto settingsFile = VhSettings::settingsFileLocation();
        return settingsFile != juce::File() ? settingsFile.getSiblingFile ("scan-dead-mans-pedal.txt") : juce::File();
    }

    void saveList()
    {
        if (auto xml = knownPlugins.createXml())
            settings.file->setValue (scannedPluginsKey, xml.get());

        settings.saveNowIfNeeded();
    }

    void rebuildSnapshot()
    {
        auto types = knownPlugins.getTypes();
        std::stable_sort (types.begin(), types.end(), [] (const auto& a, const auto& b)
                          { return a.name.compareIgnoreCase (b.name) < 0; });

        const juce::ScopedLock lock (snapshotLock);
        snapshot.assign (types.begin(), types.end());
    }

    /** Drops the types of the format whose files are gone; true when any was dropped. */
    bool removeVanishedTypes (juce::AudioPluginFormat& format)
    {
        bool removed = false;
        for (const auto& type : knownPlugins.getTypesForFormat (format))
        {
            if (! format.doesPluginStillExist (type))
            {
                knownPlugins.removeType (type);
                removed = true;
            }
        }
        return removed;
    }

    void load()
    {
        if (auto xml = settings.file->getXmlValue (scannedPluginsKey))
            knownPlugins.recreateFromXml (*xml);

        // A crash during the last scan left the name of the file that caused it.
        const auto pedal = pedalFile();
        if (pedal.existsAsFile())
        {
            juce::String text;
            VhReadableFile::loadText (pedal, VhReadableFile::smallTextLimit, text);
            juce::StringArray lines;
            lines.addLines (text);
            for (const auto& line : lines)
                if (line.isNotEmpty())
                    knownPlugins.addToBlacklist (line);

            pedal.deleteFile();
            saveList();
        }

        bool removed = false;
        for (auto* format : formats.getFormats())
            removed = removeVanishedTypes (*format) || removed;

        if (removed)
            saveList();

        rebuildSnapshot();
    }

    void setCurrentName (const juce::String& name)
    {
        const juce::ScopedLock lock (snapshotLock);
        currentName = name;
    }
};

class VhPluginScanner::Worker : public juce::Thread
{
public:
    Worker (VhPluginScanner& scanner, State& s) : juce::Thread ("KELDARA plugin scan"), owner (scanner), state (s) {}

    void run() override
    {
        juce::Array<juce::AudioPluginFormat*> formats;
        {
            const std::scoped_lock lock (state.outsideLock);
            if (state.abandoned)
                return;
            formats = state.formats.getFormats();
        }
        for (int k = 0; k < formats.size() && ! threadShouldExit(); ++k)
            if (! scanFormat (*formats[k], k, formats.size()))
                return;

        const std::scoped_lock lock (state.outsideLock);
        if (state.abandoned)
            return;

        state.progress = 1.0f;
        state.setCurrentName ({});
        state.rebuildSnapshot();
        state.saveList();
        if (owner.onScanFinished)
            owner.onScanFinished();
    }

private:
    /** Scans the format's files one by one; false once the scanner was abandoned. Only the call
        into the plug-in runs without the lock: that is where a scan can get stuck. */
    bool scanFormat (juce::AudioPluginFormat& format, int index, int count)
    {
        std::unique_lock lock (state.outsideLock);
        if (state.abandoned)
            return false;

        juce::PluginDirectoryScanner scanner (state.knownPlugins, format, format.getDefaultLocationsToSearch(),
                                              true, state.pedalFile(), true);

        while (! threadShouldExit())
        {
            state.progress = ((float) index + scanner.getProgress()) / (float) count;

            const auto next = scanner.getNextPluginFileThatWillBeScanned();
            state.setCurrentName (juce::File::isAbsolutePath (next) ? juce::File (next).getFileNameWithoutExtension() : next);

            // A library that is no regular file would hang the scan for ever: it is passed over,
            // and the user told why it is missing from the list.
            lock.unlock();
            juce::String pluginName;
            const auto problem = vhPluginBinaryProblem (next);
            if (problem.isNotEmpty())
                std::cerr << "KELDARA: " << problem << "; it is left out of the plug-in list\n" << std::flush;
            const bool moreFollow = problem.isNotEmpty() ? scanner.skipNextFile() : scanner.scanNextFile (true, pluginName);
            lock.lock();

            if (state.abandoned)
                return false;

            if (! moreFollow)
            {
                state.removeVanishedTypes (format);
                return true;
            }

            state.rebuildSnapshot();
            state.saveList();
            if (owner.onListChanged)
                owner.onListChanged();
        }
        return true;
    }

    VhPluginScanner& owner;
    State& state;
};

VhPluginScanner::VhPluginScanner (juce::AudioPluginFormatManager& formats, VhSettings& settings, int stopWait)
    : stopWaitMs (stopWait),
      state (std::make_unique<State> (formats, settings)),
      worker (std::make_unique<Worker> (*this, *state))
{
    state->load();
}

VhPluginScanner::~VhPluginScanner()
{
    worker->signalThreadShouldExit();

    if (! worker->waitForThreadToExit (stopWaitMs))
    {
        // Stuck inside a plug-in: killing the thread there could leave its locks held for ever,
        // so the thread and what it touches are left to the process end. A thread busy outside
        // the plug-in (saving the list, calling back) finishes that first.
        const std::scoped_lock lock (state->outsideLock);
        state->abandoned = true;
        [[maybe_unused]] auto* abandonedWorker = worker.release();
        [[maybe_unused]] auto* abandonedState = state.release();
    }
}

bool VhPluginScanner::startThread()
{
    if (worker->isThreadRunning())
        return false;

    state->progress = 0.0f;
    return worker->startThread (juce::Thread::Priority::normal);
}

bool VhPluginScanner::isThreadRunning() const
{
    return worker->isThreadRunning();
}

void VhPluginScanner::saveList()
{
    state->saveList();
}

void VhPluginScanner::rebuildSnapshot()
{
    state->rebuildSnapshot();
}

std::vector<juce::PluginDescription> VhPluginScanner::getSnapshot() const
{
    const juce::ScopedLock lock (state->snapshotLock);
    return state->snapshot;
}

juce::String VhPluginScanner::getCurrentName() const
{
    const juce::ScopedLock lock (state->snapshotLock);
    return state->currentName;
}

float VhPluginScanner::getProgress() const
{
    return state->progress;
}

juce::KnownPluginList& VhPluginScanner::getKnownPlugins()
{
    return state->knownPlugins;
}

juce::File VhPluginScanner::deadMansPedalFile() const
{
    return state->pedalFile();
}

juce::File VhPluginScanner::defaultBrowseFolder (VhSettings& settings)
{
    const auto lastDir = settings.file->getValue ("browse.lastDir");
    if (juce::File::isAbsolutePath (lastDir) && juce::File (lastDir).isDirectory())
        return juce::File (lastDir);

    const auto userFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3");
    if (userFolder.isDirectory())
        return userFolder;

    return juce::File ("/usr/lib/vst3");
}
