// The markdown report of two plug-ins with every section filled and 130-line settings lists, once
// with one response run per plug-in and once with ten. Goals: building it costs at most 10 x the
// floor of appending the finished report's lines to a new string, and the ten-run report costs at
// most 1.5 x as much per character as the one-run report (no growth faster than the text).
#include <benchmark/benchmark.h>

#include "BenchTimes.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhSoftwareResult.h"
#include "verdicts/report/VhAiReport.h"

#include <cmath>
#include <cstdio>

namespace
{
// Each value is computed from its index rather than by adding step repeatedly, so rounding errors
// don't build up. ramp (31, -1.0f, 0.05f) ends at -1 + 30 * 0.05 = 0.5.
std::vector<float> ramp (size_t n, float from, float step)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = from + step * (float) i;
    return v;
}

// Equal ratios between neighbours, with lo first and hi last. It needs n of at least 2, because n
// - 1 is a divisor, and lo and hi above zero.
std::vector<float> logGrid (size_t n, double lo, double hi)
{
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (float) (lo * std::pow (hi / lo, (double) i / (double) (n - 1)));
    return v;
}

/** Every result list of a two-plug-in report, with `runs` response runs per plug-in. */
struct FullInput
{
    std::vector<VhHarmonicsResult> harmonics;
    std::vector<VhThdSweepResult> thdSweeps;
    std::vector<VhImdResult> imd;
    std::vector<VhImpulseResult> ess;
    std::vector<VhDecayResult> decays;
    std::vector<VhCurveResult> curves;
    std::vector<VhDynamicsResult> dynamics;
    std::vector<VhPerfResult> perf;
    std::vector<VhChecksResult> checks;
    std::vector<VhStressResult> stress;
    std::vector<VhSoftwareResult> software;
    std::vector<VhMaterialResult> material;
    std::vector<VhNullResult> nulls;
    // Holds pointers to the vectors above, so it is valid only as long as this object lives. A
    // copy of a FullInput would still point at the vectors of the one it was copied from; pass it
    // by reference.
    VhReportInput input;

    // Fills the lists slot by slot, then adds the single null result, which belongs to the pair
    // and not to one slot, and last connects the lists to input.
    explicit FullInput (int runs)
    {
        for (int slot = 0; slot < 2; ++slot)
            addSlot (slot, runs);
        VhNullResult n;
        n.bandMeasured = true;
        n.bandNullDb = -40.0;
        n.bandHz = logGrid (31, 20.0, 20000.0);
        // Every band list has 31 entries, one for each frequency in bandHz; change the lengths
        // together.
        n.bandLevelDb = n.bandPhaseDeg = n.bandDelaySamples = n.bandDistortionDb = ramp (31, -1.0f, 0.05f);
        n.spectrumHz = logGrid (1024, 10.0, 24000.0);
        n.spectrumADb = n.spectrumBDb = n.spectrumResidualDb = ramp (1024, -60.0f, 0.01f);
        nulls.push_back (n);

        input.version = "1.3.0";
        // These are addresses of the vectors themselves, not of their elements, so a list that
        // grows later would still be seen through them. A new result list needs its own line here
        // to reach the report.
        input.harmonics = &harmonics;
        input.thdSweeps = &thdSweeps;
        input.imd = &imd;
        input.essSweeps = &ess;
        input.decays = &decays;
        input.curves = &curves;
        input.dynamics = &dynamics;
        input.perf = &perf;
        input.checks = &checks;
        input.stress = &stress;
        input.software = &software;
        input.renders = &material;
        input.nulls = &nulls;
    }

    // Adds one result per list for the slot, except for the response curves, of which there are as
    // many as runs. Only the curves therefore make the ten-run input larger than the one-run
    // input.
    void addSlot (int slot, int runs)
    {
        VhHarmonicsResult h;
        h.slot = slot;
        // Bin 1365 times 48000 / 65536 Hz is about 999.8 Hz, the bin nearest to 1 kHz.
        h.fundamentalBin = 1365;
        h.binHz = 48000.0 / 65536.0;
        // A 65536-point transform of a real signal has 65536 / 2 + 1 = 32769 bins from 0 Hz to
        // half the sample rate.
        h.spectrumDb.assign (32769, -150.0f);
        // Raises every 97th bin to 50 dB above the -150 dB floor: bins 7, 104, 201 and so on, 338
        // peaks in all.
        for (size_t i = 7; i < h.spectrumDb.size(); i += 97)
            h.spectrumDb[i] = -100.0f;
        h.floorDb = -150.0;
        h.thdDb = -90.0;
        h.aliasMeasured = true;
        h.aliasSpurDb = -120.0;
        harmonics.push_back (h);

        VhThdSweepResult t;
        t.slot = slot;
        t.axis = logGrid (31, 20.0, 20000.0);
        t.thdDb = t.thdnDb = t.worstSpurDb = t.harmonicDb[0] = t.harmonicDb[1] = ramp (31, -100.0f, 0.5f);
        thdSweeps.push_back (t);

        VhImdResult m;
        m.slot = slot;
        m.standard = "SMPTE";
        m.imdDb = -80.0;
        imd.push_back (m);

        VhImpulseResult e;
        e.slot = slot;
        e.frequencies = e.modelFrequencies = logGrid (200, 20.0, 20000.0);
        e.thdDb = e.harmonicDb[0] = e.harmonicDb[1] = ramp (200, -100.0f, 0.1f);
        for (auto& kernel : e.modelResponseDb)
            kernel = ramp (200, -60.0f, 0.1f);
        ess.push_back (e);

        VhDecayResult d;
        d.slot = slot;
        d.t30Seconds = d.t20Seconds = d.edtSeconds = 1.5;
        d.bandCentresHz = { 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f };
        d.bandT30Seconds = ramp (7, 2.0f, -0.1f);
        decays.push_back (d);

        // Runs differ only in settingValue, "0" to "9" when there are ten; a single run has an
        // empty setting name. Ten runs put 10 * 2048 = 20480 curve points per slot into the input.
        for (int run = 0; run < runs; ++run)
        {
            VhCurveResult c;
            c.slot = slot;
            c.hz = logGrid (2048, 10.0, 24000.0);
            c.db = c.shown = ramp (2048, -1.0f, 0.001f);
            c.deg = ramp (2048, 0.0f, -0.05f);
            c.floorDb = -120.0;
            c.phaseCharacter = "minimum";
            c.settingName = runs > 1 ? "Drive" : "";
            c.settingValue = juce::String (run);
            curves.push_back (c);
        }

        VhDynamicsResult y;
        y.slot = slot;
        // 25 levels from -60 to -12 dB in; the outputs below rise 1.5 dB for each 2 dB and end at
        // -24 dB.
        y.inDb = ramp (25, -60.0f, 2.0f);
        y.outDb = y.outDownDb = ramp (25, -60.0f, 1.5f);
        dynamics.push_back (y);

        VhPerfResult p;
        p.slot = slot;
        p.blockSizes = { 32.0f, 64.0f, 128.0f, 256.0f, 512.0f, 1024.0f };
        p.nsPerSample = p.p95NsPerSample = ramp (6, 100.0f, -5.0f);
        perf.push_back (p);

        VhChecksResult k;
        k.slot = slot;
        k.stereoTested = k.drivenTested = k.ceilingFound = k.autoGainFound = true;
        k.selfNoiseDb = -100.0;
        k.noiseSpectrumHz = logGrid (64, 20.0, 20000.0);
        k.noiseSpectrumDb = ramp (64, -130.0f, 0.3f);
        // Lifts nine points, 3, 10 and so on up to 59, by 10 dB so that they stand out from the
        // smooth ramp.
        for (size_t i = 3; i < 64; i += 7)
            k.noiseSpectrumDb[i] += 10.0f;
        checks.push_back (k);

        VhStressResult s;
        s.slot = slot;
        s.buffersTested = s.ratesTested = s.recallTested = true;
        s.knobs = s.knobsMoved = 48;
        // Matches the 20 names that the loop below puts into noEffect; keep the two numbers equal.
        s.changedNothing = 20;
        for (int i = 0; i < 20; ++i)
        {
            s.noEffect.add ("Control " + juce::String (i));
            s.clickKnobs.add ("Knob " + juce::String (i));
            // One level for each name in clickKnobs, in the same order, from -30 down to -49 dB.
            s.clickDb.push_back (-30.0 - i);
            s.timed.add ("Knob " + juce::String (i) + ": 2.0 ms");
        }
        stress.push_back (s);

        VhSoftwareResult w;
        w.slot = slot;
        w.rtTested = w.freshTested = w.instTested = w.saveTested = w.tpTested = w.bigTested = true;
        w.bigPassed = { "2048", "4096", "8192", "0", "176.4 kHz", "192 kHz" };
        software.push_back (w);

        VhMaterialResult r;
        r.slot = slot;
        r.sourceLabel = "song.wav";
        r.resonanceScored = true;
        material.push_back (r);

        VhReportPlugin plugin;
        plugin.slot = slot;
        plugin.name = slot == 0 ? "First" : "Second";
        plugin.format = "VST3";
        for (int i = 0; i < 130; ++i)
            plugin.settings.add ("Control " + juce::String (i) + " = 0.5000000");
        input.plugins.push_back (plugin);
    }
};

// Built at the first call and kept until the program ends. The benchmarks call it before their
// timed loop starts, so filling the lists is not in the measured time.
const FullInput& oneRun()
{
    static const FullInput input (1);
    return input;
}

const FullInput& tenRuns()
{
    static const FullInput input (10);
    return input;
}

/** The floor: the finished report's lines appended to a new string. */
void appendLines (benchmark::State& state, const FullInput& input)
{
    // The report is built and split once, before timing starts. The split drops the line ends,
    // which is why the loop puts a "\n" back after each line.
    const auto lines = juce::StringArray::fromTokens (buildAiReport (input.input), "\n", "");
    for (auto _ : state)
    {
        // A new empty string in each iteration makes the floor pay for the growth of the text too.
        juce::String text;
        for (const auto& line : lines)
            text << line << "\n";
        benchmark::DoNotOptimize (text);
    }
}

// Times the whole call, including the release of the returned string. The report built for the
// character count comes after the loop and is not timed.
void build (benchmark::State& state, const FullInput& input)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (buildAiReport (input.input));
    state.counters["chars"] = (double) buildAiReport (input.input).length();
}

// The names of these four functions become the benchmark names that main looks up; rename them in
// both places.
void floorOneRun (benchmark::State& state) { appendLines (state, oneRun()); }
void floorTenRuns (benchmark::State& state) { appendLines (state, tenRuns()); }
void reportOneRun (benchmark::State& state) { build (state, oneRun()); }
void reportTenRuns (benchmark::State& state) { build (state, tenRuns()); }
} // namespace

// Repetitions (5) adds "/repeats:5" to the name, so another count needs new names in main. The
// unit affects only the console output, as BenchTimes converts to seconds.
BENCHMARK (floorOneRun)->Unit (benchmark::kMicrosecond)->Repetitions (5);
BENCHMARK (reportOneRun)->Unit (benchmark::kMicrosecond)->Repetitions (5);
BENCHMARK (floorTenRuns)->Unit (benchmark::kMicrosecond)->Repetitions (5);
BENCHMARK (reportTenRuns)->Unit (benchmark::kMicrosecond)->Repetitions (5);

int main (int argc, char** argv)
{
    // Reads the benchmark library's own options, such as a filter, and so has to come before the
    // run.
    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const double oneChars = buildAiReport (oneRun().input).length();
    const double tenChars = buildAiReport (tenRuns().input).length();
    // The processor time of the fastest of the five repetitions, in seconds.
    const auto one = reporter.timeOf ("reportOneRun/repeats:5").cpu;
    const auto ten = reporter.timeOf ("reportTenRuns/repeats:5").cpu;
    const auto floorOne = reporter.timeOf ("floorOneRun/repeats:5").cpu;
    const auto floorTen = reporter.timeOf ("floorTenRuns/repeats:5").cpu;
    // A benchmark left out by a filter has a time of -1; the ratios are then not printed, since
    // each needs all of its parts.
    if (one > 0.0 && ten > 0.0 && floorOne > 0.0 && floorTen > 0.0)
    {
        std::printf ("\nreport / floor: one run %.2f, ten runs %.2f (goal at most 10)\n", one / floorOne, ten / floorTen);
        // Dividing by length separates slower work from more text: a report 4 x as long that takes
        // 4 x the time gives 1.0, and one that takes 6 x the time gives 1.5, just at the goal. The
        // result is only printed; the exit code stays 0 when a goal is missed.
        std::printf ("time per character, ten runs / one run: %.2f (goal at most 1.5; %.0f and %.0f characters)\n",
                     (ten / tenChars) / (one / oneChars), tenChars, oneChars);
    }
    benchmark::Shutdown();
    return 0;
}
