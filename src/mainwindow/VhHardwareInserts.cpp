/*
 * Hosts outboard gear as a slot's processor and keeps a measured loop delay for each of two slots.
 * Adding it opens the device with inputs, brings the window to the device's rate, replaces the
 * slot's chain and then asks for a probe. The probe runs as a job on the measurement engine with
 * its own copy of the delays; its completion writes them back, reports misses and refreshes the
 * window. A slot counts as holding hardware by its format name, so no separate flag has to be kept
 * in step with the slots.
 */
#include "mainwindow/VhHardwareInserts.h"

#include "core/VhMeasurementEngine.h"
#include "core/VhSlotManager.h"
#include "mainwindow/VhLiveControl.h"
#include "panels/VhMessage.h"
#include "signal/VhAuditionEngine.h"
#include "signal/VhHardwareProcessor.h"
#include "signal/VhHardwareRoundTrip.h"

#include <memory>

VhHardwareInserts::VhHardwareInserts (VhSlotManager& slotManager, VhAuditionEngine& player, VhMeasurementEngine& measurement,
                                      VhLiveControl& liveControl, juce::Component& shown, Window windowLinks)
    : slots (slotManager), audition (player), engine (measurement), live (liveControl), surface (shown),
      window (std::move (windowLinks))
{
}

bool VhHardwareInserts::holdsInsert (const VhPluginSlot* slot)
{
    return slot != nullptr && ! slot->members().empty() && slot->getFormatName() == "Hardware";
}

bool VhHardwareInserts::slotHoldsInsert (int slot) const
{
    return holdsInsert (slots.getSlot (slot));
}

juce::String VhHardwareInserts::openInputs()
{
    // The audition engine opens outputs only; the insert needs the first stereo pair of inputs.
    auto& devices = audition.getDeviceManager();
    // Starts from the current setup, so whatever is not set below stays as the audition engine
    // opened it.
    auto setup = devices.getAudioDeviceSetup();
    if (setup.inputDeviceName.isEmpty())
        setup.inputDeviceName = setup.outputDeviceName;
    setup.useDefaultOutputChannels = true;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    // Bits 0 and 1 are the first two inputs. The mask counts only because the default input
    // channels are switched off above, and clearing it first drops inputs left on by an earlier
    // setup.
    setup.inputChannels.setRange (0, 2, true);
    return devices.setAudioDeviceSetup (setup, true);
}

void VhHardwareInserts::addInsert (VhPluginSlot& slot)
{
    audition.stop();
    if (const auto error = audition.openDevice(); error.isNotEmpty())
    {
        showMessage (surface, "No audio device", error, true);
        return;
    }

    auto& devices = audition.getDeviceManager();
    openInputs();
    auto* device = devices.getCurrentAudioDevice();
    // Judged by what is really open now: a mono input gives one set bit and is turned away before
    // the slot's old chain is touched.
    if (device == nullptr || device->getActiveInputChannels().countNumberOfSetBits() < 2)
    {
        showMessage (surface, "No stereo input",
                     "KELDARA needs an audio interface with a stereo input pair for hardware - pick one in AUDIO (Cmd/Ctrl+,).", true);
        return;
    }

    // The insert cannot resample: the measurement runs at the interface's rate.
    if (std::abs (device->getCurrentSampleRate() - window.sampleRate()) > 1.0)
        window.setSampleRate (device->getCurrentSampleRate());

    live.restart (false);

    auto insert = std::make_unique<VhHardwareProcessor> (devices, outputPair, inputPair);
    slot.clear();
    // The rate is read again because the check above may have changed it: with the window at 48000
    // and the device at 44100 the gap of 3900 exceeds 1, so the slot is prepared at 44100.
    slot.prepare (window.sampleRate(), 512);
    slot.addInstance (std::move (insert), {}, {}, -1);
    measureLatency();
}

void VhHardwareInserts::releaseInserts()
{
    for (int slot = 0; slot < 2; ++slot)
        if (slotHoldsInsert (slot))
            slots.getSlot (slot)->clear();
}

void VhHardwareInserts::measureLatency()
{
    if (window.measurementRunning())
        return;
    live.restart (false);

    // The job keeps its own values; the window's copy changes only on the message thread.
    auto measured = std::make_shared<std::array<int, 2>> (loopLatency);
    // Which slots to probe is settled before the job starts. An unprobed slot, or one reached
    // after a cancel, keeps the earlier value that measured was filled with.
    const std::array<bool, 2> probed { slotHoldsInsert (0), slotHoldsInsert (1) };
    auto* measurement = &engine;
    auto* slotManager = &slots;
    engine.start (
        [measured, probed, measurement, slotManager] {
            const std::function<bool()> cancelled = [measurement] { return measurement->threadShouldExit(); };
            for (int index = 0; index < 2; ++index)
            {
                if (! probed[(size_t) index] || cancelled())
                    continue;
                // Lives until the end of this pass, so the processor pointer taken from it is used
                // only while the access lasts.
                const VhPluginSlot::Access access (*slotManager->getSlot (index));
                if (auto* insert = dynamic_cast<VhHardwareProcessor*> (access.ownProcessor()))
                    (*measured)[(size_t) index] = measureHardwareRoundTrip (*insert, cancelled).samples;
            }
        },
        [safe = juce::WeakReference<VhHardwareInserts> (this), measured] {
            // The object may have gone while the job ran; the shared array outlives it either way.
            if (safe != nullptr)
                safe->finishLatency (*measured);
        });
}

void VhHardwareInserts::finishLatency (const std::array<int, 2>& measured)
{
    loopLatency = measured;
    for (int index = 0; index < 2; ++index)
        if (slotHoldsInsert (index) && loopLatency[(size_t) index] < 0)
            showMessage (surface, "Hardware loop not found",
                         "No clear return signal on the input pair - check the cables, the gear's level and which pair is patched.", true);
    window.stopTicks();
    window.contentChanged();
}

void VhHardwareInserts::addLatencyChip (std::vector<VhChip>& chips)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        if (! holdsInsert (slots.getSlot (slot)))
            continue;
        // A delay of 0 is a valid result: it shows as "0 smp", while -1 shows as "measure".
        const auto loop = loopLatency[(size_t) slot];
        VhChip chip { "HW LATENCY", loop < 0 ? juce::String ("measure") : juce::String (loop) + " smp" };
        chip.kind = 1;
        chip.onClick = [this] { measureLatency(); };
        chips.push_back (std::move (chip));
        return;
    }
}
