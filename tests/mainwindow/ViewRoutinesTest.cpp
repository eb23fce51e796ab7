// The small routines the views share: axis ticks, spectrum resampling, tags, lookups and texts.
#include <algorithm>
#include <gtest/gtest.h>

#include "analyzers/VhDistortionOnset.h"
#include "charts/VhChartPoints.h"
#include "mainwindow/VhMainComponent.h"
#include "tabs/VhTestedAsSummary.h"
#include "signal/VhResultLists.h"
#include "mainwindow/VhSettingsSnapshot.h"
#include "support/Appended.h"
#include "support/TemporaryHome.h"

#include <cmath>
#include <limits>

namespace
{
// Checks the helpers behind the views with small hand-made inputs: tick steps, the reduction of a
// spectrum to at most 1400 points, channel tags, the "tested as" line and the settings records.
// The resampling tests start with single peaks and go on to a seeded random spectrum, whose
// expected points are worked out by a plain bin-by-bin search in the test. The last test builds a
// whole main component and feeds default results into its tabs to see which of them count for the
// view shown.
std::vector<juce::String> tickLabels (const std::vector<VhChartTick>& ticks)
{
    std::vector<juce::String> labels;
    for (const auto& t : ticks)
        labels.push_back (t.label);
    return labels;
}

// Sets just the slot and channel, which is what the lookup tests vary; the rest stays at its
// defaults.
VhHarmonicsResult channelHarmonics (int slot, const char* channel)
{
    VhHarmonicsResult r;
    r.slot = slot;
    r.channel = channel;
    return r;
}
} // namespace

TEST (KiloTicks, TwoKilohertzStepsUpTo30kAndFiveAbove)
{
    // From 0 to 24000 in steps of 2000 gives 13 ticks, both ends included.
    const auto upTo24k = makeKiloTicks (24000.0);
    ASSERT_EQ (upTo24k.size(), 13u);
    EXPECT_EQ (upTo24k.front().label, "0");
    EXPECT_EQ (upTo24k[1].label, "2k");
    EXPECT_EQ (upTo24k.back().value, 24000.0);
    EXPECT_EQ (upTo24k.back().label, "24k");

    // 48000 is no multiple of 5000, so the last tick is 45k and the axis end gets none: 0 to 45k
    // makes 10 ticks.
    const auto upTo48k = makeKiloTicks (48000.0);
    ASSERT_EQ (upTo48k.size(), 10u);
    EXPECT_EQ (upTo48k[1].label, "5k");
    EXPECT_EQ (upTo48k.back().label, "45k");

    // The range's end need not be a tick: 24001 still stops at 24k. The step changes just past
    // 30000, where 16 ticks of 2k give way to 7 of 5k.
    EXPECT_EQ (makeKiloTicks (24001.0).back().label, "24k");
    EXPECT_EQ (makeKiloTicks (30000.0).size(), 16u);
    EXPECT_EQ (tickLabels (makeKiloTicks (30001.0)), (std::vector<juce::String> { "0", "5k", "10k", "15k", "20k", "25k", "30k" }));
}

TEST (KiloTicks, CeilToTen)
{
    EXPECT_EQ (ceilToTen (11.0f), 20.0);
    EXPECT_EQ (ceilToTen (10.0f), 10.0);
    // Rounds towards plus infinity, so a negative value moves closer to zero.
    EXPECT_EQ (ceilToTen (-15.0f), -10.0);
}

TEST (LogResample, APeakSurvivesOnceAndTheGridNeverRepeatsABin)
{
    // 48 kHz with a 2048-point transform: 1025 bins of 23.4375 Hz, one tone in bin 100.
    const double binWidth = 48000.0 / 2048.0;
    std::vector<float> spectrum (1025, -120.0f);
    spectrum[100] = 0.0f;
    const auto points = logResample1400 (spectrum, binWidth, 20.0, 20000.0);

    ASSERT_FALSE (points.empty());
    EXPECT_LE (points.size(), 1400u);
    int peaks = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // The exact comparison works because points carry unaltered bin values: the tone is 0 and
        // the other bins are -120. Averaging or interpolating would break it.
        if (points[i].second == 0.0)
        {
            ++peaks;
            EXPECT_DOUBLE_EQ (points[i].first, 100 * binWidth);
        }
        if (i > 0)
        {
            // At 20 Hz the grid advances by about 0.1 Hz while a bin is 23.4 Hz wide, so many
            // neighbouring grid points find the same bin. Strictly rising frequencies show that it
            // is output once.
            EXPECT_GT (points[i].first, points[i - 1].first);
        }
        // Every point lies on a bin.
        EXPECT_NEAR (std::fmod (points[i].first, binWidth), 0.0, 1.0e-9);
    }
    EXPECT_EQ (peaks, 1);
    // The last window reaches beyond 20 kHz by half a grid step, to about 20049 Hz, and the
    // allowance of three bins brings the limit to about 20120 Hz.
    EXPECT_LE (points.back().first, 20000.0 * std::sqrt (std::pow (1000.0, 1.0 / 1399.0)) + 3 * binWidth);
}

TEST (LogResample, TheHarmonicMaskKeepsWhatLiesBetweenTheHarmonics)
{
    std::vector<float> spectrum (1025, -140.0f);
    for (const int harmonic : { 50, 100, 150, 200 })
        spectrum[(size_t) harmonic] = 0.0f;
    // Halfway between the harmonics at bins 50 and 100, this is the loudest bin the mask should
    // leave.
    spectrum[75] = -40.0f;
    // The harmonics are multiples of bin 50, and the bins up to 2 away from each are left out.
    const VhHarmonicMask mask { true, 50.0, 2.0 };
    const auto points = logResample1400 (spectrum, 10.0, 20.0, 5000.0, mask);

    float loudest = -1000.0f;
    for (const auto& [hz, db] : points)
    {
        const auto bin = (int) std::lround (hz / 10.0);
        // Finds the nearest harmonic and demands more than 2 bins of distance. Bin 75 gives 1.5,
        // rounded to 2, so harmonic bin 100 and a distance of 25. The max keeps low bins from
        // being measured against bin 0: bin 10 is compared with bin 50.
        EXPECT_GT (std::abs (bin - 50 * std::max (1, (int) std::lround (bin / 50.0))), 2) << "harmonic bin " << bin;
        loudest = std::max (loudest, (float) db);
    }
    // Fails if a harmonic leaks through, if bin 75 gets lost, or if there are no points at all,
    // since loudest then stays at -1000.
    EXPECT_EQ (loudest, -40.0f);

    // Switched off, the mask leaves the harmonics in.
    const auto unmasked = logResample1400 (spectrum, 10.0, 20.0, 5000.0, { false, 50.0, 2.0 });
    EXPECT_TRUE (std::any_of (unmasked.begin(), unmasked.end(), [] (const auto& p) { return p.second == 0.0; }));
}

TEST (LogResample, EachPointTakesTheFirstOfItsLoudestBinsAndSkipsNaN)
{
    // A plateau of equal peaks: the point lands on the plateau's first bin.
    std::vector<float> plateau (1025, -120.0f);
    for (size_t bin = 400; bin <= 405; ++bin)
        plateau[bin] = -3.0f;
    const auto points = logResample1400 (plateau, 10.0, 20.0, 10000.0);
    const auto peak = std::find_if (points.begin(), points.end(), [] (const auto& p) { return p.second == -3.0; });
    ASSERT_NE (peak, points.end());
    // Bin 400 at 10 Hz a bin. Windows move upwards, so the first to touch the plateau meets its
    // lowest bin.
    EXPECT_DOUBLE_EQ (peak->first, 4000.0);

    // A rough spectrum with a NaN inside: every point is the loudest real bin of its window, the
    // first of them on a tie, worked out here bin by bin.
    juce::Random random (7);
    // 4097 bins of 5 Hz reach 20480 Hz, a little above the range asked for. The fixed seed gives
    // the same spectrum in each run.
    std::vector<float> rough (4097);
    // Rounding to whole decibels leaves 41 possible levels, -100 to -60, so ties within a window
    // are common and the tie rule is really exercised.
    for (auto& value : rough)
        value = (float) std::round (random.nextFloat() * 40.0f) - 100.0f;
    rough[2000] = std::numeric_limits<float>::quiet_NaN();
    // Bin 2 is the very first bin of the first window. A search that starts from that bin and
    // looks for something greater would stay stuck on it, because comparisons with NaN are false.
    rough[2] = std::numeric_limits<float>::quiet_NaN();
    const double binWidth = 5.0;
    // 1400 points span 1399 steps, hence the exponent; the last point falls on 20 kHz.
    const double ratio = std::pow (20000.0 / 20.0, 1.0 / 1399.0);
    int previous = -1;
    std::vector<std::pair<double, double>> expected;
    for (int k = 0; k < 1400; ++k)
    {
        const double f = 20.0 * std::pow (ratio, k);
        const int centre = (int) std::lround (f / binWidth);
        // A window covers half a grid step to each side, but at least two bins, and never bin 0.
        // At 20 Hz the centre is bin 4 and the window is 2 to 6; at 20 kHz the half step is wider
        // and gives 3990 to 4010.
        const int lower = std::clamp (std::min ((int) std::floor (f / std::sqrt (ratio) / binWidth), centre - 2), 1, 4096);
        const int upper = std::clamp (std::max ((int) std::ceil (f * std::sqrt (ratio) / binWidth), centre + 2), 1, 4096);
        // Minus one means that no real bin has been found yet. Each window here has at least five
        // bins and the two NaNs lie far apart, so best is a valid index by the time it is used.
        int best = -1;
        for (int bin = lower; bin <= upper; ++bin)
            if (! std::isnan (rough[(size_t) bin]) && (best < 0 || rough[(size_t) bin] > rough[(size_t) best]))
                best = bin;
        // Windows overlap, so neighbouring grid points often share their loudest bin; it is added
        // once.
        if (best != previous)
            expected.emplace_back (best * binWidth, (double) rough[(size_t) best]);
        previous = best;
    }
    // The pairs are compared exactly, so the frequency must be the bin number times the bin width,
    // without a detour through the grid frequency.
    EXPECT_EQ (logResample1400 (rough, binWidth, 20.0, 20000.0), expected);
}

TEST (LogResample, EdgeCases)
{
    // Everything above the spectrum clamps onto its last bin, taken once.
    const std::vector<float> short8 { 0, 1, 2, 3, 4, 5, 6, 7 };
    const auto above = logResample1400 (short8, 1.0, 100.0, 200.0);
    ASSERT_EQ (above.size(), 1u);
    EXPECT_EQ (above[0], (std::pair<double, double> { 7.0, 7.0 }));

    // An empty frequency range, a bin width of zero and a spectrum of three bins each give no
    // points rather than an error.
    EXPECT_TRUE (logResample1400 (short8, 1.0, 100.0, 100.0).empty());
    EXPECT_TRUE (logResample1400 (short8, 0.0, 1.0, 2.0).empty());
    EXPECT_TRUE (logResample1400 ({ 1, 2, 3 }, 1.0, 1.0, 2.0).empty());
}

TEST (ResultLookups, ChannelTagsOnlyPairsOfLeftAndRightOfOneSlot)
{
    const std::vector<VhHarmonicsResult> stereoTwoSlots { channelHarmonics (0, "left"), channelHarmonics (0, "right"), channelHarmonics (1, "left"),
                                                          channelHarmonics (1, "right") };
    std::vector<juce::String> tags;
    for (const auto& r : stereoTwoSlots)
        tags.push_back (channelTag (r, stereoTwoSlots));
    EXPECT_EQ (tags, (std::vector<juce::String> { "L", "R", "L", "R" }));

    // Slot 0 has a left without a right, and slot 1 a right without a left. The two must not be
    // paired across slots, so the tags stay empty.
    const std::vector<VhHarmonicsResult> mixed { channelHarmonics (0, "left"), channelHarmonics (1, "right"), channelHarmonics (0, "mid"),
                                                 channelHarmonics (1, "stereo") };
    for (const auto& r : mixed)
        EXPECT_EQ (channelTag (r, mixed), "") << r.slot << " " << r.channel;

    const std::vector<VhHarmonicsResult> twoA { channelHarmonics (0, "mid"), channelHarmonics (0, "left") };
    // The first match wins when a slot has several results. The pointer leads into the list passed
    // in, so it is valid only as long as that list is.
    EXPECT_EQ (findResultBySlot (twoA, 0), &twoA[0]);
    EXPECT_EQ (findResultBySlot (twoA, 1), nullptr);
}

TEST (ResultLookups, TestedAsSummaryByType)
{
    struct Case
    {
        const char* what;
        // Changes a default plan, so a case spells out just the fields that matter to its text.
        std::function<void (VhTypePlan&)> set;
        juce::String expected;
    };
    const std::vector<Case> cases {
        { "general", [] (VhTypePlan&) {}, "" },
        { "clipper found", [] (VhTypePlan& p) {
              p.type = VhPluginType::Clipper;
              p.onset.measured = p.onset.clipFound = true;
              // The expected text formats the level with formatSignedDbfs too, so the case checks
              // the wording and the choice of value, not the number format.
              p.onset.clipDbfs = -3.04;
          },
          "tested as Clipper at " + formatSignedDbfs (-3.04) },
        { "saturator never", [] (VhTypePlan& p) { p.type = VhPluginType::Saturator; p.onset.measured = true; },
          "tested as Saturator - never distorted, so as General" },
        { "compressor steady", [] (VhTypePlan& p) {
              p.type = VhPluginType::Compressor;
              p.levels.valid = true;
              p.levels.thresholdDbfs = -20.0;
              // The ratio is shown with one decimal: 4.04 becomes 4.0:1.
              p.dynamics.ratio = 4.04;
          },
          "tested as Compressor, 4.0:1 above " + formatSignedDbfs (-20.0) },
        { "limiter unsteady", [] (VhTypePlan& p) { p.type = VhPluginType::Limiter; },
          "tested as Limiter - no steady curve, usual levels" },
        { "suppressor idle", [] (VhTypePlan& p) {
              p.type = VhPluginType::ResonanceSuppressor;
              p.depthMeasured = true;
              // The next case leaves this at its default and gets no "did nothing" remark.
              p.didSomething = false;
          },
          "tested as Resonance suppressor - it did nothing at these settings" },
        { "suppressor working", [] (VhTypePlan& p) { p.type = VhPluginType::ResonanceSuppressor; p.depthMeasured = true; },
          "tested as Resonance suppressor" },
        { "pitch", [] (VhTypePlan& p) { p.type = VhPluginType::PitchCorrection; },
          "tested as Pitch correction - tone tests not run (it retunes them); its tuning: YOUR AUDIO > PITCH" },
        { "reverb untimed", [] (VhTypePlan& p) { p.type = VhPluginType::ReverbDelay; },
          "tested as Reverb / delay - no tail timed" },
        { "reverb failed", [] (VhTypePlan& p) {
              p.type = VhPluginType::ReverbDelay;
              p.decay.t30Seconds = 1.5;
              // An error outweighs the 1.5 s already stored: the text says that no tail was timed.
              p.decay.error = "aborted";
          },
          "tested as Reverb / delay - no tail timed" },
        { "reverb timed", [] (VhTypePlan& p) { p.type = VhPluginType::ReverbDelay; p.decay.t30Seconds = 2.345; },
          "tested as Reverb / delay, T30 2.35 s" },
        { "eq", [] (VhTypePlan& p) { p.type = VhPluginType::EQ; }, "tested as EQ" },
    };
    for (const auto& c : cases)
    {
        VhTypePlan plan;
        c.set (plan);
        EXPECT_EQ (testedAsSummary (plan), c.expected) << c.what;
    }
}

TEST (SettingsSnapshots, RecordsPerSettingsAndTabsMoveBetweenThem)
{
    std::vector<VhSettingsSnapshot> records;
    const juce::StringArray quiet { "Gain = 0 dB" }, loud { "Gain = 6 dB" };
    updateSettingsSnapshots (records, "Fx", quiet, { "FREQUENCY" });
    updateSettingsSnapshots (records, "Fx", loud, { "DISTORTION", "CPU" });
    ASSERT_EQ (records.size(), 2u);
    // FREQUENCY moves over from the quiet record and joins the end of the loud one's keys, behind
    // DISTORTION and CPU.
    updateSettingsSnapshots (records, "Fx", loud, { "FREQUENCY" });
    ASSERT_EQ (records.size(), 1u); // the quiet record lost its only tab
    EXPECT_EQ (records[0].keys, juce::StringArray ({ "DISTORTION", "CPU", "FREQUENCY" }));

    // Another plug-in in the slot drops the old plug-in's records.
    updateSettingsSnapshots (records, "Other", quiet, { "HONESTY" });
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0].pluginName, "Other");
    EXPECT_EQ (records[0].keys, juce::StringArray ({ "HONESTY" }));
}

TEST (ViewQueries, ResultsThatCountAndViewsThatRunLive)
{
    testsupport::TemporaryHome home;
    VhMainComponent c;
    // A default decay, ess, sweep or waveform result is not enough to count as a result or to
    // enable the export. The null result added afterwards is.
    c.tab<VhFrequencyTab>().takeMeasured (testsupport::appended (c.tab<VhFrequencyTab>().decayResults(), {}));
    c.tab<VhDistortionTab>().takeMeasured (testsupport::appended (c.tab<VhDistortionTab>().essResults(), {}));
    c.tab<VhDistortionTab>().takeMeasured (testsupport::appended (c.tab<VhDistortionTab>().sweepResults(), {}));
    c.tab<VhWaveformTab>().takeLive (testsupport::appended (c.tab<VhWaveformTab>().waveformResults(), {}));
    EXPECT_FALSE (c.hasAnyResult());
    EXPECT_FALSE (c.exports().exportEnabled());
    c.tab<VhAbTab>().takeMeasured (testsupport::appended (c.tab<VhAbTab>().nullResults(), {}));
    EXPECT_TRUE (c.hasAnyResult());
    EXPECT_TRUE (c.exports().exportEnabled());

    struct Case
    {
        int tab;
        VhYourAudioTab::View materialView;
        bool liveView;
    };
    using View = VhYourAudioTab::View;
    // Tabs 0, 3 and 4 offer live and 5 and 8 do not. Tab 9 depends on its view, so it appears
    // twice.
    for (const auto& k : { Case { 0, View::beforeAfter, true }, Case { 3, View::beforeAfter, true }, Case { 4, View::beforeAfter, true },
                           Case { 5, View::beforeAfter, false }, Case { 8, View::beforeAfter, false }, Case { 9, View::pitch, false },
                           Case { 9, View::spectrum, true } })
    {
        // The lookup is dereferenced directly, so the table may hold only indices of existing
        // tabs.
        c.viewState().setCurrentTab (*vhTabAt (k.tab));
        c.tab<VhYourAudioTab>().setMaterialView (k.materialView);
        EXPECT_EQ (c.shownTab().offersLive(), k.liveView) << "tab " << k.tab;
        // The pitch view is the one whose chips ask for the key.
        std::vector<VhChip> chips;
        c.shownTab().addChips (chips);
        const bool asksKey = std::any_of (chips.begin(), chips.end(), [] (const VhChip& chip) { return chip.label == "KEY"; });
        EXPECT_EQ (asksKey, k.tab == 9 && k.materialView == View::pitch) << "tab " << k.tab;
    }

    c.viewState().setCurrentTab (VhTab::distortion);
    c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::thdAgainstLevel);
    // Left at its defaults, the sweep belongs to the view against frequency: it does not count
    // while the view against level is chosen, and does once the kind changes.
    VhThdSweepResult byFrequency;
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhThdSweepResult> { byFrequency });
    EXPECT_FALSE (c.hasCurrentResult());
    c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::thdAgainstFrequency);
    EXPECT_TRUE (c.hasCurrentResult());
    EXPECT_FALSE (c.shownTab().viewRunsLive());
    c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdCcif);
    VhImdResult smpte;
    // The standard's name ties the result to its view, so an SMPTE result leaves the CCIF view
    // empty.
    smpte.standard = "SMPTE";
    c.tab<VhDistortionTab>().takeMeasured (std::vector<VhImdResult> { smpte });
    EXPECT_FALSE (c.hasCurrentResult());
    c.tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::imdSmpte);
    EXPECT_TRUE (c.hasCurrentResult());

    c.viewState().setCurrentTab (VhTab::frequency);
    // The decay result stored at the start of the test is still there and counts for this view.
    c.tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
    EXPECT_TRUE (c.hasCurrentResult()); // the decay view
    EXPECT_FALSE (c.shownTab().viewRunsLive());
    c.tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::magnitude);
    // No curve was measured, so the magnitude view has no result of its own, although it can run
    // live.
    EXPECT_FALSE (c.hasCurrentResult());
    EXPECT_TRUE (c.shownTab().viewRunsLive());
}
