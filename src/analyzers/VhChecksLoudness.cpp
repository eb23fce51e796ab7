// Driven music passes, the reduced-level pass, the reported drive and the auto-gain pass.

#include "analyzers/VhChecksMaths.h"
#include "analyzers/VhChecksMusic.h"
#include "analyzers/VhChecksSignals.h"
#include "core/VhPluginSlot.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The music, and the windows every music pass is judged over. */
struct MusicWindows
{
    std::vector<double> music;
    // In samples, like the positions below. Those count from the start of the music, so the output
    // is read at position + latency.
    int64_t latency = 0;     // shift of the output windows
    int64_t loudnessStart = 0;
    int64_t peakStart = 0;
    int64_t end = 0;
};

// Loudness is judged from 1.0 s and peaks from 0.5 s, both up to 5.9 s of the six seconds of
// music. The measured latency must already be in the result.
MusicWindows musicWindows (const VhChecksRun& run)
{
    MusicWindows w;
    const int64_t length = run.samples (6.0);
    w.music = makeMusicSignal (run.params.sampleRate, length);
    // A measured delay of 96.4 samples shifts the windows by 96; a negative one counts as 0, and
    // one above a second is cut to a second.
    w.latency = std::clamp<int64_t> (std::llround (run.result.measuredLatency), 0, run.samples (1.0));
    w.loudnessStart = run.samples (1.0);
    w.peakStart = run.samples (0.5);
    w.end = length - run.samples (0.1);
    return w;
}

std::vector<double> scaled (const std::vector<double>& x, double gain)
{
    std::vector<double> y (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = x[i] * gain;
    return y;
}

double gainOf (double db)
{
    return std::pow (10.0, db / 20.0);
}

// Each pass starts from a reset processor and reset play heads, so that it does not carry over the
// state the previous gain left behind and passes can be compared.
bool renderMusicPass (VhChecksRun& run, const MusicWindows& w, std::vector<double>& output, float from, float to,
                      double gain)
{
    run.processor.reset();
    run.access.resetPlayHeads();
    output.clear();
    // The windows end at w.end + w.latency, so the render has to run past the music by the
    // latency; the source gives zeros there.
    const int64_t count = (int64_t) w.music.size() + w.latency + run.samples (0.2);
    output.reserve ((size_t) count);

    const auto& music = w.music;
    return run.renderThroughSlot (
        count, [&] (int64_t n) { return n < (int64_t) music.size() ? (float) (music[(size_t) n] * gain) : 0.0f; },
        [&] (int64_t, float y) { output.push_back (y); }, from, to);
}

double outputLoudness (const VhChecksRun& run, const MusicWindows& w, const std::vector<double>& output)
{
    return kWeightedLoudness (output, run.params.sampleRate, w.loudnessStart + w.latency, w.end + w.latency);
}

double outputTruePeak (const MusicWindows& w, const std::vector<double>& output)
{
    return truePeakDb (output, w.latency + w.peakStart, w.end + w.latency);
}
} // namespace

// Decibels above the ceiling, or above 0 dB when none was found. With a sample peak of -0.5, a
// true peak of -0.1 and a ceiling of -0.3, true-peak mode gives 0.2 and otherwise the result is
// -0.2.
double overCeilingMeasure (const VhMusicPassReading& reading, const VhChecksResult& result)
{
    const double peak = result.truePeakMode ? std::max (reading.outputPeakDb, reading.outputTruePeakDb)
                                            : reading.outputPeakDb;
    return peak - (result.ceilingFound ? result.ceilingDb : 0.0);
}

// Keeps the pass whose loudness strays furthest from its input, in either direction; a tie keeps
// the earlier one. The braces fill the struct by position, so their order must follow its fields.
void considerAutoGainPass (VhAutoGainReading& reading, double lufsOn, double lufsIn, double drive, double truePeakOn)
{
    const double difference = std::abs (lufsOn - lufsIn);
    if (difference > reading.absDifference)
        reading = { difference, lufsOn, lufsIn, drive, truePeakOn };
}

// A negative absDifference stands for no pass. The held reading wins if there is one and the free
// passes stay within 1 dB: held 3.0 with free 0.4 gives held, with free 2.5 it gives free. The
// result refers to one of the arguments, which must outlive it.
const VhAutoGainReading& chooseAutoGainReading (const VhAutoGainReading& held, const VhAutoGainReading& free)
{
    return held.absDifference >= 0.0 && free.absDifference <= 1.0 ? held : free;
}

// Plays the music once per drive and once more at the reduced level. Input and output are judged
// over the same stretch of music, with the output windows moved by the latency; the readings are
// appended in drive order.
bool measureDrivenPasses (VhChecksRun& run, std::vector<VhMusicPassReading>& readings)
{
    const auto w = musicWindows (run);
    const double rate = run.params.sampleRate;
    const auto drives = run.params.driveDb.empty() ? std::vector<double> { 0.0 } : run.params.driveDb;
    const auto n = (float) drives.size();
    std::vector<double> output;

    for (size_t i = 0; i < drives.size(); ++i)
    {
        const double g = gainOf (drives[i]);
        if (! renderMusicPass (run, w, output, 0.70f + 0.02f * (float) i / n, 0.70f + 0.02f * (float) (i + 1) / n, g))
            return run.abort();

        const auto in = scaled (w.music, g);
        VhMusicPassReading r;
        r.drive = drives[i];
        r.lufsIn = kWeightedLoudness (in, rate, w.loudnessStart, w.end);
        r.lufsOut = outputLoudness (run, w, output);
        r.inputTruePeakDb = truePeakDb (in, w.peakStart, w.end);
        r.outputPeakDb = samplePeakDb (output, w.latency + w.peakStart, w.end + w.latency);
        r.outputTruePeakDb = outputTruePeak (w, output);
        readings.push_back (r);
    }

    auto& result = run.result;
    result.drivenTested = true;
    result.reducedLevelDb = run.params.reducedLevelDb;
    const double g = gainOf (run.params.reducedLevelDb);
    if (! renderMusicPass (run, w, output, 0.72f, 0.725f, g))
        return run.abort();

    result.reducedInLufs = kWeightedLoudness (scaled (w.music, g), rate, w.loudnessStart, w.end);
    result.reducedOutLufs = outputLoudness (run, w, output);
    return true;
}

void reportDrive (const std::vector<VhMusicPassReading>& readings, VhChecksResult& result)
{
    if (readings.empty())
        return;

    // Starting from the first pass and replacing it only on a strictly larger excess makes the
    // earliest pass win a tie.
    const auto* best = &readings.front();
    for (const auto& r : readings)
        if (overCeilingMeasure (r, result) > overCeilingMeasure (*best, result))
            best = &r;

    // All these figures are taken from the one chosen pass, so input and output levels belong
    // together.
    result.drivenLevelDb = best->drive;
    result.programInLufs = best->lufsIn;
    result.programOutLufs = best->lufsOut;
    result.inputTruePeakDb = best->inputTruePeakDb;
    result.outputPeakDb = best->outputPeakDb;
    result.outputTruePeakDb = best->outputTruePeakDb;
}

// Plays every drive again with the control on and compares the output with the input loudness
// already stored in the readings. They must therefore come from measureDrivenPasses in the same
// run, where the music is the same.
bool measureAutoGain (VhChecksRun& run, juce::AudioProcessorParameter& control,
                      const std::vector<VhMusicPassReading>& readings)
{
    auto& result = run.result;
    const auto w = musicWindows (run);
    const float previous = control.getValue();
    const auto n = (float) readings.size();
    VhAutoGainReading held, free;
    std::vector<double> output;

    bool completed = run.switchAndSettle (control, 1.0f, 0.72f, 0.73f);
    for (size_t i = 0; completed && i < readings.size(); ++i)
    {
        const auto& reading = readings[i];
        if (! renderMusicPass (run, w, output, 0.73f + 0.02f * (float) i / n, 0.73f + 0.02f * (float) (i + 1) / n,
                               gainOf (reading.drive)))
        {
            completed = false;
            break;
        }

        const double lufsOn = outputLoudness (run, w, output);
        const double truePeakOn = outputTruePeak (w, output);
        const double difference = lufsOn - reading.lufsIn;
        // Held means that the ceiling, not the auto gain, may explain the lower loudness. With a
        // ceiling of -1.0, input at -8 LUFS, output at -11 LUFS and a true peak of -1.2, the
        // difference of -3 is below -1 and the peak is above -1.5, so the pass counts as held.
        const bool isHeld = result.ceilingFound && result.truePeakMode && difference < -1.0
                         && truePeakOn > result.ceilingDb - 0.5;
        considerAutoGainPass (isHeld ? held : free, lufsOn, reading.lufsIn, reading.drive, truePeakOn);
    }

    const auto& chosen = chooseAutoGainReading (held, free);
    result.autoGainOutLufs = chosen.lufsOn;
    result.autoGainInLufs = chosen.lufsIn;
    result.autoGainTruePeakDb = chosen.truePeakOn;
    result.autoGainLevelDb = chosen.drive;

    // The control goes back whatever happened; a cancel during this settle shows at the next render.
    run.switchAndSettle (control, previous, 0.75f, 0.75f);
    // The auto-gain figures above are written even after an incomplete series; autoGainFound is
    // set only past this point and marks them as complete.
    if (! completed)
        return run.abort();

    result.autoGainFound = true;
    return true;
}
