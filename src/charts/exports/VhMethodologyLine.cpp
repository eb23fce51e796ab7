/*
 * Puts together the one-line account of how a tab's numbers were measured. methodologyLine writes
 * the rate and channel, adds a precision note on the distortion tab, then hands over to one
 * description function per tab and ends with the count of stored curves. Where a fact from a
 * result is present it goes before the matching setting, because the settings may have changed
 * since the measurement. Each part brings its own leading " - ", so an empty part leaves no stray
 * separator.
 */
#include "charts/exports/VhMethodologyLine.h"

#include "charts/VhMaterialViewNames.h"
#include "signal/VhNumberFormat.h"

#include <cmath>

namespace
{
juce::String whole (double value)
{
    // The cast drops the fraction towards zero, and the integer form prints no decimal point.
    return juce::String (static_cast<long long> (value));
}

juce::String roundedWhole (double value)
{
    return whole (std::round (value)); // halves away from zero
}

// Names the channel from the results first and from the setting only when they give no usable
// name.
juce::String channelText (const VhMethodologyInput& input)
{
    const auto& names = input.facts.channels;
    if (! names.isEmpty())
    {
        // One name that differs from the first is enough: "left" and "right" give "stereo (L+R)",
        // while "mid" twice falls through and gives "mid".
        for (const auto& name : names)
            if (name != names[0])
                return "stereo (L+R)";
        if (names[0].isNotEmpty())
            return names[0];
    }
    switch (input.settings.channel)
    {
        case 1: return "right";
        case 2: return "mid";
        case 3: return "side";
        case 4: return "stereo";
        // Also catches numbers outside 0 to 4.
        default: return "left";
    }
}

// Speaks up only when the precision is notable: 64-bit results get a note whatever was requested,
// but 32-bit results get one only if 64-bit was asked for and not reached. A live single tone gets
// none, and neither do results without a known precision.
juce::String precisionNote (const VhMethodologyInput& input)
{
    if (input.settings.distortionKind == VhDistortionKind::singleTone && input.liveShown)
        return {};
    if (input.facts.largestBits == 64)
        return " - 64-bit";
    if (input.facts.largestBits == 32 && input.settings.request64Bit)
        return " - 32-bit (plugin has no 64-bit path)";
    return {};
}

// The order of the tests decides: the decay view wins over a parameter sweep, and that wins over
// the live signal. The plain log sweep is what remains.
juce::String frequencyDescription (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    const auto level = formatDbfs (s.curveLevelDb);
    if (s.curveView == VhFrequencyView::decay)
        return " - ESS 4 s + " + whole (s.decayTailSeconds) + " s tail @ " + level
               + " - ungated IR - Schroeder decay, noise-compensated, truncated at the noise"
               + " - T30 = -5..-35 dB, T20 = -5..-25 dB, EDT = 0..-10 dB (x60 dB)";
    if (input.facts.sweptParameter.isNotEmpty())
        return " - log sweep @ " + level + " - param sweep '" + input.facts.sweptParameter + "' (5 steps)";
    if (input.liveShown)
        return " - multisine, peaks @ " + level + " - LIVE";
    // A multi-level run has no single level to name, so the fixed range takes its place.
    return " - log sweep " + (s.curveMultiLevel ? juce::String ("-24..0 dBFS") : level) + " - "
           + formatFixed (s.sweepSeconds, 1) + " s";
}

// Each kind of distortion test has its own wording. Sizes and counts come from the first matching
// result, and a setting or fixed number stands in until there is one.
juce::String distortionDescription (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    const auto& f = input.facts;
    const auto level = formatDbfs (s.toneLevelDb);
    const auto tone = toneFrequencyText (s.toneHz);
    switch (s.distortionKind)
    {
        case VhDistortionKind::singleTone:
        {
            // The FFT size is the measured one if known, so changing the setting afterwards
            // doesn't relabel the shown result.
            juce::String text = " - sine " + tone + " @ " + level + " - N " + juce::String (f.toneFftSize.value_or (s.toneFftSize));
            if (s.spectrumView == VhToneSpectrumView::spursOnly)
                text << " - spurs-only view (tone + harmonics masked)";
            else if (s.spectrumView == VhToneSpectrumView::mirrorAB)
                text << " - mirror view (A up / B down)";
            if (input.liveShown)
                text << " - LIVE";
            return text;
        }
        case VhDistortionKind::thdAgainstFrequency:
        case VhDistortionKind::thdAgainstLevel:
        {
            // Without a sweep result the line reads "31 pts - N 16384".
            const auto points = juce::String (f.sweepPoints.value_or (31));
            const auto fft = juce::String (f.sweepFftSize.value_or (16384));
            // The swept quantity appears as a range and the one held still after "@": the level
            // here, the tone in the other sweep.
            if (s.distortionKind == VhDistortionKind::thdAgainstFrequency)
                return " - THD sweep 20 Hz..20 kHz @ " + level + " - " + points + " pts - N " + fft;
            return " - THD sweep -60..0 dBFS @ " + tone + " - " + points + " pts - N " + fft;
        }
        case VhDistortionKind::exponentialSweep:
        {
            const auto harmonics = juce::String (f.essHarmonics.value_or (7));
            juce::String text = " - synchronized ESS ";
            // The length is left out when unknown or not positive; the text still joins up because
            // each piece ends in a blank.
            if (f.essSeconds.has_value() && *f.essSeconds > 0.0)
                text << formatFixed (*f.essSeconds, 1) << " s ";
            text << "5 Hz..Nyquist @ " << level << " - H1..H" << harmonics << " separated, window "
                 << juce::String (f.essWindow.value_or (4096)) << " - THD = H2..H" << harmonics;
            if (s.essKernelView)
            {
                text << " - Hammerstein kernels (static nonlinearity + filter model)";
                if (s.essScaleAtLevel)
                    text << ", scaled to the test level";
            }
            return text;
        }
        case VhDistortionKind::imdSmpte:
        case VhDistortionKind::imdCcif:
        case VhDistortionKind::map2d:
        default:
            // The two-dimensional sweep has no description of its own and reads as the IMD row.
            return (s.distortionKind == VhDistortionKind::imdCcif ? juce::String (" - IMD CCIF 19 + 20 kHz (1:1)")
                                                                  : juce::String (" - IMD SMPTE 60 Hz + 7 kHz (4:1)"))
                   + " @ " + level + " peak - N " + juce::String (f.imdFftSize.value_or (65536));
    }
}

// Live mode describes the ramp and ignores the burst facts. Otherwise the burst levels come from
// the result, or from the settings before there is one, and are rounded: -30.5 reads "-31".
juce::String compressionDescription (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    const auto& f = input.facts;
    if (input.liveShown)
        return " - 1 kHz ramp " + whole (s.rampStartDb) + " -> " + whole (s.rampEndDb) + " dBFS - LIVE";
    juce::String text = " - 1 kHz steps " + formatFixed (s.settleSeconds, 1) + " s/step - burst "
                        + roundedWhole (f.burstStartDb.value_or (s.burstStartDb)) + " -> "
                        + roundedWhole (f.burstEndDb.value_or (s.burstEndDb)) + " dBFS";
    if (s.autoBurst)
        text << " (auto)";
    // The burst start is present only with a compressor result, so without one the sidechain flag
    // says nothing.
    if (f.burstStartDb.has_value() && f.viaSidechain)
        text << " - ext sidechain";
    return text;
}

juce::String waveformDescription (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    static const juce::StringArray signals { "sine", "square", "saw", "triangle" };
    // The waveshaper view is described with a sine whatever shape is set. The clamp keeps the
    // index inside the four names even if the enum holds another value.
    const auto signal = s.waveshaperView ? juce::String ("sine") : signals[std::clamp (static_cast<int> (s.waveSignal), 0, 3)];
    return " - " + signal + " " + toneFrequencyText (s.toneHz) + " @ " + formatDbfs (s.toneLevelDb)
           + (s.waveshaperView ? " - waveshaper (in vs out)" : " - oscilloscope") + " - LIVE";
}

juce::String yourAudioDescription (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    const auto& f = input.facts;
    const auto rendered = f.renderedName.has_value();
    // Before a render exists, the name comes from the chosen path. The unchecked factory is used
    // because the File constructor asserts on a path that isn't absolute.
    juce::String text = " - offline render of "
                        + (rendered ? *f.renderedName : juce::File::createFileWithoutCheckingPath (s.materialFile).getFileName());
    if (rendered && f.renderedSeconds > 0.0)
        text << " (" << formatFixed (f.renderedSeconds, 1) << " s)";
    // The tempo belongs to the render when there is one, so a later change of the setting doesn't
    // alter it.
    text << " - transport " << roundedWhole (rendered ? f.renderedBpm : s.materialBpm) << " BPM 4/4 - true stereo";
    if (s.materialView == VhAudioView::whatItAdded)
        text << " - residual view (loudness-matched)";
    else if (s.materialView == VhAudioView::toneChange)
        text << " - program tone change";
    else
        text << " - " << viewModeName (s.materialView);
    return text;
}

juce::String description (const VhMethodologyInput& input)
{
    const auto& s = input.settings;
    switch (input.tab)
    {
        case VhTab::frequency: return frequencyDescription (input);
        case VhTab::distortion: return distortionDescription (input);
        case VhTab::compression: return compressionDescription (input);
        case VhTab::waveform: return waveformDescription (input);
        case VhTab::ab:
            // Without an A-vs-B result there is no signal to name, so the line stops after the
            // channel.
            if (! input.facts.nullSource.has_value())
                return {};
            return " - " + *input.facts.nullSource + (input.liveShown ? " - LIVE" : "");
        case VhTab::cpu:
            return " - sine 1 kHz @ " + formatDbfs (s.cpuLevelDb)
                   + " - blocks 32..1024 - 5%-trimmed mean block wall time, incl host dispatch";
        case VhTab::honesty: return " - bypass null / latency / DC / self-noise - deterministic noise + sine";
        case VhTab::stress:
            return " - buffers 512 / 64 / uneven - rates vs " + formatRateKHz (s.sampleRate)
                   + " - knob jumps + extremes - state reload";
        case VhTab::software:
            return " - in a separate process - new session / two instances / autosave / transport / buffers to 8192";
        case VhTab::yourAudio: return yourAudioDescription (input);
        default: return {};
    }
}
} // namespace

juce::String formatRateKHz (double rate)
{
    const auto khz = rate / 1000.0;
    // 44100 Hz is 44.1, which lies 0.1 from 44 and keeps its decimal; 96005 Hz is 96.005, within
    // 0.01 of 96, and reads "96 kHz".
    const auto nearest = std::round (khz);
    return (std::abs (khz - nearest) <= 0.01 ? whole (nearest) : formatFixed (khz, 1)) + " kHz";
}

juce::String formatDbfs (double level)
{
    // Truncating moves negative levels up: -18.7 gives "-18 dBFS" and -0.5 gives "0 dBFS".
    return whole (std::trunc (level)) + " dBFS";
}

juce::String toneFrequencyText (double hz)
{
    // Truncated rather than rounded, so 999.9 reads "999 Hz" and never "1000 Hz".
    if (hz < 1000.0)
        return whole (std::trunc (hz)) + " Hz";
    return formatFixed (hz / 1000.0, 0) + " kHz";
}

// With the default input this gives "48 kHz - left ch - log sweep -18 dBFS - 5.0 s".
juce::String methodologyLine (const VhMethodologyInput& input)
{
    auto line = formatRateKHz (input.settings.sampleRate) + " - " + channelText (input) + " ch";
    if (input.tab == VhTab::distortion)
        line << precisionNote (input);
    line << description (input);
    if (input.shownStoredCurves > 0)
        line << " - vs " << input.shownStoredCurves << (input.shownStoredCurves == 1 ? " stored curve" : " stored curves");
    return line;
}
