/*
 * Turns the finished readings of an audio render into the text the bench prints, and two pitch
 * tracks into a CSV trace. Nothing is measured, printed or written here: each function builds a
 * string from its arguments and keeps no state, and the caller decides where the text goes.
 * audioReportText first asks whether one side of the render was silent and picks the matching
 * block of lines, so a missing signal is reported as a reason and not as a number. Line labels are
 * padded to twelve characters to keep the values in one column.
 */
#include "bench/VhAudioBenchReport.h"
#include "signal/VhMeasurementFloors.h"

#include "bench/VhBenchFrame.h"
#include "signal/VhLoudnessMeter.h"
#include "signal/VhNumberFormat.h"

#include <cmath>

namespace
{
juce::String f2 (double value)
{
    return formatFixed (value, 2);
}

// Input first, output second: -18.2 and -14 give "-18.20 -> -14.00".
juce::String inOut (double in, double out)
{
    return f2 (in) + " -> " + f2 (out);
}

// One CSV cell. It stays empty past the end of the track and where the frame has no finite pitch,
// since a 0.0 there would read as a real pitch.
juce::String pitchField (const VhPitchTrack& track, std::size_t frame)
{
    if (frame >= track.frames())
        return {};
    const auto cents = track.centsAt (frame);
    return std::isfinite (cents) ? formatFixed (cents, 1) : juce::String();
}

/** "not measured (silent input)" or "not measured (silent output)" when one side of the render
    stays under the loudness gate: loudness, range, peaks, tone and delay all need signal on both. */
juce::String silentSideText (const VhMaterialResult& r)
{
    // The input is tested first, so a render silent on both sides is put down to its input. A
    // loudness exactly at the gate value counts as silent.
    if (r.dryLufs <= vhNoLoudnessReading)
        return "not measured (silent input)";
    if (r.wetLufs <= vhNoLoudnessReading)
        return "not measured (silent output)";
    return {};
}

/** The readings of a render with one silent side: what the input measured when it was not the
    silent one, and the reason for everything else. */
juce::String silentRenderLines (const VhMaterialResult& r, const juce::String& silent)
{
    const bool inputHeard = r.dryLufs > vhNoLoudnessReading;
    // With a heard input of -18.2 LUFS and a silent output this gives "-18.20 LUFS in, out not
    // measured (silent output)"; with a silent input only the reason is left.
    const auto inputThen = [&] (double in, const char* unit)
    { return inputHeard ? f2 (in) + " " + unit + " in, out " + silent : silent; };
    juce::String text;
    text << "LUFS:       " << inputThen (r.dryLufs, "LUFS") << "\n";
    // The range has a condition of its own: a heard input can still lack a range reading, and then
    // that reason is given instead of the silent side.
    text << "LRA:        " << (vhIsMeasured (r.dryLra) ? inputThen (r.dryLra, "LU") : juce::String (materialLraNotMeasured)) << "\n";
    text << "true peak:  " << inputThen (r.dryTruePeakDb, "dBTP") << "\n";
    text << "PLR:        " << inputThen (r.dryPlrDb, "dB") << "\n";
    text << "crest:      " << inputThen (r.dryCrestDb, "dB") << "\n";
    text << "change:     " << silent << "\n";
    text << "tone:       " << silent << "\n";
    text << "latency:    reported " << r.reportedLatency << ", " << silent << "\n";
    return text;
}

juce::String measuredRenderLines (const VhMaterialResult& r)
{
    juce::String text;
    // The difference is output minus input, so -18.20 -> -14.00 shows 4.20 LU and a positive
    // figure means louder.
    text << "LUFS:       " << inOut (r.dryLufs, r.wetLufs) << "   (" << f2 (r.wetLufs - r.dryLufs) << " LU)\n";
    text << "LRA:        " << (r.lraMeasured() ? inOut (r.dryLra, r.wetLra) + " LU" : juce::String (materialLraNotMeasured)) << "\n";
    // The mark tests the unrounded peak and needs more than 0: exactly 0 dBTP has none, while
    // 0.001 is marked although two decimals show 0.00.
    text << "true peak:  " << inOut (r.dryTruePeakDb, r.wetTruePeakDb) << " dBTP" << (r.wetTruePeakDb > 0.0 ? "   OVER" : "")
         << "\n";
    text << "PLR:        " << inOut (r.dryPlrDb, r.wetPlrDb) << " dB   (" << f2 (r.wetPlrDb - r.dryPlrDb) << ")\n";
    text << "crest:      " << inOut (r.dryCrestDb, r.wetCrestDb) << " dB\n";
    text << "change:     " << flooredDbText (r.residualDb, vhfloor::renderChangeDb, 2) << " (loudness-matched residual)\n";
    text << "tone:       low " << f2 (r.toneLowDb) << "  mid " << f2 (r.toneMidDb) << "  high " << f2 (r.toneHighDb)
         << "  tilt " << f2 (r.toneTiltDb) << " dB\n";
    if (vhIsMeasured (r.measuredLatency))
        text << "latency:    reported " << r.reportedLatency << ", measured " << f2 (r.measuredLatency) << " smp   (aligned by "
             << (r.alignedByReport ? "report" : "correlation") << ", peak " << formatFixed (r.alignPeakRatio, 1) << "x mean)\n";
    else
        text << "latency:    reported " << r.reportedLatency << ", " << materialLatencyNotMeasurable << " (it repeats itself; aligned by report)\n";
    return text;
}
} // namespace

juce::String renderLimitText (const VhMaterialRender::Params& params, const VhMaterialResult& result)
{
    // Sources 1 and 2 are the generated noises and 0 is the file; any other source, such as the
    // resonance test, gets no limit line.
    const bool noise = params.source == 1 || params.source == 2;
    if (! noise && params.source != 0)
        return {};
    const auto longest = VhMaterialRender::longestSeconds (params.sampleRate);
    const auto asked = noise ? params.noiseSeconds : params.maxSeconds;
    // Noise is made to the length asked for, so asking for too much always shortens it. A file is
    // shortened by the limit only when it is longer than the limit: if that were 600 s and 900 s
    // were asked for, a 200 s file gets no line and a 700 s file does.
    const bool cut = noise || result.fileSeconds > longest;
    if (asked <= longest || ! cut)
        return {};
    return "limit:      a render takes at most " + generalText (longest) + " s at " + generalText (params.sampleRate)
           + " Hz, not the " + generalText (asked) + " s asked for\n";
}

juce::String audioReportText (const VhMaterialResult& r, const VhVerdict& verdict)
{
    juce::String text;
    text << "plugin:     " << r.pluginName << "\n";
    text << "your audio: " << r.sourceLabel << "  " << f2 (r.seconds) << " s @ " << formatFixed (r.sampleRate, 0)
         << " Hz, " << (r.stereo ? "stereo" : "mono") << ", transport " << formatFixed (r.bpm, 0) << " BPM\n";
    if (r.fileWasCut())
        text << "measured:   the first " << f2 (r.readSeconds) << " s of " << f2 (r.fileSeconds) << " s\n";
    if (const auto silent = silentSideText (r); silent.isNotEmpty())
        text << silentRenderLines (r, silent);
    else
        text << measuredRenderLines (r);
    text << "verdict:    " << verdict.headline;
    if (verdict.detail.isNotEmpty())
        text << "  -  " << verdict.detail;
    return text + "\n";
}

juce::String resonanceReportText (const VhResonanceScore& s)
{
    // Paired by index with plantedDb, so the order must match the score's, and plantedDb must not
    // hold more entries than this table.
    static constexpr double plantedHz[] { 350.0, 2500.0, 6300.0 };
    juce::StringArray planted;
    for (size_t i = 0; i < s.plantedDb.size(); ++i)
        planted.add (formatFrequency (plantedHz[i]) + " " + benchDbText (s.plantedDb[i]));

    const auto reaction = vhIsMeasured (s.reactsInMs) ? formatFixed (s.reactsInMs, 0) + " ms" : juce::String ("never cut it 3 dB");

    juce::String text;
    text << "resonances: " << benchDbText (s.plantedTogetherDb) << "   (" << planted.joinIntoString (", ") << ")\n";
    text << "the rest:   " << benchDbText (s.restDb) << "   (worst 1/3 octave " << benchDbText (s.restWorstBandDb) << ")\n";
    text << "precision:  " << benchDbText (s.precisionDb) << "\n";
    text << "reacts in:  " << reaction << "   (late ring settles at " << benchDbText (s.lateDb) << ")\n";
    text << "holds:      +-" << benchDbText (s.holdsDb) << "\n";
    text << "moving:     " << benchDbText (s.movingDb) << "\n";
    text << "plain noise:" << benchDbText (s.plainNoiseDb) << "   (worst 1/3 octave " << benchDbText (s.plainNoiseWorstBandDb)
         << ")\n";
    text << "lone note:  " << benchDbText (s.loneNoteDb) << "\n";
    return text;
}

// The key line comes out even when nothing could be scored, and the frame count then shows how
// little voice there was. newClicks comes from the render, not from the score, and appears only in
// the scored line.
juce::String pitchReportText (const VhKey& key, const VhPitchScore& s, int newClicks)
{
    juce::String text;
    text << "pitch key:  " << keyName (key) << (key.readFromSinger ? " (read from the singer)" : "") << "\n";
    if (! s.scored)
        return text + "pitch:      not enough clear voice to read (" + juce::String (s.points) + " frames)\n";

    text << "pitch:      off the note " << withUnit (formatFixed (s.medianCentsOff, 1), "c") << " (p95 "
         << formatFixed (s.p95CentsOff, 1) << "), on the scale " << withUnit (formatFixed (s.onScalePercent, 1), "%")
         << ", wrong note " << withUnit (f2 (s.wrongNotePercent), "%") << ", flicker "
         << withUnit (f2 (s.flickerPerSecond), "/s") << ", lands in " << withUnit (formatFixed (s.landsInMs, 1), "ms")
         << " (" << s.landings << " changes), new clicks " << newClicks << "  [" << s.points << " frames of voice]\n";
    return text;
}

// One row per frame of the singer's track, timed as index times hop: with a hop of 0.01 s, frame
// 250 is at 2.500. The plug-in's frame is taken by the same index, so both tracks need the same
// hop. A shorter plug-in track leaves its cells empty, and frames beyond the singer's last are
// dropped.
juce::String pitchTraceText (const VhPitchTrack& singer, const VhPitchTrack& plugin)
{
    juce::String text ("seconds,singer,plugin\r\n");
    for (std::size_t i = 0; i < singer.frames(); ++i)
        text << formatFixed ((double) i * singer.hop, 3) << "," << pitchField (singer, i) << "," << pitchField (plugin, i)
             << "\r\n";
    return text;
}
