#pragma once

namespace juce
{
class AudioDeviceManager;
}

// Who besides the audition engine streams through an audio device manager. A hardware insert
// keeps its device callback registered for as long as it lives, so whoever would close the
// device asks here first.
namespace vhdeviceusers
{
void add (const juce::AudioDeviceManager& manager);
void remove (const juce::AudioDeviceManager& manager);
/** How many users are registered on the manager now. */
int count (const juce::AudioDeviceManager& manager);
} // namespace vhdeviceusers
