/*
 * Plays the probe through the instance in real time while its state is read on the message thread
 * over and over, as a host's autosave does, and checks whether blocks run late or the sound
 * changes. Each pass makes two paced renders without saving, one with it and one more after, so
 * the saving render is judged against the instance's own scatter. A pass that looks slow or
 * changed is measured again, and the better figures stand.
 */
#include "softwaretests/VhSoftwareTests.h"

#include "core/VhMessageThreadCall.h"
#include "softwaretests/VhPacedRender.h"
#include "softwaretests/VhSoftwareProbe.h"

namespace vhstress
{
namespace
{
constexpr int pollMs = 5;
constexpr int pauseBetweenSavesMs = 20;

struct PacedRun
{
    int nonFinite = 0;
    double worstBlockMs = 0.0;
    std::vector<float> output;
};

PacedRun pacedRun (Ctx& ctx)
{
    PacedRender render (*ctx.instance, ctx.probe, ctx.sampleRate);
    render.startThread (juce::Thread::Priority::highest);
    while (! render.done.load())
        juce::Thread::sleep (pollMs);
    render.finish();
    return { render.nonFinite, render.worstBlockMs, std::move (render.output) };
}

void measureAutosavePass (Ctx& ctx, VhSoftwareResult& result)
{
    const auto first = pacedRun (ctx);
    const auto second = pacedRun (ctx);

    PacedRender saving (*ctx.instance, ctx.probe, ctx.sampleRate);
    saving.startThread (juce::Thread::Priority::highest);
    int saves = 0;
    double slowest = 0.0;
    while (! saving.done.load())
    {
        const double before = juce::Time::getMillisecondCounterHiRes();
        callOnMessageThreadOrPark ([plugin = ctx.instance] {
            // The block is local to the call and the plugin pointer is captured by value, so the
            // call uses nothing from this stack frame.
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
        });
        slowest = std::max (slowest, juce::Time::getMillisecondCounterHiRes() - before);
        juce::Thread::sleep (pauseBetweenSavesMs);
        ++saves;
    }
    saving.finish();
    const auto after = pacedRun (ctx);

    result.saveTested = true;
    result.saveCount = saves;
    result.saveSlowestSaveMs = slowest;
    // The worse of the two undisturbed runs is the baseline, so one lucky quiet run does not make
    // the saving run look slow.
    result.saveBaselineWorstMs = std::max (second.worstBlockMs, first.worstBlockMs);
    result.saveWorstMs = saving.worstBlockMs;
    // The playing time of one 512-sample block in milliseconds, for example 10.67 at 48000 Hz.
    result.saveBudgetMs = 512000.0 / ctx.sampleRate;
    result.saveNonFinite = first.nonFinite + second.nonFinite + saving.nonFinite + after.nonFinite > 0;
    if (! isSilent (first.output))
    {
        result.saveNullDb = ctx.compare (first.output, saving.output);
        // How far the renders without saving drift among themselves, before and after the saves;
        // saveNullDb is judged against this.
        result.saveRepeatDb = std::max (ctx.compare (first.output, after.output), ctx.compare (first.output, second.output));
    }
}
} // namespace

bool autosaveNeedsSecondPass (const VhSoftwareResult& result, bool spectralCompare)
{
    // A second pass gives a busy machine a second chance; NaN or inf is the plug-in's doing and
    // stands as measured.
    if (result.saveNonFinite)
        return false;
    // Late means over the block's own time and over three times the baseline: at 48 kHz a 2 ms
    // baseline gives a limit of 10.67 ms, a 5 ms baseline 15 ms.
    const bool slow = result.saveTested && result.saveWorstMs > std::max (3.0 * result.saveBaselineWorstMs, result.saveBudgetMs);
    // With a repeat of -90 dB the limit is -60 dB; with a repeat of -50 dB it is -38 dB.
    const bool changed = ! spectralCompare && result.saveNullDb > std::max (result.saveRepeatDb + 12.0, -60.0);
    return slow || changed;
}

void keepBetterAutosavePass (VhSoftwareResult& result, double firstWorstMs, double firstNullDb)
{
    result.saveWorstMs = std::min (result.saveWorstMs, firstWorstMs);
    result.saveNullDb = std::min (result.saveNullDb, firstNullDb);
}

void testAutosave (Ctx& ctx, VhSoftwareResult& result, juce::String&)
{
    prepareInstance (*ctx.instance, ctx.sampleRate, testBlockSize, true);
    measureAutosavePass (ctx, result);
    if (! autosaveNeedsSecondPass (result, ctx.spectralCompare))
        return;
    // These must be read before the next pass, which overwrites both fields.
    const double worst = result.saveWorstMs;
    const double null = result.saveNullDb;
    measureAutosavePass (ctx, result);
    keepBetterAutosavePass (result, worst, null);
}
} // namespace vhstress
