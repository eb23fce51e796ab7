#include "softwaretests/VhPacedRender.h"

#include "signal/VhBlockTimes.h"

#include "softwaretests/VhChildSignals.h"
#include "softwaretests/VhScriptHead.h"
#include "softwaretests/VhSoftwareRenderers.h"

#include <cmath>

namespace vhstress
{
namespace
{
constexpr int warmUpBlocks = 8;
constexpr double pacedLeadInSeconds = 0.1;
constexpr int pacedStopWaitMs = 2000;
} // namespace

PacedRender::PacedRender (juce::AudioPluginInstance& plugin, const std::vector<float>& probeSignal, double rate)
    : juce::Thread ("KELDARA paced render"), output (probeSignal.size(), 0.0f), instance (plugin), probe (probeSignal), sampleRate (rate)
{
}

PacedRender::~PacedRender()
{
    finish();
}

void PacedRender::finish()
{
    signalThreadShouldExit();
    waitForThreadToExit (pacedStopWaitMs);
}

void PacedRender::run()
{
    // This thread runs the plug-in too: a stack overflow in it must still reach the crash handler.
    const vhchildsignals::ScopedSignalStack signalStack;

    instance.reset();
    ProbeRenderer renderer (instance, testBlockSize);
    renderer.renderSilence ((std::int64_t) std::max (1, (int) std::ceil (sampleRate * pacedLeadInSeconds / testBlockSize)) * testBlockSize, testBlockSize);
    if (renderer.playHead != nullptr)
        renderer.playHead->position = 0;

    // A testBlockSize during which the scheduler gave the processor to another program timed that
    // program's work too: such blocks are set aside before the worst one is taken. The blocks are
    // a testBlockSize period apart, so reading the scheduler around each one costs nothing that counts.
    VhBlockTimes times;
    times.reserve ((probe.size() + testBlockSize - 1) / testBlockSize);
    const double blockMs = testBlockSize * 1000.0 / sampleRate;
    const double start = juce::Time::getMillisecondCounterHiRes();
    int index = 0;
    for (size_t played = 0; played < probe.size() && ! threadShouldExit(); played += testBlockSize, ++index)
    {
        const int n = (int) std::min<size_t> (testBlockSize, probe.size() - played);
        const auto switchesBefore = vhInvoluntarySwitches();
        const auto t0 = juce::Time::getHighResolutionTicks();
        renderer.renderBlock (probe.data() + played, output.data() + played, n);
        const auto t1 = juce::Time::getHighResolutionTicks();
        if (index >= warmUpBlocks)
            times.add (t1 - t0, vhInvoluntarySwitches() != switchesBefore ? VhSchedulerReading::interrupted
                                                                          : VhSchedulerReading::undisturbed);

        const double wait = (index + 1) * blockMs + start - juce::Time::getMillisecondCounterHiRes();
        if (wait > 1.0)
            sleep ((int) wait);
    }
    for (const auto ticks : times.ticks())
        worstBlockMs = std::max (worstBlockMs, juce::Time::highResolutionTicksToSeconds (ticks) * 1000.0);
    nonFinite = renderer.nonFinite;
    done = true;
}
} // namespace vhstress
