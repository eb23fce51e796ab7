#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class VhSettings;

/** The list of installed plug-ins that the slot cards offer. It is stored in the settings under
    "scannedPlugins" and refreshed by a scan on the thread "KELDARA plugin scan", one file at a
    time. A dead-man's-pedal file beside the settings names the file being scanned, so a plug-in
    that takes the program down during a scan is black-listed at the next start. */
class VhPluginScanner
{
public:
    /** Loads the stored list, black-lists what a crashed scan left in the pedal file and drops
        plug-ins whose files are gone. Does not scan. */
    VhPluginScanner (juce::AudioPluginFormatManager& formats, VhSettings& settings, int stopWaitMs = 10000);

    /** Asks a running scan to stop and waits up to stopWaitMs. A scan that is still inside a
        plug-in then is left to the process end rather than killed mid-call; from then on it
        touches neither this scanner, its callbacks, the settings nor the formats. */
    ~VhPluginScanner();

    /** Begins a scan run over every format's default folders; false when one is running. */
    bool startThread();
    bool isThreadRunning() const;

    /** Stores the list under "scannedPlugins" and saves the settings file when it changed. */
    void saveList();
    /** Refreshes the sorted copy the readers get. */
    void rebuildSnapshot();

    // Readers, from any thread.
    /** The known plug-ins, sorted by name regardless of case. */
    std::vector<juce::PluginDescription> getSnapshot() const;
    /** The file being scanned, without folder and extension; empty when idle. */
    juce::String getCurrentName() const;
    /** 0..1 over the whole scan run. */
    float getProgress() const;

    /** The plug-ins found and the files black-listed after a crash. */
    juce::KnownPluginList& getKnownPlugins();

    /** Called on the scan thread after a file was scanned and more of the same format follow. */
    std::function<void()> onListChanged;
    /** Called on the scan thread once at the end of every scan run. */
    std::function<void()> onScanFinished;

    /** "scan-dead-mans-pedal.txt" in the settings file's folder. */
    juce::File deadMansPedalFile() const;

    /** Where a plug-in file chooser starts: "browse.lastDir" when that folder exists, else ~/.vst3
        when it exists, else /usr/lib/vst3. */
    static juce::File defaultBrowseFolder (VhSettings& settings);

private:
    struct State;
    class Worker;

    const int stopWaitMs;
    std::unique_ptr<State> state;
    std::unique_ptr<Worker> worker;
};
