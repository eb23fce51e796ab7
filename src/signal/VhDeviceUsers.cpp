/*
 * Keeps a mutex-guarded count per manager address, raised by add and lowered by remove, so the two
 * calls must be paired.
 */
#include "signal/VhDeviceUsers.h"

#include <map>
#include <mutex>

namespace
{
std::mutex usersLock;
std::map<const juce::AudioDeviceManager*, int> users;
} // namespace

namespace vhdeviceusers
{
void add (const juce::AudioDeviceManager& manager)
{
    const std::lock_guard<std::mutex> guard (usersLock);
    ++users[&manager];
}

void remove (const juce::AudioDeviceManager& manager)
{
    const std::lock_guard<std::mutex> guard (usersLock);
    const auto found = users.find (&manager);
    // An unmatched remove changes nothing; two adds and one remove leave 1. Erasing at 0 keeps a
    // later manager at the same address from inheriting a count.
    if (found != users.end() && --found->second <= 0)
        users.erase (found);
}

int count (const juce::AudioDeviceManager& manager)
{
    const std::lock_guard<std::mutex> guard (usersLock);
    const auto found = users.find (&manager);
    return found == users.end() ? 0 : found->second;
}
} // namespace vhdeviceusers
