/*
 * Plays a two-tone stimulus through a slot and turns the settled output into intermodulation
 * figures. The tone pair chosen up front fixes the stimulus, the reported frequencies and the bins
 * read at the end, so all three agree. Each failing step returns the partly filled result early.
 */
#include "analyzers/VhHarmonicMaths.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "analyzers/VhImdProducts.h"
#include "signal/VhChannelMode.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhSlotRender.h"

#include <cmath>

VhImdResult VhHarmonicsAnalyzer::runImd (VhPluginSlot& slot, const ImdParams& params,
                                         std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    VhImdResult result;
    result.standard = params.ccif ? "CCIF" : "SMPTE";
    result.fftSize = params.fftSize;
    result.levelDb = params.levelDb;
    result.channel = channelModeName (params.channelMode);

    const int n = params.fftSize;
    const double rate = params.sampleRate;
    result.binHz = rate / n;

    VhSlotRender render (slot, params.doublePrecision, rate, params.blockSize);
    fillResultHead (result, render, params.sampleRate);
    if (render.processor() == nullptr)
    {
        result.error = VhSlotRender::noPluginText;
        return result;
    }
    result.precisionBits = render.precisionBits();

    const auto tones = imdTones (params.ccif, n, rate, std::pow (10.0, params.levelDb / 20.0));
    // Reported from the bin, not the nominal value: at 48 kHz and 65536 points, 60 Hz becomes bin
    // 82, or 60.06 Hz. Set before the products are read, because the missing-tone error quotes it.
    result.firstToneHz = tones.k1 * rate / n;
    result.secondToneHz = tones.k2 * rate / n;
    // Only k2 is capped at n/2 - 1. At 32 kHz and 65536 points k1 is 38912 and k2 32767, so the
    // order flips.
    if (tones.k1 >= tones.k2)
    {
        // Below 40 kHz the CCIF pair does not fit under half the sample rate.
        result.error = "the " + result.standard + " test tones do not fit below half the sample rate ("
                       + formatFixed (rate / 2.0, 0) + " Hz)";
        return result;
    }

    const auto twoTones = twoTonePeriod (tones, n);

    std::vector<double> output;
    // One second plus the latency passes before the n kept samples.
    const int skip = (int) rate + render.reportedLatency();
    if (! render.renderTimed (params.blockSize, params.channelMode, skip, n, twoTones, output, result.error,
                              progress, 0.0f, 1.0f, cancel))
        return result;

    result.latencySamples = vhReportedLatency (*render.processor());
    // The spectrum is read once, in storage the thread keeps.
    thread_local std::vector<double> spectrum;
    toneSpectrum (output, 0, n, spectrum);
    readImdProducts (spectrum, tones, params.ccif, n, result);
    return result;
}
