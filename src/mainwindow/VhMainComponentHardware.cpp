/*
 * Handles hardware inserts in the two slots: opening inputs for them, releasing them and measuring
 * their round-trip latency. A measurement switches live analysis off, probes the slots on the
 * engine's thread and brings the figures back in a completion callback. The worker fills a shared
 * copy, and finishHardwareLatency moves it into the window's field.
 */
#include "mainwindow/VhMainComponent.h"

#include "panels/VhMessage.h"
#include "signal/VhHardwareProcessor.h"
#include "signal/VhHardwareRoundTrip.h"

#include <memory>

namespace
{
constexpr const char* hardwareFormat = "Hardware";

bool holdsHardwareInsert (const VhPluginSlot* slot)
{
    // An empty slot is ruled out before its format name is read.
    return slot != nullptr && ! slot->members().empty() && slot->getFormatName() == hardwareFormat;
}

} // namespace

juce::String VhMainComponent::openHardwareInputs()
{
    // The audition engine opens outputs only; the insert needs the first stereo pair of inputs.
    auto& devices = auditionEngine->getDeviceManager();
    auto setup = devices.getAudioDeviceSetup();
    // With no input chosen, the output device's name is used, so both directions run on one
    // interface.
    if (setup.inputDeviceName.isEmpty())
        setup.inputDeviceName = setup.outputDeviceName;
    setup.useDefaultOutputChannels = true;
    // JUCE ignores the channel bits while the default flag is set, so it must be off for the pair
    // below to count. The range sets bits 0 and 1, the first two inputs.
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    setup.inputChannels.setRange (0, 2, true);
    // JUCE returns an empty string on success and an error text otherwise.
    return devices.setAudioDeviceSetup (setup, true);
}

bool VhMainComponent::slotHoldsHardwareInsert (int slot) const
{
    return holdsHardwareInsert (slotManager->getSlot (slot));
}

void VhMainComponent::releaseHardwareInserts()
{
    for (int slot = 0; slot < 2; ++slot)
        if (slotHoldsHardwareInsert (slot))
            slotManager->getSlot (slot)->clear();
}

void VhMainComponent::switchLiveOffForHardware()
{
    liveOn = false;
    liveEngine->stop();
    // A running measurement still needs the timer, so it stops when there is none.
    if (! measurementRunning())
        stopTimer();
    contentChanged();
}

void VhMainComponent::measureHardwareLatency()
{
    if (measurementRunning())
        return;
    switchLiveOffForHardware();

    // The job keeps its own values; the window's copy changes only on the message thread.
    auto measured = std::make_shared<std::array<int, 2>> (hardwareLatency);
    // Which slots to probe is settled before the job starts, so the worker need not ask the
    // window.
    const std::array<bool, 2> probed { slotHoldsHardwareInsert (0), slotHoldsHardwareInsert (1) };
    auto* measurement = engine.get();
    auto* slots = slotManager.get();
    engine->start (
        [measured, probed, measurement, slots] {
            const std::function<bool()> cancelled = [measurement] { return measurement->threadShouldExit(); };
            for (int index = 0; index < 2; ++index)
            {
                if (! probed[(size_t) index] || cancelled())
                    continue;
                // The access object stays in scope for the whole round trip, as the processor is
                // reached through it.
                const VhPluginSlot::Access access (*slots->getSlot (index));
                if (auto* insert = dynamic_cast<VhHardwareProcessor*> (access.ownProcessor()))
                    (*measured)[(size_t) index] = measureHardwareRoundTrip (*insert, cancelled).samples;
            }
        },
        [safe = juce::Component::SafePointer<VhMainComponent> (this), measured] {
            if (safe != nullptr)
                safe->finishHardwareLatency (*measured);
        });
}

void VhMainComponent::finishHardwareLatency (const std::array<int, 2>& measured)
{
    hardwareLatency = measured;
    // A negative figure means that no return was found. With 120 and -1 and inserts in both slots,
    // the message appears once, for the second. Slots that were not probed keep their earlier
    // figure, because the shared copy started from the old values.
    for (int index = 0; index < 2; ++index)
        if (slotHoldsHardwareInsert (index) && hardwareLatency[(size_t) index] < 0)
            showMessage (*this, "Hardware loop not found",
                         "No clear return signal on the input pair - check the cables, the gear's level and which pair is patched.", true);
    stopTimer();
    contentChanged();
}
