/*
 * Checks the chart models built from material renders: axes, ticks, traces, colours and notices,
 * without drawing anything. Small hand-made results go into buildSpectrumChart, buildPitchChart or
 * makePitchTrace, and the returned model is compared with numbers worked out from the input. The
 * amplitude views derive their scale from the loudest sample and add 8 % headroom, and the pitch
 * view works in note numbers. Helpers build the envelopes and pitch tracks that the tests share.
 */
#include "charts/VhMaterialCharts.h"
#include "charts/VhMaterialViewNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Three envelope points ending at 2.5 s. The wet signal reaches -peak at point 0 and +peak at
// point 1, so a test knows where each extreme must appear. Dry stays within 0.02 and the residual
// within 0.001, so peak sets the amplitude scale once it exceeds the chart's smallest one.
VhMaterialResult waveRender (int slot, float peak)
{
    VhMaterialResult r;
    r.slot = slot;
    r.pluginName = slot == 0 ? "Alpha" : "Beta";
    r.overviewTimes = { 0.0f, 1.0f, 2.5f };
    r.dryMin = { -0.01f, -0.02f, -0.01f };
    r.dryMax = { 0.01f, 0.02f, 0.01f };
    r.wetMin = { -peak, -0.01f, -0.01f };
    r.wetMax = { 0.01f, peak, 0.01f };
    r.residualMin = { -0.001f, -0.001f, -0.001f };
    r.residualMax = { 0.001f, 0.001f, 0.001f };
    return r;
}

// Clip guides are the traces with an empty label, so this counts them.
int tracesWithoutLabel (const VhChartModel& m)
{
    int n = 0;
    for (const auto& t : m.traces)
        n += t.label.isEmpty() ? 1 : 0;
    return n;
}

// A track of frames at 100 Hz; each entry a note number, or 0 for an unvoiced frame.
VhPitchTrack trackOf (const std::vector<double>& notes, float confidence = 0.99f)
{
    VhPitchTrack t;
    t.hop = 0.01;
    for (const auto n : notes)
    {
        // Equal temperament with note 69 at 440 Hz, so note 60 gives about 261.63 Hz. An unvoiced
        // frame has both frequency and confidence 0.
        t.frequency.push_back (n > 0 ? (float) (440.0 * std::pow (2.0, (n - 69.0) / 12.0)) : 0.0f);
        t.confidence.push_back (n > 0 ? confidence : 0.0f);
    }
    return t;
}
} // namespace

TEST (MaterialCharts, BeforeAfterLanesWithOneRender)
{
    const auto m = buildSpectrumChart ({ waveRender (0, 0.04f) }, VhAudioView::beforeAfter, 48000.0, std::nullopt);
    // The peak of 0.04 is below the smallest scale, so g is 0.05 and a lane's half height t is
    // 0.054. Two lanes have their centres at +t and -t, and the axis runs from -0.108 to 0.108.
    const double g = 0.05, t = 1.08 * g;
    EXPECT_EQ (m.xAxis.max, 2.5);
    EXPECT_EQ (m.xAxis.title, "seconds");
    EXPECT_EQ (m.yAxis.title, "amplitude");
    EXPECT_DOUBLE_EQ (m.yAxis.min, -2.0 * t);
    EXPECT_DOUBLE_EQ (m.yAxis.max, 2.0 * t);
    // Ticks come lane by lane as top, centre and bottom. Only the first lane spells out its
    // amplitude; the later one labels just its zero. The "=" on the border between the lanes comes
    // last.
    const std::vector<std::pair<double, juce::String>> ticks { { t + g, "0.05" }, { t, "0" }, { t - g, "-0.05" },
                                                               { -t + g, "" },    { -t, "0" }, { -t - g, "" },
                                                               { 0.0, "=" } };
    ASSERT_EQ (m.yAxis.ticks.size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        EXPECT_NEAR (m.yAxis.ticks[i].value, ticks[i].first, 1e-12) << i;
        EXPECT_EQ (m.yAxis.ticks[i].label, ticks[i].second) << i;
    }
    EXPECT_EQ (tracesWithoutLabel (m), 0) << "quiet envelopes: no clip guides";
    ASSERT_EQ (m.traces.size(), 2u);
    EXPECT_EQ (m.traces[0].label, "dry");
    // Trace values are shifted by their lane's centre. The offset equals that centre, so
    // subtracting it gives back the real amplitude.
    EXPECT_DOUBLE_EQ (m.traces[0].readoutOffset, t);
    EXPECT_FALSE (m.traces[0].glow);
    EXPECT_EQ (m.traces[1].label, "A  Alpha");
    EXPECT_EQ (m.traces[1].colour, 0xff4cc4adu);
    EXPECT_EQ (m.traces[1].lineWidth, 1.6f);
    // The points carry the upper edge and yLow the lower one: 0.04 - 0.054 = -0.014 and -0.04 -
    // 0.054 = -0.094.
    EXPECT_DOUBLE_EQ (m.traces[1].points[1].second, 0.04f - t);
    EXPECT_DOUBLE_EQ (m.traces[1].yLow[0], -0.04f - t);
}

TEST (MaterialCharts, FullScaleRendersGetClipGuidesInEveryLane)
{
    // A peak of 1.0 makes t 1.08. Dry, A and B fill three lanes centred at 2.16, 0 and -2.16,
    // within an axis that ends at 3.24.
    const auto m = buildSpectrumChart ({ waveRender (0, 1.0f), waveRender (1, 0.5f) }, VhAudioView::beforeAfter, 48000.0, std::nullopt);
    const double t = 1.08;
    EXPECT_DOUBLE_EQ (m.yAxis.max, 3.0 * t);
    EXPECT_EQ (m.yAxis.ticks[0].label, "1.0") << "g of 1 prints with one decimal";
    // Two guides for each of three lanes. They come before the labelled traces, which therefore
    // start at index 6.
    ASSERT_EQ (tracesWithoutLabel (m), 6);
    const double centres[] = { 2.0 * t, 0.0, -2.0 * t };
    for (int lane = 0; lane < 3; ++lane)
    {
        // A lane's guides lie at full scale around its own centre, so the top lane has them at
        // 3.16 and 1.16.
        EXPECT_NEAR (m.traces[(size_t) lane * 2].points[0].second, centres[lane] + 1.0, 1e-12);
        EXPECT_NEAR (m.traces[(size_t) lane * 2 + 1].points[1].second, centres[lane] - 1.0, 1e-12);
        EXPECT_EQ (m.traces[(size_t) lane * 2].points[1].first, 2.5);
    }
    EXPECT_EQ (m.traces[6].label, "dry");
    EXPECT_EQ (m.traces[8].label, "B  Beta");
    EXPECT_EQ (m.traces[8].colour, 0xffe8834fu);
}

TEST (MaterialCharts, OverlaidAndAddedViews)
{
    const auto overlaid = buildSpectrumChart ({ waveRender (0, 0.3f) }, VhAudioView::overlaid, 48000.0, std::nullopt);
    // The tolerance covers 0.3f, which is not exactly 0.3.
    EXPECT_NEAR (overlaid.yAxis.max, 1.08 * 0.3, 1e-6);
    EXPECT_TRUE (overlaid.yAxis.ticks.empty());
    ASSERT_EQ (overlaid.traces.size(), 2u);
    // Alpha 0xbf is 191, which is 0.75 of 255 rounded down.
    EXPECT_EQ (overlaid.traces[0].colour, 0xbf6a7285u) << "the darkened muted colour at alpha 0.75";

    const auto added = buildSpectrumChart ({ waveRender (1, 0.3f) }, VhAudioView::whatItAdded, 48000.0, std::nullopt);
    EXPECT_EQ (added.yAxis.title, "difference");
    EXPECT_NEAR (added.yAxis.max, 1.08 * 0.02, 1e-9) << "quiet residuals keep the 0.02 scale";
    ASSERT_EQ (added.traces.size(), 1u);
    EXPECT_EQ (added.traces[0].label, "B  Beta  (added)");

    // With no renders the time axis falls back to one second and the scale to its minimum: 1.08 *
    // 0.05 = 0.054.
    const auto nothing = buildSpectrumChart ({}, VhAudioView::beforeAfter, 48000.0, std::nullopt);
    EXPECT_EQ (nothing.xAxis.max, 1.0);
    EXPECT_NEAR (nothing.yAxis.max, 0.054, 1e-12);
}

TEST (MaterialCharts, ToneChangeRange)
{
    VhMaterialResult r;
    r.pluginName = "EQ";
    r.toneHz = { 100.0f, 1000.0f, 10000.0f };
    r.toneDb = { -1.0f, 0.5f, 2.0f };
    const auto m = buildSpectrumChart ({ r }, VhAudioView::toneChange, 44100.0, std::nullopt);
    EXPECT_TRUE (m.xAxis.log);
    // The axis ends at 0.45 of the sample rate, here 19845 Hz. At 96 kHz that would be 43200 Hz,
    // so the 22000 Hz limit checked further down applies instead.
    EXPECT_DOUBLE_EQ (m.xAxis.max, 0.45 * 44100.0);
    EXPECT_EQ (m.yAxis.title, "out - in (dB)");
    // Centre 0.5, span at least 6: half span 3, so -2.5 .. 3.5 widened to whole 3 dB steps.
    EXPECT_EQ (m.yAxis.min, -3.0);
    EXPECT_EQ (m.yAxis.max, 6.0);
    ASSERT_EQ (m.traces.size(), 1u);
    EXPECT_EQ (m.traces[0].colour, 0xffe0ad48u);
    EXPECT_EQ (m.traces[0].points.size(), 3u);

    const auto none = buildSpectrumChart ({}, VhAudioView::toneChange, 96000.0, std::nullopt);
    EXPECT_EQ (none.xAxis.max, 22000.0);
    EXPECT_EQ (none.yAxis.min, -9.0);
    EXPECT_EQ (none.yAxis.max, 9.0);
}

TEST (MaterialCharts, PitchTicksFollowTheKey)
{
    VhMaterialResult r;
    r.pitchRead = true;
    r.pluginName = "Tune";
    std::vector<double> notes;
    for (int i = 0; i < 200; ++i)
        notes.push_back (62.0 + 8.0 * i / 199.0); // D4 .. A#4: range floor(62)-2 = 60 .. 60 + 12
    r.dryPitch = trackOf (notes);
    r.wetPitch = r.dryPitch;
    // In C major the notes 61, 63, 66, 68 and 70 lie outside the key, so their ticks stay but
    // carry no label.
    const auto major = buildPitchChart ({ r }, VhKey { 0, 0, false });
    EXPECT_EQ (major.yAxis.min, 60.0);
    EXPECT_EQ (major.yAxis.max, 72.0);
    // 200 frames with a hop of 0.01 s last 2 seconds.
    EXPECT_DOUBLE_EQ (major.xAxis.max, 2.0);
    juce::StringArray labels;
    for (const auto& t : major.yAxis.ticks)
        labels.add (t.label);
    EXPECT_EQ (labels, juce::StringArray ({ "C4", "", "D4", "", "E4", "F4", "", "G4", "", "A4", "", "B4", "C5" }));
    ASSERT_EQ (major.traces.size(), 2u);
    EXPECT_EQ (major.traces[0].label, "the singer");
    EXPECT_EQ (major.traces[0].colour, 0xe6aab7d6u);
    EXPECT_EQ (major.traces[1].label, "A  Tune");

    // 26 semitones, well beyond an octave, and no key. Only multiples of 12, the Cs, keep their
    // labels.
    std::vector<double> wide;
    for (int i = 0; i < 200; ++i)
        wide.push_back (50.0 + 26.0 * i / 199.0);
    r.dryPitch = trackOf (wide);
    const auto span = buildPitchChart ({ r }, std::nullopt);
    EXPECT_GT (span.yAxis.max - span.yAxis.min, 26.0);
    for (const auto& t : span.yAxis.ticks)
        EXPECT_EQ (t.label.isNotEmpty(), (int) t.value % 12 == 0) << t.value << " " << t.label;

    // This result never had pitchRead set, so the chart shows a notice over a default range and
    // draws no curve.
    const auto unread = buildPitchChart ({ VhMaterialResult {} }, std::nullopt);
    EXPECT_EQ (unread.notice, "MEASURE AGAIN TO READ THE PITCH");
    EXPECT_EQ (unread.yAxis.min, 48.0);
    EXPECT_TRUE (unread.traces.empty());
}

TEST (MaterialCharts, PitchTraceKeepsRunsOfFourAndBreaksAtJumps)
{
    const auto isolated = makePitchTrace (trackOf ({ 0, 60, 60, 60, 0, 0 }), 0, "x", 1.8f, true);
    for (const auto& p : isolated.points)
        EXPECT_TRUE (std::isnan (p.second)) << "three voiced frames draw nothing";

    // Two runs of four frames, two semitones apart. Both are long enough to draw, but a NaN point
    // must separate them or a line would join the notes. It lies halfway between the frames at
    // 0.03 s and 0.04 s, and the second run moves up by one index.
    const auto jump = makePitchTrace (trackOf ({ 60, 60, 60, 60, 62, 62, 62, 62 }), 0, "x", 1.8f, true);
    ASSERT_EQ (jump.points.size(), 9u) << "a break point between the runs";
    // The loose tolerance covers the trip from note to float frequency and back.
    EXPECT_NEAR (jump.points[3].second, 60.0, 1e-4);
    EXPECT_NEAR (jump.points[4].first, 0.035, 1e-12);
    EXPECT_TRUE (std::isnan (jump.points[4].second));
    EXPECT_NEAR (jump.points[5].second, 62.0, 1e-4);

    const auto unsure = makePitchTrace (trackOf ({ 60, 60, 60, 60, 60 }, 0.4f), 0, "x", 1.8f, true);
    for (const auto& p : unsure.points)
        EXPECT_TRUE (std::isnan (p.second)) << "confidence 0.4 is not a pitch";
}

TEST (MaterialCharts, SpectrumViewWithAndWithoutSpectra)
{
    // Without a spectrum the chart still has its two traces, the second with its label and no
    // points, so only the notice and the missing markers tell the states apart.
    const auto none = buildSpectrumChart ({ VhMaterialResult {} }, VhAudioView::spectrum, 48000.0, std::nullopt);
    EXPECT_EQ (none.notice, "MEASURE TO READ THE SPECTRUM");
    ASSERT_EQ (none.traces.size(), 2u);
    EXPECT_EQ (none.traces[1].label, "in");
    EXPECT_TRUE (none.traces[1].points.empty());
    EXPECT_TRUE (none.markers.empty());

    VhMaterialResult r;
    r.slot = 1;
    r.pluginName = "Beta";
    r.hasSpectrum = true;
    r.resonanceScored = true;
    r.spectrumHz = { 300.0f, 1300.0f, 2500.0f, 6000.0f };
    r.spectrumBeforeDb = { -20.0f, -20.0f, -20.0f, -20.0f };
    r.spectrumAfterDb = { -20.0f, -26.0f, -20.0f, -50.0f };
    const auto m = buildSpectrumChart ({ r }, VhAudioView::spectrum, 48000.0, std::nullopt);
    EXPECT_TRUE (m.notice.isEmpty());
    EXPECT_EQ (m.markers.size(), 4u);
    // Found by label, so the test does not depend on the trace order. The pointer refers into
    // m.traces and is valid only while m is unchanged.
    const VhChartTrace* cut = nullptr;
    for (const auto& t : m.traces)
        if (t.label == "B  Beta  cut")
            cut = &t;
    ASSERT_NE (cut, nullptr);
    EXPECT_EQ (cut->colour, 0xfff09a86u);
    ASSERT_EQ (cut->points.size(), 4u);
    // The cut is after minus before: -26 + 20 = -6. At 6 kHz the difference is -50 + 20 = -30,
    // beyond the -24 limit.
    EXPECT_DOUBLE_EQ (cut->points[1].second, -6.0);
    EXPECT_DOUBLE_EQ (cut->points[3].second, -24.0) << "clamped to the cut scale";
}

TEST (MaterialCharts, ViewNames)
{
    const juce::StringArray names { "before / after", "overlaid", "what it added", "tone change", "pitch", "spectrum" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (viewModeName (static_cast<VhAudioView> (i)), names[i]);
    // Values outside the enum get the name of the first view instead of an empty text.
    EXPECT_EQ (viewModeName (static_cast<VhAudioView> (9)), "before / after");
    EXPECT_EQ (viewModeName (static_cast<VhAudioView> (-1)), "before / after");
}
