/*
 * Plays blocks of silence through the loaded slots on a thread of its own. The worker asks the
 * predicate once per pass, visits the slots in order and then pauses. VhIdlePump owns the worker
 * and passes start and stop requests to it.
 */
#include "core/VhIdlePump.h"

#include "core/VhPlayHead.h"
#include "core/VhSlotManager.h"
#include "core/VhThreadStop.h"

class VhIdlePump::Worker : public juce::Thread
{
public:
    Worker (VhSlotManager* manager, std::function<bool()> predicate)
        : juce::Thread ("KELDARA idle pump"), slotManager (manager), shouldRun (std::move (predicate))
    {
    }

    void run() override
    {
        // Kept across slots and passes, so memory is requested only when a slot needs another
        // size.
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        while (! threadShouldExit())
        {
            // The exit flag is tested again before each slot, so a stop request waits for at most
            // the one plug-in call under way.
            if (! shouldRun || shouldRun())
                for (int i = 0; ! threadShouldExit() && i < (int) slotManager->slots.size(); ++i)
                    pumpSlot (*slotManager->slots[(size_t) i], buffer, midi);

            // Unlike a plain sleep, this pause ends early when the thread is notified.
            wait (10);
        }
    }

    VhSlotManager* slotManager;
    std::function<bool()> shouldRun;

private:
    static void pumpSlot (VhPluginSlot& slot, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // The access object lives until the method returns, so it spans both processBlock and the
        // play head's advance.
        const VhPluginSlot::Access access (slot, std::try_to_lock);
        auto* processor = access.processor();
        if (processor == nullptr)
            return;

        // Never more than the block size the slot was prepared with.
        const int numSamples = juce::jmax (1, access.blockSize());
        const int numChannels = juce::jmax (2, processor->getTotalNumInputChannels(),
                                            processor->getTotalNumOutputChannels());

        // The buffer is processed in place, so it holds the last plug-in's output and must be
        // silenced before the next call. hasBeenCleared spares that work when nothing was written
        // since.
        if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != numSamples)
        {
            buffer.setSize (numChannels, numSamples);
            buffer.clear();
        }
        else if (! buffer.hasBeenCleared())
        {
            buffer.clear();
        }

        midi.clear();
        processor->processBlock (buffer, midi);
        VhPlayHead::advance (*processor, numSamples);
    }
};

VhIdlePump::VhIdlePump (VhSlotManager* slotManager, std::function<bool()> shouldRun)
    : worker (std::make_unique<Worker> (slotManager, std::move (shouldRun)))
{
}

VhIdlePump::~VhIdlePump()
{
    vhEndOrLeave (worker, 2000);
}

bool VhIdlePump::startThread (juce::Thread::Priority priority)
{
    return worker->startThread (priority);
}

bool VhIdlePump::endThread (int timeoutMs)
{
    // A missing worker counts as ended; otherwise the result tells whether it stopped in time, so
    // the owner must check it before freeing the slots.
    return worker == nullptr || vhAskWakeWait (*worker, timeoutMs);
}
