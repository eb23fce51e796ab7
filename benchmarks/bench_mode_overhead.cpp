// What each bench mode costs beyond the plug-in it measures and the transforms it needs.
//
// For every mode the benchmark calls the mode's analyzer as the mode does, with its default
// options, on a loaded and prepared slot (loading, preparing and the process's start are left
// out), and reads the process's CPU time around the run: every thread the run uses counts, the
// second render thread of the null comparison included. Meanwhile it counts what the run asked
// of the plug-in and of FFTW:
// - the plug-in is loaded inside a thin counting processor that hands every block straight to it
//   and notes the block's length and precision;
// - FFTW's execute calls are counted by transform kind and size, through wrappers of FFTW's own
//   functions that this executable defines in front of the shared library.
// The floor is then the same blocks, lengths and precision through a bare processBlock loop of the
// same plug-in (the input copied in before each block, as a render feeds it), plus the same
// transforms executed by the program's own FFTW plans (the same plan objects) on arrays of their
// own. The floor feeds a steady tone of
// -12 dBFS: a plug-in whose cost follows its input may cost less in a run's silent or quiet stretches
// than in the floor. Both the run and the floor are taken as the fastest of a few repeats, the least
// disturbed by other work on the machine.
// Each mode's first run is shown beside them: what it needs beyond the memory the modes before it
// used is fresh memory, and on some machines (virtual ones above all) the first write to each page
// costs more than the analysis itself. A bench mode on the command line starts with none of it.
// The floor leaves out what the plug-in spends clearing and preparing its state: a run resets the
// plug-in before each reading, and a plug-in that clears long delay lines there spends what its
// blocks do not. That time is shown beside the ratio, as
// the CPU time of the run's calls to the plug-in's reset, prepareToPlay and releaseResources.
// Goal: run / floor at most 1.5 for every mode with the wire effect (nearly free, so the ratio is
// mostly the analysis's own work) and at most 1.15 with a real plug-in (ZaMaximX2). Each mode runs
// its analyzer once with the options the mode gives it (the curve mode's sweep played twice, the
// rest with default options; the dynamics mode's second, comparing run is left out).
// A hosted plug-in's own FFTW calls, if it made any, would count as the run's.
//
// The whole process beside it, for the modes that measure one run of the analyzer (--bench,
// --bench-curve, --bench-null, --bench-thd, --bench-imd) on the wire effect: the mode run as a
// user runs it, the program started afresh with the mode's words and the plug-in, less a
// "--list-params" process on the same plug-in (the program's start, the plug-in's load and the
// end), the two taken in turn as a pair: the CPU seconds the kernel accounts to each child, the
// median of the pairs' differences. The cache already holds the mode's FFT plans (one process of
// the mode runs first, unmeasured). Beyond the in-process floor a fresh process must make its
// FFT plans from that wisdom: measured as FFTW's own import of the wisdom and the making of every
// plan the run executed with the program's flags, in a process of its own started for it (the
// fastest of a few tries): in this process the plans would find the tables FFTW shares between
// plans (twiddle factors) already made by the program's own, which a fresh process makes anew.
// Goal: process - listing at most 1.5 x (floor + planning) + 3 ms.
#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhDynamicsAnalyzer.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhNullAnalyzer.h"
#include "analyzers/VhPerfAnalyzer.h"
#include "core/VhMeasurementHeap.h"
#include "core/VhSlotManager.h"

#include "ChildRun.h"
#include "CountingProcessor.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <fftw3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace
{
// ---- FFTW's transforms, counted ------------------------------------------------------------

enum class Kind { complexForward, realForward, realInverse };

struct Transform
{
    Kind kind;
    int n;
    bool inPlace;
};

struct TransformCounts
{
    std::mutex lock;
    std::map<fftw_plan, Transform> plans;
    std::map<fftw_plan, long> executed;

    void planned (fftw_plan plan, Kind kind, int n, bool inPlace)
    {
        const std::lock_guard<std::mutex> guard (lock);
        plans[plan] = { kind, n, inPlace };
    }
    void ran (fftw_plan plan)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (plans.contains (plan))
            ++executed[plan];
    }
};

TransformCounts& transformCounts()
{
    static TransformCounts counts;
    return counts;
}

template <typename Function>
Function fftwOwn (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

// The program reaches FFTW through these; each notes the call and hands it to the library.
extern "C"
{
fftw_plan fftw_plan_dft_1d (int n, fftw_complex* in, fftw_complex* out, int sign, unsigned flags)
{
    static const auto own = fftwOwn<fftw_plan (*) (int, fftw_complex*, fftw_complex*, int, unsigned)> ("fftw_plan_dft_1d");
    const auto plan = own (n, in, out, sign, flags);
    transformCounts().planned (plan, Kind::complexForward, n, (void*) in == (void*) out);
    return plan;
}

fftw_plan fftw_plan_dft_r2c_1d (int n, double* in, fftw_complex* out, unsigned flags)
{
    static const auto own = fftwOwn<fftw_plan (*) (int, double*, fftw_complex*, unsigned)> ("fftw_plan_dft_r2c_1d");
    const auto plan = own (n, in, out, flags);
    transformCounts().planned (plan, Kind::realForward, n, (void*) in == (void*) out);
    return plan;
}

fftw_plan fftw_plan_dft_c2r_1d (int n, fftw_complex* in, double* out, unsigned flags)
{
    static const auto own = fftwOwn<fftw_plan (*) (int, fftw_complex*, double*, unsigned)> ("fftw_plan_dft_c2r_1d");
    const auto plan = own (n, in, out, flags);
    transformCounts().planned (plan, Kind::realInverse, n, (void*) in == (void*) out);
    return plan;
}

void fftw_execute_dft (const fftw_plan plan, fftw_complex* in, fftw_complex* out)
{
    static const auto own = fftwOwn<void (*) (const fftw_plan, fftw_complex*, fftw_complex*)> ("fftw_execute_dft");
    transformCounts().ran (plan);
    own (plan, in, out);
}

void fftw_execute_dft_r2c (const fftw_plan plan, double* in, fftw_complex* out)
{
    static const auto own = fftwOwn<void (*) (const fftw_plan, double*, fftw_complex*)> ("fftw_execute_dft_r2c");
    transformCounts().ran (plan);
    own (plan, in, out);
}

void fftw_execute_dft_c2r (const fftw_plan plan, fftw_complex* in, double* out)
{
    static const auto own = fftwOwn<void (*) (const fftw_plan, fftw_complex*, double*)> ("fftw_execute_dft_c2r");
    transformCounts().ran (plan);
    own (plan, in, out);
}
}

namespace
{
/** The same transforms by the plans the run executed, straight through FFTW's own functions, on
    arrays of their own (64-byte aligned, as the program's spectra are; in place where the plan
    is); returns their CPU seconds. */
double transformFloor (const std::map<fftw_plan, long>& executed)
{
    static const auto executeComplex = fftwOwn<void (*) (const fftw_plan, fftw_complex*, fftw_complex*)> ("fftw_execute_dft");
    static const auto executeForward = fftwOwn<void (*) (const fftw_plan, double*, fftw_complex*)> ("fftw_execute_dft_r2c");
    static const auto executeInverse = fftwOwn<void (*) (const fftw_plan, fftw_complex*, double*)> ("fftw_execute_dft_c2r");
    double seconds = 0.0;
    for (const auto& [plan, calls] : executed)
    {
        const auto transform = transformCounts().plans.at (plan);
        const auto n = (size_t) transform.n;
        // Room for n complex values holds every input and output of the three kinds.
        auto* first = fftw_alloc_complex (n);
        auto* second = transform.inPlace ? first : fftw_alloc_complex (n);
        std::fill_n (&first[0][0], 2 * n, 0.5);
        std::fill_n (&second[0][0], 2 * n, 0.5);
        const auto once = [&]
        {
            switch (transform.kind)
            {
                case Kind::complexForward: return executeComplex (plan, first, second);
                case Kind::realForward: return executeForward (plan, &first[0][0], second);
                case Kind::realInverse: return executeInverse (plan, first, &second[0][0]);
            }
        };
        once();
        const double start = processCpuSeconds();
        for (long k = 0; k < calls; ++k)
            once();
        seconds += processCpuSeconds() - start;
        if (second != first)
            fftw_free (second);
        fftw_free (first);
    }
    return seconds;
}

// ---- The modes -----------------------------------------------------------------------------

struct Slots
{
    VhPluginSlot& a;
    VhPluginSlot& b;
};

struct Mode
{
    const char* name;
    int blockSize;
    juce::String (*run) (const Slots&); // the analyzer's error text, empty on success
    bool processGoal = true;             // false: the mode's process runs more than this (a second, comparing run, or timing)
};

/** The mode's words on the command line for a plug-in: the null comparison takes it twice. */
std::vector<std::string> commandLine (const Mode& mode, const std::string& pluginPath)
{
    std::vector<std::string> args { mode.name, pluginPath };
    if (std::string (mode.name) == "--bench-null")
        args.push_back (pluginPath);
    return args;
}

/** CPU seconds a fresh process of the mode costs beyond a "--list-params" process on the same
    plug-in: the median of the pairs' differences, each pair run in turn, after one unmeasured
    process of the mode. Negative when a process did not end with exit code 0. */
double processBeyondListing (int pairs, const std::vector<std::string>& args, const std::string& pluginPath)
{
    if (! runChild (KELDARA_APP_PATH, args).ran)
        return -1.0;
    std::vector<double> differences;
    for (int r = 0; r < pairs; ++r)
    {
        const auto mode = runChild (KELDARA_APP_PATH, args);
        const auto listing = runChild (KELDARA_APP_PATH, { "--list-params", pluginPath });
        if (! mode.ran || ! listing.ran)
            return -1.0;
        differences.push_back (mode.cpuSeconds - listing.cpuSeconds);
    }
    std::sort (differences.begin(), differences.end());
    return differences[differences.size() / 2];
}

constexpr const char* planningWord = "--planning-from-wisdom";

/** In this process, started afresh for it: FFTW's import of the wisdom in the file named by
    words[0], then the plans of the transforms that follow ("kind n inPlace" each) made with the
    program's flags (FFTW_ESTIMATE | FFTW_WISDOM_ONLY) on arrays of their own, through FFTW's own
    functions; prints the CPU seconds of the import and the planning. A fresh process has none of
    the tables (twiddle factors above all) that FFTW shares between the plans of one process, so
    these are made too, as a bench mode's process makes them. */
int planFromWisdomHere (const std::vector<std::string>& words)
{
    static const auto planComplex = fftwOwn<fftw_plan (*) (int, fftw_complex*, fftw_complex*, int, unsigned)> ("fftw_plan_dft_1d");
    static const auto planForward = fftwOwn<fftw_plan (*) (int, double*, fftw_complex*, unsigned)> ("fftw_plan_dft_r2c_1d");
    static const auto planInverse = fftwOwn<fftw_plan (*) (int, fftw_complex*, double*, unsigned)> ("fftw_plan_dft_c2r_1d");
    if (words.empty() || (words.size() - 1) % 3 != 0)
        return 1;
    const auto wisdom = juce::File (words[0]).loadFileAsString().toStdString();
    std::vector<Transform> transforms;
    for (size_t w = 1; w + 2 < words.size(); w += 3)
        transforms.push_back ({ (Kind) std::stoi (words[w]), std::stoi (words[w + 1]), words[w + 2] == "1" });
    std::vector<fftw_complex*> arrays;
    for (const auto& t : transforms)
        for (int k = 0; k < (t.inPlace ? 1 : 2); ++k)
            arrays.push_back (fftw_alloc_complex ((size_t) t.n));

    const double start = processCpuSeconds();
    fftw_import_wisdom_from_string (wisdom.c_str());
    size_t a = 0;
    for (const auto& t : transforms)
    {
        auto* in = arrays[a++];
        auto* out = t.inPlace ? in : arrays[a++];
        constexpr unsigned flags = FFTW_ESTIMATE | FFTW_WISDOM_ONLY;
        switch (t.kind)
        {
            case Kind::complexForward: planComplex (t.n, in, out, FFTW_FORWARD, flags); break;
            case Kind::realForward: planForward (t.n, &in[0][0], out, flags); break;
            case Kind::realInverse: planInverse (t.n, in, &out[0][0], flags); break;
        }
    }
    std::printf ("%.9f\n", processCpuSeconds() - start);
    return 0;
}

/** CPU seconds FFTW takes to make the run's plans from wisdom as a fresh process does: this
    executable started afresh for it (planFromWisdomHere), the fastest of a few tries; negative
    when a try did not report. Measured in this process, the plans would find the tables FFTW
    shares with the program's plans still made, which a fresh process has to make. */
double planningFromWisdom (const std::map<fftw_plan, long>& executed)
{
    const auto wisdomFile = juce::File::createTempFile ("wisdom");
    char* wisdom = fftw_export_wisdom_to_string();
    wisdomFile.replaceWithText (wisdom);
    fftw_free (wisdom);
    auto command = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().quoted() + " "
                   + planningWord + " " + wisdomFile.getFullPathName().quoted();
    for (const auto& entry : executed)
    {
        const auto t = transformCounts().plans.at (entry.first);
        command << " " << (int) t.kind << " " << t.n << " " << (t.inPlace ? 1 : 0);
    }
    double best = 1e300;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        FILE* child = popen (command.toRawUTF8(), "r");
        double seconds = -1.0;
        if (child == nullptr || std::fscanf (child, "%lf", &seconds) != 1)
            seconds = -1.0;
        if (child != nullptr && pclose (child) != 0)
            seconds = -1.0;
        if (seconds < 0.0)
        {
            best = 1e300;
            break;
        }
        best = std::min (best, seconds);
    }
    wisdomFile.deleteFile();
    return best < 1e300 ? best : -1.0;
}

/** The curve mode's options: the defaults, and the sweep played twice, as the mode plays it. */
VhCurveAnalyzer::Params curveModeParams()
{
    VhCurveAnalyzer::Params params;
    params.repeat = true;
    return params;
}

const Mode modes[] = {
    { "--bench", 512, [] (const Slots& s) { return VhHarmonicsAnalyzer::run (s.a, {}, nullptr, {}).error; } },
    { "--bench-curve", VhCurveAnalyzer::Params().blockSize,
      [] (const Slots& s) { return VhCurveAnalyzer::run (s.a, curveModeParams(), nullptr, {}).error; } },
    { "--bench-null", VhNullAnalyzer::Params().blockSize,
      [] (const Slots& s) { return VhNullAnalyzer::run (s.a, s.b, {}, nullptr, {}).error; } },
    { "--bench-thd", 512, [] (const Slots& s) { return VhHarmonicsAnalyzer::runThdSweep (s.a, {}, nullptr, {}).error; } },
    { "--bench-imd", 512, [] (const Slots& s) { return VhHarmonicsAnalyzer::runImd (s.a, {}, nullptr, {}).error; } },
    // The mode's process measures the curve twice and compares the runs.
    { "--bench-dyn", 512, [] (const Slots& s) { return VhDynamicsAnalyzer::run (s.a, {}, nullptr, {}).error; }, false },
    { "--bench-perf", 512, [] (const Slots& s) { return VhPerfAnalyzer::run (s.a, {}, nullptr, {}).error; }, false },
};

struct Plugin
{
    const char* name;
    std::string path;
    double goal;
    bool processGoal; // the whole process's goal applies
};

struct Figures
{
    long samples = 0; // per channel, both slots of the null comparison together
    double run = 1e300;
    double first = 0.0; // the first repeat's run, into memory the process had not used yet
    double plugin = 1e300;
    double transforms = 1e300;
    double state = 0.0; // the fastest run's time in the plug-in's reset, prepare and release
    double planning = 0.0; // making the run's FFT plans from wisdom, as a fresh process does
};

Figures measure (const Plugin& plugin, const Mode& mode, int repeats, juce::String& error)
{
    VhSlotManager manager;
    Slots slots { *manager.getSlot (0), *manager.getSlot (1) };
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    CountingProcessor* a = loadCounting (slots.a, formats, plugin.path, error);
    CountingProcessor* b = a != nullptr ? loadCounting (slots.b, formats, plugin.path, error) : nullptr;
    Figures best;
    if (b == nullptr)
        return best;

    for (int r = 0; r < repeats; ++r)
    {
        for (auto* slot : { &slots.a, &slots.b })
            slot->prepare (48000.0, mode.blockSize);
        a->blocks.clear();
        b->blocks.clear();
        a->stateSeconds = b->stateSeconds = 0.0;
        transformCounts().executed.clear();

        const double start = processCpuSeconds();
        error = mode.run (slots);
        const double run = processCpuSeconds() - start;
        if (error.isNotEmpty())
            return best;

        const double pluginFloor = a->replay (a->blocks, 48000.0) + b->replay (b->blocks, 48000.0);
        const double transforms = transformFloor (transformCounts().executed);
        best.samples = samplesOf (a->blocks) + samplesOf (b->blocks);
        if (r == 0)
            best.first = run;
        if (run < best.run)
            best.state = a->stateSeconds + b->stateSeconds;
        best.run = std::min (best.run, run);
        best.plugin = std::min (best.plugin, pluginFloor);
        best.transforms = std::min (best.transforms, transforms);
        if (r == repeats - 1)
            best.planning = planningFromWisdom (transformCounts().executed);
    }
    return best;
}

/** True when nothing is asked for, or the name is among the command line's words. */
bool chosen (const char* name, int argc, char** argv)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::string (argv[i]) == name)
            return true;
    return false;
}
} // namespace

// Arguments, if any, name the plug-ins ("wire effect", "ZaMaximX2") and modes to run, to profile
// one of them; with none, every pair runs.
int main (int argc, char** argv)
{
    // The program sets its heap up for measurements at its start (freed memory kept, huge pages);
    // so does this run of its modes.
    vhSetUpMeasurementHeap();
    if (argc > 1 && std::string (argv[1]) == planningWord)
        return planFromWisdomHere (std::vector<std::string> (argv + 2, argv + argc));
    juce::ScopedJuceInitialiser_GUI juce;
    const Plugin plugins[] = {
        { "wire effect", std::string (KELDARA_TEST_PLUGIN_DIR) + "/KeldaraTestEffect.vst3", 1.5, true },
        { "ZaMaximX2", "/usr/lib/vst3/ZaMaximX2.vst3", 1.15, false },
    };
    constexpr int repeats = 3;
    constexpr int processPairs = 11; // odd: the median is one of the pairs
    constexpr double processGoalRatio = 1.5;
    constexpr double processGoalAllowance = 0.003;

    std::printf ("CPU seconds of each mode's run against its floor (fastest of %d): the plug-in's blocks in a bare\n"
                 "loop plus the run's transforms by raw FFTW; \"in state\": the part of the run spent in the plug-in's\n"
                 "reset, prepareToPlay and releaseResources, which the floor leaves out; \"first run\": the mode's first\n"
                 "run in this process, partly into fresh memory; \"planning\": FFTW making the run's plans from wisdom;\n"
                 "\"process\": a fresh process of the program running the mode less one listing the plug-in's parameters\n"
                 "(median of %d pairs), its goal %.1f x (floor + planning) + %.0f ms\n\n",
                 repeats, processPairs, processGoalRatio, processGoalAllowance * 1000.0);
    std::printf ("%-12s %-14s %10s %9s %9s %11s %7s %6s %9s %9s %9s %9s %9s\n", "plug-in", "mode", "samples", "run",
                 "plug-in", "transforms", "ratio", "goal", "in state", "first run", "planning", "process", "goal");
    const bool pluginChosen = std::any_of (std::begin (plugins), std::end (plugins), [&] (const Plugin& p) { return chosen (p.name, argc, argv); });
    const bool modeChosen = std::any_of (std::begin (modes), std::end (modes), [&] (const Mode& m) { return chosen (m.name, argc, argv); });
    const auto runs = [&] (const Plugin& plugin, const Mode* mode)
    {
        return (! pluginChosen || chosen (plugin.name, argc, argv)) && juce::File (plugin.path).exists()
               && (mode == nullptr || ! modeChosen || chosen (mode->name, argc, argv));
    };

    // The fresh processes first, before this process has used any memory for the modes.
    std::map<std::string, double> processCosts; // by plug-in and mode name
    for (const auto& plugin : plugins)
        for (const auto& mode : modes)
            if (plugin.processGoal && mode.processGoal && runs (plugin, &mode))
                processCosts[std::string (plugin.name) + mode.name] = processBeyondListing (processPairs, commandLine (mode, plugin.path), plugin.path);

    for (const auto& plugin : plugins)
    {
        if (pluginChosen && ! chosen (plugin.name, argc, argv))
            continue;
        if (! juce::File (plugin.path).exists())
        {
            std::printf ("%-12s not installed, left out\n", plugin.name);
            continue;
        }
        for (const auto& mode : modes)
        {
            if (modeChosen && ! chosen (mode.name, argc, argv))
                continue;
            juce::String error;
            const auto f = measure (plugin, mode, repeats, error);
            if (error.isNotEmpty())
            {
                std::printf ("%-12s %-14s error: %s\n", plugin.name, mode.name, error.toRawUTF8());
                continue;
            }
            const double floor = f.plugin + f.transforms;
            const double ratio = f.run / floor;
            std::printf ("%-12s %-14s %10ld %9.3f %9.3f %11.3f %7.2f %6.2f %9.3f %9.3f %9.4f", plugin.name, mode.name, f.samples,
                         f.run, f.plugin, f.transforms, ratio, plugin.goal, f.state, f.first, f.planning);
            const auto found = processCosts.find (std::string (plugin.name) + mode.name);
            const bool processGoal = found != processCosts.end();
            const double processLimit = processGoalRatio * (floor + f.planning) + processGoalAllowance;
            const bool processMissed = processGoal && (found->second < 0.0 || found->second > processLimit);
            if (! processGoal)
                std::printf (" %19s", "no goal");
            else if (found->second < 0.0)
                std::printf (" %19s", "did not run");
            else
                std::printf (" %9.3f %9.3f", found->second, processLimit);
            std::printf ("%s%s\n", ratio <= plugin.goal ? "" : "  MISSED", processMissed ? "  PROCESS MISSED" : "");
        }
    }
    return 0;
}
