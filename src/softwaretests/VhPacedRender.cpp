#include "softwaretests/VhPacedRender.h"

#include "softwaretests/VhChildSignals.h"
#include "softwaretests/VhScriptHead.h"
#include "softwaretests/VhSoftwareRenderers.h"

#include <cmath>

namespace vhstress
{
namespace
{
constexpr int block = 512;
constexpr int warmUpBlocks = 8;
constexpr double leadInSeconds = 0.1;
constexpr int stopWaitMs = 2000;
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
    waitForThreadToExit (stopWaitMs);
}

void PacedRender::run()
{
    // This thread runs the plug-in too: a stack overflow in it must still reach the crash handler.
    const vhchildsignals::ScopedSignalStack signalStack;

    instance.reset();
    ProbeRenderer renderer (instance, block);
    renderer.renderSilence ((std::int64_t) std::max (1, (int) std::ceil (sampleRate * leadInSeconds / block)) * block, block);
    if (renderer.playHead != nullptr)
        renderer.playHead->position = 0;

    const double blockMs = block * 1000.0 / sampleRate;
    const double start = juce::Time::getMillisecondCounterHiRes();
    int index = 0;
    for (size_t played = 0; played < probe.size() && ! threadShouldExit(); played += block, ++index)
    {
        const int n = (int) std::min<size_t> (block, probe.size() - played);
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        renderer.renderBlock (probe.data() + played, output.data() + played, n);
        const double t1 = juce::Time::getMillisecondCounterHiRes();
        if (index >= warmUpBlocks)
            worstBlockMs = std::max (worstBlockMs, t1 - t0);

        const double wait = (index + 1) * blockMs + start - juce::Time::getMillisecondCounterHiRes();
        if (wait > 1.0)
            sleep ((int) wait);
    }
    nonFinite = renderer.nonFinite;
    done = true;
}
} // namespace vhstress
