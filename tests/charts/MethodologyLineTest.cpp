/*
 * Checks the one-line description of how a measurement was made. An input combines the tab, the
 * user's settings and the facts of a finished measurement, and methodologyLine joins the parts
 * that apply with " - ". Where facts exist they take precedence over settings, and without them
 * the line is built from settings and defaults. Expected lines are compared as whole strings,
 * apart from one, so wording, order and rounding are all fixed here.
 */
#include "charts/exports/VhMethodologyLine.h"

#include <gtest/gtest.h>

namespace
{
// Leaves everything but the tab at its default, so the expected lines also fix those defaults: 48
// kHz, the left channel and a 1 kHz sine at -6 dBFS.
VhMethodologyInput onTab (VhTab tab)
{
    VhMethodologyInput input;
    input.tab = tab;
    return input;
}
} // namespace

TEST (MethodologyLine, TheThreeWorkedExamples)
{
    auto tone = onTab (VhTab::distortion);
    tone.settings.toneHz = 1000.0;
    tone.settings.toneLevelDb = -6.0;
    tone.facts.channels = { "left" };
    tone.facts.largestBits = 64;
    // The fact is the size that was really used, and it is what follows "N" in the line.
    tone.facts.toneFftSize = 65536;
    EXPECT_EQ (methodologyLine (tone), "48 kHz - left ch - 64-bit - sine 1 kHz @ -6 dBFS - N 65536");

    auto honesty = onTab (VhTab::honesty);
    honesty.settings.sampleRate = 44100.0;
    // Two measured channels read as stereo, although the channel setting is left at its default.
    honesty.facts.channels = { "left", "right" };
    EXPECT_EQ (methodologyLine (honesty),
               "44.1 kHz - stereo (L+R) ch - bypass null / latency / DC / self-noise - deterministic noise + sine");

    auto cpu = onTab (VhTab::cpu);
    // No channel facts here, so the setting names the channel: 1 is right, and 2 is mid in the
    // table below.
    cpu.settings.channel = 1;
    // One curve must give the singular "curve"; a case below with two expects "curves".
    cpu.shownStoredCurves = 1;
    // Only the two ends are compared; the middle of the CPU line is left open.
    const auto line = methodologyLine (cpu);
    EXPECT_TRUE (line.startsWith ("48 kHz - right ch")) << line;
    EXPECT_TRUE (line.endsWith (" - vs 1 stored curve")) << line;
}

TEST (MethodologyLine, TabsWithoutResultsReadTheirSettingsAndDefaults)
{
    struct Case
    {
        VhTab tab;
        // Applied to a fresh input for its case, so a case lists only what differs from the
        // defaults.
        std::function<void (VhMethodologyInput&)> set;
        const char* expected;
    };
    // Rounding differs by field. Tone levels, the ramp start and the decay tail drop their
    // fraction: -59.9 gives -59 and 3.7 s gives 3 s. Burst levels and tempo round to the nearest:
    // -29.5 gives -30 and 92.5 gives 93. A 32-bit result is mentioned only if 64 bits were
    // requested. An unknown scope shape reads as triangle, the waveshaper view names a sine
    // whatever shape is set, and an empty channel name falls back to the channel setting.
    const std::vector<Case> cases {
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::thdAgainstFrequency; },
          "48 kHz - left ch - THD sweep 20 Hz..20 kHz @ -6 dBFS - 31 pts - N 16384" },
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::thdAgainstLevel; i.settings.toneHz = 1500.0; i.settings.channel = 2; },
          "48 kHz - mid ch - THD sweep -60..0 dBFS @ 1.5 kHz - 31 pts - N 16384" },
        { VhTab::distortion, [] (auto& i) { i.settings.toneHz = 997.0; i.settings.toneLevelDb = -6.5; i.settings.toneFftSize = 32768;
                            // The level of -6.5 prints as -6 because the fraction is dropped, and
                            // the view adds its remark at the end.
                            i.settings.spectrumView = VhToneSpectrumView::spursOnly; },
          "48 kHz - left ch - sine 997 Hz @ -6 dBFS - N 32768 - spurs-only view (tone + harmonics masked)" },
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::imdCcif; i.facts.largestBits = 32; i.settings.request64Bit = true; },
          "48 kHz - left ch - 32-bit (plugin has no 64-bit path) - IMD CCIF 19 + 20 kHz (1:1) @ -6 dBFS peak - N 65536" },
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::imdSmpte; i.facts.largestBits = 32; },
          "48 kHz - left ch - IMD SMPTE 60 Hz + 7 kHz (4:1) @ -6 dBFS peak - N 65536" },
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::exponentialSweep; i.settings.essKernelView = true; i.settings.essScaleAtLevel = true; },
          "48 kHz - left ch - synchronized ESS 5 Hz..Nyquist @ -6 dBFS - H1..H7 separated, window 4096 - THD = H2..H7"
          " - Hammerstein kernels (static nonlinearity + filter model), scaled to the test level" },
        { VhTab::distortion, [] (auto& i) { i.settings.distortionKind = VhDistortionKind::exponentialSweep; i.facts.essSeconds = 6.0; i.facts.essHarmonics = 5; i.facts.essWindow = 2048;
                            // The facts replace the default seven harmonics and window of 4096,
                            // and only they bring in the sweep length. Scaling at the test level
                            // is set but goes unmentioned, because that text belongs to the kernel
                            // view, which is off.
                            i.settings.essScaleAtLevel = true; },
          "48 kHz - left ch - synchronized ESS 6.0 s 5 Hz..Nyquist @ -6 dBFS - H1..H5 separated, window 2048 - THD = H2..H5" },
        { VhTab::distortion, [] (auto& i) { i.liveShown = true; i.facts.largestBits = 64; },
          "48 kHz - left ch - sine 1 kHz @ -6 dBFS - N 65536 - LIVE" },
        { VhTab::frequency, [] (auto& i) { i.settings.curveLevelDb = -18.0; i.settings.sweepSeconds = 5.0; },
          "48 kHz - left ch - log sweep -18 dBFS - 5.0 s" },
        { VhTab::frequency, [] (auto& i) { i.settings.curveMultiLevel = true; i.shownStoredCurves = 2; },
          "48 kHz - left ch - log sweep -24..0 dBFS - 5.0 s - vs 2 stored curves" },
        { VhTab::frequency, [] (auto& i) { i.facts.sweptParameter = "Drive"; i.liveShown = true; },
          "48 kHz - left ch - log sweep @ -18 dBFS - param sweep 'Drive' (5 steps)" },
        { VhTab::frequency, [] (auto& i) { i.liveShown = true; }, "48 kHz - left ch - multisine, peaks @ -18 dBFS - LIVE" },
        { VhTab::frequency, [] (auto& i) { i.settings.curveView = VhFrequencyView::decay; i.settings.decayTailSeconds = 3.7; },
          "48 kHz - left ch - ESS 4 s + 3 s tail @ -18 dBFS - ungated IR - Schroeder decay, noise-compensated, truncated at the noise"
          " - T30 = -5..-35 dB, T20 = -5..-25 dB, EDT = 0..-10 dB (x60 dB)" },
        { VhTab::compression, [] (auto& i) { i.settings.autoBurst = true; i.facts.burstStartDb = -29.5; i.facts.burstEndDb = -6.4; i.facts.viaSidechain = true; },
          "48 kHz - left ch - 1 kHz steps 1.0 s/step - burst -30 -> -6 dBFS (auto) - ext sidechain" },
        { VhTab::compression, [] (auto& i) { i.liveShown = true; i.settings.rampStartDb = -59.9; },
          "48 kHz - left ch - 1 kHz ramp -59 -> 0 dBFS - LIVE" },
        { VhTab::waveform, [] (auto& i) { i.settings.waveSignal = static_cast<VhScopeShape> (7); }, "48 kHz - left ch - triangle 1 kHz @ -6 dBFS - oscilloscope - LIVE" },
        { VhTab::waveform, [] (auto& i) { i.settings.waveSignal = VhScopeShape::square; i.settings.waveshaperView = true; },
          "48 kHz - left ch - sine 1 kHz @ -6 dBFS - waveshaper (in vs out) - LIVE" },
        { VhTab::ab, [] (auto&) {}, "48 kHz - left ch" },
        { VhTab::ab, [] (auto& i) { i.facts.nullSource = "pink noise"; i.liveShown = true; },
          "48 kHz - left ch - pink noise - LIVE" },
        { VhTab::stress, [] (auto& i) { i.settings.sampleRate = 96000.0; },
          "96 kHz - left ch - buffers 512 / 64 / uneven - rates vs 96 kHz - knob jumps + extremes - state reload" },
        { VhTab::software, [] (auto&) {},
          "48 kHz - left ch - in a separate process - new session / two instances / autosave / transport / buffers to 8192" },
        { VhTab::yourAudio, [] (auto& i) { i.settings.materialFile = "/music/take 1.wav"; i.settings.materialBpm = 92.5; i.settings.materialView = VhAudioView::whatItAdded; },
          "48 kHz - left ch - offline render of take 1.wav - transport 93 BPM 4/4 - true stereo - residual view (loudness-matched)" },
        { VhTab::yourAudio, [] (auto& i) { i.facts.renderedName = "song.flac"; i.facts.renderedSeconds = 12.34; i.facts.renderedBpm = 120.0;
                            // The rendered name, length and tempo come from the facts. The length
                            // appears only with them, to one decimal: 12.34 gives "12.3 s".
                            i.settings.materialView = VhAudioView::pitch; },
          "48 kHz - left ch - offline render of song.flac (12.3 s) - transport 120 BPM 4/4 - true stereo - pitch" },
        { VhTab::yourAudio, [] (auto& i) { i.settings.materialView = VhAudioView::toneChange; i.facts.channels = { "" }; },
          "48 kHz - left ch - offline render of  - transport 120 BPM 4/4 - true stereo - program tone change" },
    };
    for (const auto& c : cases)
    {
        // A new input for each case, so that nothing set by an earlier one carries over.
        auto input = onTab (c.tab);
        c.set (input);
        EXPECT_EQ (methodologyLine (input), c.expected);
    }
}

TEST (MethodologyLine, NumberTexts)
{
    EXPECT_EQ (formatRateKHz (44100.0), "44.1 kHz");
    EXPECT_EQ (formatRateKHz (48000.0), "48 kHz");
    // 47.995 kHz rounds to 48.0 at one decimal, and a zero decimal is not printed.
    EXPECT_EQ (formatRateKHz (47995.0), "48 kHz");
    EXPECT_EQ (formatRateKHz (88200.0), "88.2 kHz");
    EXPECT_EQ (formatDbfs (-6.9), "-6 dBFS");
    // Dropping the fraction of -0.4 must give "0", without a minus sign.
    EXPECT_EQ (formatDbfs (-0.4), "0 dBFS");
    // The unit is chosen before rounding: 999.9 stays in Hz and loses its fraction, while 1000 and
    // above switch to kHz.
    EXPECT_EQ (toneFrequencyText (999.9), "999 Hz");
    EXPECT_EQ (toneFrequencyText (12500.0), "12.5 kHz");
    EXPECT_EQ (toneFrequencyText (1000.0), "1 kHz");
}
