// "--bench-card" as a user runs it (the program as a child, without a display), and the card
// pieces on hand-filled results.
#include "bench/VhCardPieces.h"
#include "support/AppProcess.h"
#include "support/CardPictures.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"
#include "support/ToolOutput.h"
#include "uikit/VhSlotLooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct CardRun
{
    int exitCode = -1;
    juce::StringArray lines;
};

CardRun cardRun (std::vector<std::string> args, const juce::File& folder)
{
    args.insert (args.begin(), "--bench-card");
    // The child works in the folder, so relative output names land there.
    std::vector<std::string> command { "/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder.getFullPathName().toStdString(),
                                       appprocess::appPath() };
    command.insert (command.end(), args.begin(), args.end());
    const auto result = appprocess::runProgram ("/bin/sh", { command.begin() + 1, command.end() }, 120000, { "DISPLAY=" });
    EXPECT_TRUE (result.ending.exited) << result.output;
    return { result.ending.exitCode, reportlines::split (result.output) };
}

struct CardFolder
{
    CardFolder() { file.getFile().createDirectory(); }
    ~CardFolder() { file.getFile().deleteRecursively(); }
    juce::TemporaryFile file;
};
} // namespace

TEST (CardBenchMode, WritesCardsAndVideoWithoutADisplay)
{
    CardFolder folder;
    const auto dir = folder.file.getFile();

    auto r = cardRun ({ testplugins::oursPath ("KeldaraTestClipper"), "clip.png" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (r.lines, juce::StringArray ("card: " + dir.getChildFile ("clip.png").getFullPathName()));
    EXPECT_EQ (cardpictures::pngSize (dir.getChildFile ("clip.png")), juce::Point<int> (1920, 1080));

    r = cardRun ({ testplugins::oursPath ("KeldaraTestClipper"), "sq.png", "--scale", "1", "--shape", "square", "--level", "-3" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (cardpictures::pngSize (dir.getChildFile ("sq.png")), juce::Point<int> (540, 540));

    // A card measures as the other tone modes do: at the rate asked for, with the parameters set.
    r = cardRun ({ testplugins::oursPath ("KeldaraTestClipper"), "set.png", "--scale", "0.5", "--sr", "44100", "--param", "Drive=1" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    ASSERT_EQ (r.lines.size(), 2) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[0].startsWith ("set [1] Drive = ")) << r.lines[0];
    EXPECT_EQ (r.lines[1], "card: " + dir.getChildFile ("set.png").getFullPathName());

    // A capital .MP4 makes the video; scale 0.5 portrait is 270 x 480.
    r = cardRun ({ testplugins::oursPath ("KeldaraTestClipper"), "k.MP4", "--scale", "0.5", "--shape", "portrait" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    const auto video = dir.getChildFile ("k.MP4");
    EXPECT_EQ (r.lines, juce::StringArray ("video: " + video.getFullPathName()));
    const auto probe = testsupport::toolOutput ({ "ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                                  "stream=width,height", "-of", "csv=p=0", video.getFullPathName() });
    ASSERT_TRUE (probe.has_value());
    EXPECT_EQ (probe->trim(), "270,480");

    const auto blocker = dir.getChildFile ("plain");
    blocker.replaceWithText ("x");
    r = cardRun ({ testplugins::oursPath ("KeldaraTestClipper"), "plain/c.png" }, dir);
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("error: could not write plain/c.png (not a directory)"));

    r = cardRun ({ testplugins::oursPath ("KeldaraTestInstrument"), "i.png" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_GE (r.lines.size(), 1);
    EXPECT_FALSE (dir.getChildFile ("i.png").exists());

    // A Debian plug-in, its card in a folder that is made for it.
    r = cardRun ({ testplugins::zam ("ZaMaximX2").getFullPathName().toStdString(), "zam/card.png" }, dir);
    EXPECT_EQ (r.exitCode, 0);
    EXPECT_EQ (cardpictures::pngSize (dir.getChildFile ("zam/card.png")), juce::Point<int> (1920, 1080));

    r = cardRun ({}, dir);
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_TRUE (r.lines[0].startsWith ("error: ")) << r.lines[0];
}

namespace
{
/** A 48 kHz result with 2 Hz bins, its tone in bin 500 (1 kHz), a -200 dB floor and some harmonics. */
VhHarmonicsResult handFilled()
{
    VhHarmonicsResult r;
    r.sampleRate = 48000.0;
    r.fftSize = 24000;
    r.binHz = 2.0;
    r.fundamentalBin = 500;
    r.spectrumDb.assign (12001, -200.0f);
    r.spectrumDb[500] = 0.0f;
    r.spectrumDb[1000] = -60.0f; // H2
    r.spectrumDb[1500] = -150.0f; // H3, below -140
    r.spectrumDb[2000] = -90.0f; // H4
    r.spectrumDb[3] = -10.0f;    // 6 Hz, below 20 Hz
    r.spectrumDb[7250] = -30.0f; // a spur between H14 and H15
    r.worstSpurBin = 7250;
    r.worstSpurDb = -30.0;
    r.floorDb = -200.0;
    r.spurAboveLocalFloorDb = 170.0;
    r.pluginName = "Hand";
    return r;
}
} // namespace

TEST (CardPieces, DistortionChartOfAHandFilledResult)
{
    const auto r = handFilled();
    const auto chart = distortionCardChart ({ r }, VhToneSpectrumView::spectrum);
    ASSERT_EQ (chart.traces.size(), 1u);
    const auto& trace = chart.traces[0];
    EXPECT_EQ (trace.label, "A  Hand");
    EXPECT_TRUE (trace.fillUnder);
    EXPECT_LE (trace.points.size(), 1400u);
    // The loud 6 Hz bin lies below the chart: what the grid takes around 20 Hz is the floor.
    for (const auto& p : trace.points)
    {
        if (p.first < 20.0)
        {
            ASSERT_EQ (p.second, -200.0) << p.first;
        }
    }
    // Every loud bin survives the reduction to the chart's grid.
    for (const auto f : { 1000.0, 2000.0, 4000.0, 14500.0 })
        EXPECT_TRUE (std::any_of (trace.points.begin(), trace.points.end(), [f] (const auto& p) { return p.first == f; })) << f;

    juce::StringArray labels;
    for (const auto& m : chart.markers)
        labels.add (m.label);
    // H3 under -140 dB is skipped, H4 keeps its number; H5 to H10 sit on the -200 dB floor.
    EXPECT_EQ (labels, juce::StringArray ({ "H2", "H4", "SPUR A" }));
    EXPECT_TRUE (chart.markers.back().alert);

    // Mirror: B hangs below -160, levels clamped to -158 .. 0 first; only A's harmonics are named.
    auto b = r;
    b.slot = 1;
    const auto mirror = distortionCardChart ({ r, b }, VhToneSpectrumView::mirrorAB);
    ASSERT_EQ (mirror.traces.size(), 2u);
    for (const auto& p : mirror.traces[1].points)
        ASSERT_TRUE (p.second >= -320.0 && p.second <= -162.0) << p.second;
    EXPECT_FALSE (mirror.traces[1].fillUnder);
    const auto bH2 = std::find_if (mirror.markers.begin(), mirror.markers.end(),
                                   [] (const auto& m) { return m.y < -160.0 && ! m.alert; });
    ASSERT_NE (bH2, mirror.markers.end());
    EXPECT_EQ (bH2->y, -320.0 + 60.0);
    EXPECT_EQ (bH2->label, "");

    // Spurs: harmonic bins left out, no harmonic markers, the axis fitted to the levels left.
    const auto spurs = distortionCardChart ({ r }, VhToneSpectrumView::spursOnly);
    EXPECT_EQ (spurs.traces[0].label, "A  Hand spurs");
    for (const auto& p : spurs.traces[0].points)
    {
        const auto bin = static_cast<int> (std::lround (p.first / 2.0));
        const auto k = std::max (1, static_cast<int> (std::lround (bin / 500.0)));
        ASSERT_GT (std::abs (bin - k * 500), 10) << p.first; // 500 x 0.02 = 10 bins either side
    }
    for (const auto& m : spurs.markers)
        EXPECT_FALSE (m.label.startsWith ("H")) << m.label;
    // From -30 dB (the spur) down to the -200 dB floor: 12 dB above and 6 dB below, in 20 dB steps.
    EXPECT_EQ (spurs.yAxis.max, 0.0);
    EXPECT_EQ (spurs.yAxis.min, -220.0);
}

TEST (CardPieces, NumbersAndSubtitle)
{
    auto r = handFilled();
    r.thdDb = -60.0;
    r.thdPercent = 0.1;
    r.truePeakDb = -6.004;
    r.latencySamples = 64;
    r.cpuNsPerSample = 12.5;
    juce::StringArray shown;
    for (const auto& m : formatBenchValue (r))
        shown.add (m.label + " " + m.value);
    EXPECT_EQ (shown, juce::StringArray ({ "THD 0.100 %", "ALIAS -30.0 dB", "TP -6.00 dBTP", "LAT 64 smp", "CPU 13 ns/smp" }))
        << shown.joinIntoString ("|");
    r.thdDb = std::numeric_limits<double>::quiet_NaN();
    r.thdPercent = r.thdDb;
    EXPECT_EQ (formatBenchValue (r)[0].value, "n/a");
    EXPECT_EQ (distortionSubtitle (r, 1000.0, -6.0), "48000 Hz - sine 1000 Hz @ -6 dBFS - N 24000");
    EXPECT_EQ (cardShapeFromWord ("portrait"), VhReportCard::Shape::portrait);
    EXPECT_EQ (cardShapeFromWord ("round"), VhReportCard::Shape::wide);
}

TEST (CardPieces, CardsDrawTheSlotsInTheirOwnColoursOverTheFullSpectrumRange)
{
    auto a = handFilled();
    auto b = a;
    b.slot = 1;
    b.pluginName = "Other";
    for (const int view : { 0, 1, 2 })
    {
        const auto chart = distortionCardChart ({ a, b }, static_cast<VhToneSpectrumView> (view));
        ASSERT_EQ (chart.traces.size(), 2u) << view;
        for (const auto& trace : chart.traces)
            EXPECT_EQ (trace.colour, slotColour (trace.label.startsWith ("A") ? 0 : 1).getARGB()) << view << " " << trace.label;
        for (const auto& marker : chart.markers)
            EXPECT_TRUE (marker.alert || marker.colour == slotColour (0).getARGB() || marker.colour == slotColour (1).getARGB())
                << view << " " << marker.label;
    }
    // The spectrum from -160 to +6 dB, whatever the noise floor beneath it.
    const auto spectrum = distortionCardChart ({ a }, VhToneSpectrumView::spectrum);
    EXPECT_EQ (spectrum.yAxis.min, -160.0);
    EXPECT_EQ (spectrum.yAxis.max, 6.0);
    EXPECT_EQ (spectrum.traces[0].colour, 0xffe0ad48u);
}
