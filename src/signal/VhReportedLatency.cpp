#include "signal/VhReportedLatency.h"

#include "core/VhPendingMessages.h"
#include "core/VhVst3Component.h"

// The plug-in interfaces come with the framework; they are not written for this build's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wpedantic", "-Wunused-parameter", "-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>

namespace
{
// The announcement can take longer than the usual rounds on a busy machine; this bounds the wait
// for a plug-in that changed its latency without announcing it at all.
constexpr juce::uint32 announcementLimitMs = 1000;

/** The latency a hosted VST3 plug-in claims when asked now, or -1 for any other processor. */
int claimedNow (const juce::AudioProcessor& processor)
{
    auto* component = vhVst3ComponentOf (processor);
    if (component == nullptr)
        return -1;

    Steinberg::Vst::IAudioProcessor* audio = nullptr;
    if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&audio))
            != Steinberg::kResultOk
        || audio == nullptr)
        return -1;
    const int claimed = std::max (0, (int) audio->getLatencySamples());
    audio->release();
    return claimed;
}
} // namespace

int vhReportedLatency (const juce::AudioProcessor& processor)
{
    vhDeliverPendingMessages();

    // A VST3 plug-in announces a change from its own message thread, which may not have run yet:
    // while the host still holds another figure than the plug-in claims when asked, that thread
    // is given time, and what it posted is delivered.
    const int claimed = claimedNow (processor);
    const auto end = juce::Time::getMillisecondCounter() + announcementLimitMs;
    while (claimed >= 0 && processor.getLatencySamples() != claimed && juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep (1);
        vhDeliverPendingMessages();
    }
    return processor.getLatencySamples();
}
