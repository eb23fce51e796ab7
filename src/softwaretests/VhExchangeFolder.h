#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

/** The folder through which the harness and its child copy talk, and the files in it. Both sides
    read and write only through these functions. */
namespace vhexchange
{
inline constexpr const char* pluginFile = "plugin.xml";
inline constexpr const char* jobFile = "job.json";
inline constexpr const char* stateFile = "state.bin";
inline constexpr const char* statusFile = "status.txt";
inline constexpr const char* progressFile = "progress.txt";
inline constexpr const char* resultFile = "result.json";

/** 16 lower-case hex digits from the system's entropy source. */
juce::String entropyHex();

/** Makes a new folder "temp_" + hex + "keldara_software" under parent, readable only by this
    user (mode 0700). A name that exists already is never used, whoever made it: the next hex is
    tried. The made folder is checked to be a real folder owned by this user with mode 0700.
    Returns a File that does not exist when no folder could be made. */
juce::File makeFolder (const juce::File& parent, const std::function<juce::String()>& nextHex = entropyHex);

/** Deletes the folder with everything in it, without following links out of it. */
void removeFolder (const juce::File& folder);

/** One child's work. */
struct Job
{
    double sampleRate = 0.0;    // a missing key reads as 0
    int mask = 0;               // tests to run; 0 for the probe
    bool safeToSave = false;    // the probe: save the state once and end
    bool skipStateRead = false; // the runner does not ask for the state before the tests
    int heldBy = 0;             // started ahead of its work: the process (the child's parent) whose
                                // releaseJob it waits for after the load; 0 for a job to run at once
};

/** Writes "job.json" after deleting "status.txt" and "progress.txt", so that nothing of an earlier
    child can be read as the next child's word. */
bool writeJob (const juce::File& folder, const Job& job);
Job readJob (const juce::File& folder);

/** Hands a held child its real job: replaces "job.json" whole, leaving the child's status and
    progress as they are. Whatever the child reads once released ("state.bin") is written first. */
bool releaseJob (const juce::File& folder, const Job& job);

/** In a held child: the real job once the process holding it has released it; none once that
    process is no longer the child's parent (it ended, and nothing will release the child). */
std::optional<Job> waitForReleasedJob (const juce::File& folder, int heldBy);

/** "plugin.xml": the plug-in description in the framework's XML form (CR LF, 60-column wrap). */
bool writeDescription (const juce::File& folder, const juce::PluginDescription& description);
/** False (and the description untouched) when the file is missing or holds no description. */
bool readDescription (const juce::File& folder, juce::PluginDescription& description);

/** "state.bin": written only for a state that is not empty; missing reads as empty. */
bool writeState (const juce::File& folder, const juce::MemoryBlock& state);
juce::MemoryBlock readState (const juce::File& folder);

/** Replaces a text file of the folder whole (no line end is added). */
bool writeText (const juce::File& folder, const char* name, const juce::String& text);
/** The text of a file of the folder, trimmed; empty when missing. */
juce::String readText (const juce::File& folder, const char* name);

/** "progress.txt" while the child loads the plug-in and the framework's host asks it for its
    state (after the plug-in was made once without that request): a death here is the saving
    fault, and it comes back in every child, since every load asks. */
inline constexpr const char* savingWhileLoading = "saving while loading";

/** "progress.txt": the bit in decimal, one space and the step name. */
bool writeProgress (const juce::File& folder, int bit, const juce::String& step);

/** A progress text taken apart: the number at its start (0 when none) and the text after its
    first space (empty when none). */
struct Progress
{
    int bit = 0;
    juce::String step;
};
Progress parseProgress (const juce::String& text);
} // namespace vhexchange
