// The CPU, own-audio, pitch and resonance sections of the markdown report.
#include "signal/VhHarmonicsResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPerfResult.h"
#include "signal/VhPitchScore.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <cmath>

namespace
{
// The summary line describes a 512-sample buffer; the line by buffer size follows when its lists
// agree. The caller must pass a result without an error, since the values are printed without
// another check.
void appendPerf (VhReportOut& out, const VhPerfResult& r)
{
    // A negative silenceRatio means there is no ratio to show, so it prints as text. From 0 up it
    // prints as a factor, 1.5 as "1.5x".
    out << "### CPU\n"
        << "- " << wholeText (r.nsPerSampleAt512) << " ns per sample, " << formatFixed (r.perBlockUs, 1)
        << " us fixed per buffer, " << formatFixed (r.percentOfRealtimeAt512, 2) << " % of one core at 512 samples, worst buffer "
        << formatFixed (r.slowestBlockMsAt512, 2) << " ms, silence/sine cost ratio "
        << (r.silenceRatio < 0.0 ? juce::String ("n/a on this CPU") : formatFixed (r.silenceRatio, 1) + "x") << "\n";
    // Sizes and costs are paired by index, so lists of different length would put a cost beside
    // the wrong size; the line is then left out.
    if (! r.blockSizes.empty() && r.nsPerSample.size() == r.blockSizes.size())
    {
        juce::StringArray sizes;
        // The 95th percentile list may be shorter than the other two, so its index is checked for
        // each entry: a size without one reads "512: 40" instead of "512: 40 (p95 55)".
        for (size_t i = 0; i < r.blockSizes.size(); ++i)
            sizes.add (wholeText (r.blockSizes[i]) + ": " + wholeText (r.nsPerSample[i])
                       + (i < r.p95NsPerSample.size() ? " (p95 " + wholeText (r.p95NsPerSample[i]) + ")" : juce::String()));
        out << "- ns per sample by buffer size: " << sizes.joinIntoString (", ") << "\n";
    }
    out << "\n";
}

// Each property is written as dry value, arrow, wet value, so the reader sees what the plug-in
// changed. The source label goes through reportSafeText because a line break in it would end the
// heading early.
void appendRender (VhReportOut& out, const VhMaterialResult& r)
{
    const auto pair = [] (double dry, double wet) { return formatFixed (dry, 1) + " -> " + formatFixed (wet, 1); };
    out << "### On real audio (" << reportSafeText (r.sourceLabel) << ", " << formatFixed (r.seconds, 1) << " s)\n";
    if (r.fileWasCut())
        out << "- Measured the first " << formatFixed (r.readSeconds, 1) << " s of " << formatFixed (r.fileSeconds, 1)
            << " s; the rest of the file was not rendered\n";
    // Loudness range and latency have their own measured checks, because either can be missing
    // while the rest of the result is valid. The "LU" unit belongs to the measured branch, so the
    // replacement text gets no unit. The remark about alignment by the reported latency needs a
    // measured latency as well: without one, the line already says that the latency could not be
    // measured.
    out << "- Loudness " << pair (r.dryLufs, r.wetLufs) << " LUFS, loudness range "
        << (r.lraMeasured() ? pair (r.dryLra, r.wetLra) + " LU" : juce::String (materialLraNotMeasured)) << ", true peak " << pair (r.dryTruePeakDb, r.wetTruePeakDb) << " dBTP"
        << (r.wetOver ? " (CLIPS above 0 dBTP)" : "") << ", peak-to-loudness " << pair (r.dryPlrDb, r.wetPlrDb)
        << " dB, crest " << pair (r.dryCrestDb, r.wetCrestDb) << " dB\n"
        << "- Tone change low / mid / high " << formatFixed (r.toneLowDb, 1) << " / " << formatFixed (r.toneMidDb, 1)
        << " / " << formatFixed (r.toneHighDb, 1) << " dB (tilt " << formatFixed (r.toneTiltDb, 1)
        << " dB), change vs dry (loudness-matched, " << formatFixed (r.matchGainDb, 2) << " dB applied) "
        << flooredDbText (r.residualDb, vhfloor::renderChangeDb, 1) << "\n"
        << (vhIsMeasured (r.measuredLatency) ? "- Latency measured on the program " + formatFixed (r.measuredLatency, 1) + " smp vs reported "
                                             : "- Latency " + juce::String (materialLatencyNotMeasurable) + " (it repeats itself), reported ")
        << r.reportedLatency
        << (r.alignedByReport && vhIsMeasured (r.measuredLatency) ? " (no clear delay on this program - aligned by the reported latency; consistent with modulation)" : "")
        << "\n\n";
}

// Scores the wet voice against the dry one and writes the figures, or one line with the frame
// count when there is too little voice to score. givenKey may be null.
void appendPitch (VhReportOut& out, const VhMaterialResult& r, const VhKey* givenKey)
{
    // A given key wins. Otherwise the key is read from the dry voice, not from the wet one, so
    // that the plug-in's own corrections cannot shift the key it is judged by.
    const auto key = givenKey != nullptr ? *givenKey : detectKey (r.dryPitch);
    const auto score = scorePitchCorrection (r.dryPitch, r.wetPitch, key);
    out << "### Pitch on that voice (key " << keyName (key) << (key.readFromSinger ? ", read from the singer" : "")
        << "; singer and plugin read by the same independent meter, 10 ms grid; the note meant = the singer's pitch "
           "over +-150 ms on the nearest note of the key; a note change gets 100 ms before the output is held to it)\n";
    // Without a score the medians and percentages below have no basis, so the section ends here,
    // with the same empty line that closes the full version.
    if (! score.scored)
    {
        out << "- not enough clear voice to read (" << score.points << " frames)\n\n";
        return;
    }
    // The delay is turned from samples into milliseconds with the render's own rate: 480 samples
    // at 48000 Hz give 10.0 ms. Frames lie 10 ms apart, hence the factor 0.01: 1230 frames are
    // 12.3 s of voice.
    out << "- Off the note meant: median " << withUnit (formatFixed (score.medianCentsOff, 1), "cents")
        << " (95th percentile " << formatFixed (score.p95CentsOff, 1) << ")\n"
        << "- On a note of the key (within 25 cents): " << withUnit (formatFixed (score.onScalePercent, 1), "%")
        << " of voiced frames\n"
        << "- Wrong note (over 50 cents from the note meant, and not a note the singer moved toward): "
        << withUnit (formatFixed (score.wrongNotePercent, 2), "%") << "\n"
        << "- Flicker (note changes the singer did not move toward): "
        << withUnit (formatFixed (score.flickerPerSecond, 2), "per second") << "\n"
        << "- Lands on a new note (within 15 cents for 20 ms, from the singer's change): median "
        << withUnit (wholeText (score.landsInMs), "ms") << " over " << score.landings << " changes\n"
        << "- Clicks the dry voice does not have: " << r.newClicks << "\n"
        << "- Delay (reported): " << formatFixed (r.reportedLatency * 1000.0 / r.sampleRate, 1) << " ms\n"
        << "- " << score.points << " frames of voice (" << formatFixed (score.points * 0.01, 1) << " s)\n\n";
}

void appendResonance (VhReportOut& out, const VhResonanceScore& s)
{
    // These frequencies label s.plantedDb by index, so their order and number must match the order
    // in which the score stores its three readings.
    constexpr double planted[] { 350.0, 2500.0, 6300.0 };
    juce::StringArray cuts;
    for (size_t i = 0; i < 3; ++i)
        cuts.add (formatFrequency (planted[i]) + " " + formatFixed (s.plantedDb[i], 1));
    // The reaction time is printed as a time when it is both finite and measured; in the other
    // cases the sentence ends with "never cut by 3 dB" in place of a number.
    out << "### Resonance test (pink noise with resonances planted at known frequencies; out - in, power, after 2 s "
           "to settle; negative = taken down)\n"
        << "- The planted resonances together: " << formatFixed (s.plantedTogetherDb, 1) << " dB ("
        << cuts.joinIntoString (", ") << ")\n"
        << "- Everything between them: " << formatFixed (s.restDb, 1) << " dB (worst third of an octave "
        << formatFixed (s.restWorstBandDb, 1) << ")\n"
        << "- Precision (how much deeper the resonances went than the rest): " << formatFixed (s.precisionDb, 1) << " dB\n"
        << "- A resonance appearing mid-file (1.25 kHz) is within 3 dB of its final cut (" << formatFixed (s.lateDb, 1)
        << " dB) after "
        << (std::isfinite (s.reactsInMs) && vhIsMeasured (s.reactsInMs) ? wholeText (s.reactsInMs) + " ms"
                                                                          : juce::String ("- never cut by 3 dB"))
        << "\n"
        << "- The cut on a steady resonance moves by +-" << formatFixed (s.holdsDb, 1) << " dB (100 ms frames)\n"
        << "- A resonance gliding 800 Hz -> 3.2 kHz: " << formatFixed (s.movingDb, 1) << " dB\n"
        << "- Plain noise, nothing planted: " << formatFixed (s.plainNoiseDb, 1) << " dB (worst third of an octave "
        << formatFixed (s.plainNoiseWorstBandDb, 1) << ")\n"
        << "- A lone 440 Hz note over quiet noise (a synth note, not a resonance): " << formatFixed (s.loneNoteDb, 1) << " dB\n"
        << "- The amount control of every suppressor means something else: compare precision, or plugins set to lose "
           "the same on the rest.\n\n";
}
} // namespace

// Writes at most one CPU section for the slot. The CPU test's result is preferred, and the early
// return keeps the rougher figure from adding a second heading.
void appendCpuSection (VhReportOut& out, const VhReportInput& input, int slot)
{
    if (const auto* perf = findResultForSlot (input.perf, slot); perf != nullptr && resultOk (*perf))
    {
        appendPerf (out, *perf);
        return;
    }
    // The fallback is the cost noted during the distortion test. A value of 0 or below counts as
    // no reading, and then the slot gets no CPU section at all.
    if (const auto* h = findResultForSlot (input.harmonics, slot); h != nullptr && resultOk (*h) && h->cpuNsPerSample > 0.0)
        out << "### CPU\n- about " << wholeText (h->cpuNsPerSample) << " ns per sample (during the distortion test)\n\n";
}

// Without a valid render for the slot nothing is written, as the pitch and resonance parts are
// read from that same record. Each of the two follows only when its flag says that it was filled
// in. input.key is handed on as it is; null makes appendPitch read the key from the dry voice.
void appendMaterialSections (VhReportOut& out, const VhReportInput& input, int slot)
{
    const auto* r = findResultForSlot (input.renders, slot);
    if (r == nullptr || ! resultOk (*r))
        return;
    appendRender (out, *r);
    if (r->pitchRead)
        appendPitch (out, *r, input.key);
    if (r->resonanceScored)
        appendResonance (out, r->resonance);
}
