#include <gtest/gtest.h>

#include "bench/VhDistortionBenchReports.h"
#include "support/AppProcess.h"
#include "support/CaptureStdout.h"
#include "support/ReportLines.h"
#include "support/TestPlugins.h"

#include <cmath>

namespace
{
constexpr float missing = NAN;

juce::StringArray printedLines (const std::function<void()>& print)
{
    CaptureStdout out;
    print();
    return reportlines::split (out.text());
}

juce::StringArray runApp (const std::vector<std::string>& args, int expectedExit = 0)
{
    const auto run = appprocess::run (args, 60000);
    EXPECT_TRUE (run.ending.exited);
    EXPECT_EQ (run.ending.exitCode, expectedExit) << run.output;
    return reportlines::split (run.output);
}
} // namespace

TEST (DistortionBenchModes, ThdTableLines)
{
    VhThdSweepResult r;
    r.pluginName = "Fx";
    r.againstLevel = true;
    r.frequency = 999.0234375;
    r.axis = { -60.0f, -58.0f };
    r.thdDb = { -101.234f, missing };
    r.thdnDb = { -95.5f, -90.0f };
    r.worstSpurDb = { -120.0f };              // shorter than the points: no alias column
    r.harmonicDb = { { { -110.0f, -100.0f }, { -105.0f, missing }, { missing, missing }, { -130.0f, -125.555f } } };

    auto lines = printedLines ([&] { printThdSweepReport (r, "VST3"); });
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[0], "plugin:  Fx (VST3)");
    EXPECT_EQ (lines[1], "sweep:   THD vs level, tone 999.0 Hz @ 48000 Hz, N 16384");
    EXPECT_EQ (lines[2], "  dBFS     THD dB    THD+N dB    ALIAS dB      H2 dB      H3 dB      H4 dB      H5 dB");
    EXPECT_EQ (lines[3], "    -60.0    -101.23     -95.50            -    -110.00    -105.00          -    -130.00");
    EXPECT_EQ (lines[4], "    -58.0          -     -90.00            -    -100.00          -          -    -125.56");

    r.againstLevel = false;
    r.axis = { 20.5078125f, 19845.539f };
    r.worstSpurDb = { -120.0f, -99.0f };
    lines = printedLines ([&] { printThdSweepReport (r, "VST3"); });
    EXPECT_EQ (lines[1], "sweep:   THD vs frequency @ -6 dBFS @ 48000 Hz, N 16384");
    EXPECT_TRUE (lines[2].startsWith ("    Hz     THD dB"));
    EXPECT_EQ (lines[3], "  20.5078    -101.23     -95.50      -120.00    -110.00    -105.00          -    -130.00");
    EXPECT_TRUE (lines[4].startsWith ("  19845.5  ")) << lines[4];

    // Under the tones' own rounding a cell holds no number: -140 dB in 32 bits, -300 dB in 64.
    r.axis = { 1000.0f };
    r.thdDb = { -180.5f };
    r.thdnDb = { -139.99f };
    r.worstSpurDb = { -140.01f };
    r.harmonicDb = { { { -312.27f }, { -200.04f }, { missing }, { -299.0f } } };
    r.precisionBits = 32;
    lines = printedLines ([&] { printThdSweepReport (r, "VST3"); });
    EXPECT_EQ (lines[3], "     1000      <-140    -139.99        <-140      <-140      <-140          -      <-140");
    r.precisionBits = 64;
    lines = printedLines ([&] { printThdSweepReport (r, "VST3"); });
    EXPECT_EQ (lines[3], "     1000    -180.50    -139.99      -140.01      <-300    -200.04          -    -299.00");

    // A harmonic that does not stand clear of the noise around it reads as below the height it
    // would need there (never under the tone's floor), and a THD of such harmonics alone as below
    // the limit they give; a harmonic above that height reads as its number.
    r.precisionBits = 32;
    r.axis = { 1000.0f, 2000.0f };
    r.thdDb = { -130.0f, -60.0f };
    r.thdNoiseLimitDb = { -121.6f, missing };
    r.thdnDb = { -100.0f, -59.0f };
    r.worstSpurDb = { -120.0f, -118.0f };
    r.harmonicDb = { { { -128.0f, -60.0f }, { -135.0f, -121.0f }, { -131.0f, missing }, { -150.0f, -139.5f } } };
    r.harmonicLineDb = { { { -122.4f, -122.0f }, { -122.4f, -122.4f }, { -130.6f, -130.0f }, { -160.0f, -160.0f } } };
    lines = printedLines ([&] { printThdSweepReport (r, "VST3"); });
    ASSERT_EQ (lines.size(), 5);
    EXPECT_EQ (lines[3], "     1000      <-122    -100.00      -120.00      <-122      <-122      <-131      <-140");
    EXPECT_EQ (lines[4], "     2000     -60.00     -59.00      -118.00     -60.00    -121.00          -    -139.50");

    r.axis.clear();
    for (auto* list : { &r.thdDb, &r.thdnDb, &r.worstSpurDb })
        list->clear();
    EXPECT_EQ (printedLines ([&] { printThdSweepReport (r, "VST3"); }).size(), 3) << "head lines only";
}

TEST (DistortionBenchModes, ImdReportLines)
{
    VhImdResult r;
    r.pluginName = "Fx";
    r.standard = "SMPTE";
    r.firstToneHz = 60.05859375;
    r.secondToneHz = 6999.755859375;
    r.imdDb = -80.123;
    r.imdPercent = 0.00987;
    r.floorDb = -130.0;
    r.latencySamples = 12;
    EXPECT_EQ (printedLines ([&] { printImdReport (r, "VST3"); }),
               juce::StringArray ({ "plugin:      Fx (VST3)",
                                    "test:        IMD SMPTE  f1 60.1 Hz + f2 6999.8 Hz @ -6 dBFS peak, 48000 Hz, N 65536",
                                    "IMD:         -80.12 dB (0.0099 %)",
                                    "noise floor: -130.00 dB per bin (median)",
                                    "latency:     12 smp" }));

    // Products under the rounding of the tones (-140 dB re the tones in 32 bits, -300 dB in 64)
    // are arithmetic at most: no number below the floor of the path that made them. The noise
    // floor is the median of some N / 2 = 32768 bins: a total at that rounding holds it under
    // -140 + 10 log10 (2 / 32768) = -182.1 dB (-342.1 dB in 64 bits).
    // With no product standing clear of the noise around it, the IMD is known only to lie under
    // its products just at that height (the noise limit), or the tones' floor when that is higher.
    struct FloorCase { int bits; double imd, noiseLimit, floor; const char* imdLine; const char* floorLine; };
    const FloorCase floors[] = {
        { 32, -170.66, vhNotMeasured, -200.87, "IMD:         below the measurement floor (< -140 dB)",
          "noise floor: below the measurement floor (< -182 dB) per bin" },
        { 32, -139.5, vhNotMeasured, -182.5, "IMD:         -139.50 dB (0.0000 %)", "noise floor: below the measurement floor (< -182 dB) per bin" },
        { 32, -139.5, vhNotMeasured, -181.5, "IMD:         -139.50 dB (0.0000 %)", "noise floor: -181.50 dB per bin (median)" },
        { 64, -170.66, vhNotMeasured, -200.87, "IMD:         -170.66 dB (0.0000 %)", "noise floor: -200.87 dB per bin (median)" },
        { 64, -310.0, vhNotMeasured, -342.5, "IMD:         below the measurement floor (< -300 dB)",
          "noise floor: below the measurement floor (< -342 dB) per bin" },
        { 32, -240.0, -58.77, -95.82, "IMD:         below the measurement floor (< -59 dB)", "noise floor: -95.82 dB per bin (median)" },
        { 32, -240.0, -157.2, -190.0, "IMD:         below the measurement floor (< -140 dB)",
          "noise floor: below the measurement floor (< -182 dB) per bin" },
        { 64, -240.0, -157.2, -190.0, "IMD:         below the measurement floor (< -157 dB)", "noise floor: -190.00 dB per bin (median)" },
    };
    for (const auto& f : floors)
    {
        auto quiet = r;
        quiet.precisionBits = f.bits;
        quiet.imdDb = f.imd;
        quiet.imdPercent = 100.0 * std::pow (10.0, f.imd / 20.0);
        quiet.imdNoiseLimitDb = f.noiseLimit;
        quiet.floorDb = f.floor;
        const auto lines = printedLines ([&] { printImdReport (quiet, "VST3"); });
        EXPECT_EQ (lines[2], f.imdLine) << f.bits << " bits, " << f.imd;
        EXPECT_EQ (lines[3], f.floorLine) << f.bits << " bits, " << f.floor;
    }

    r.standard = "CCIF";
    r.secondOrderDb = -90.0;
    r.thirdOrderDb = -85.5;
    const auto lines = printedLines ([&] { printImdReport (r, "VST3"); });
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[3], "d2:          -90.00 dB");
    EXPECT_EQ (lines[4], "d3:          -85.50 dB");

    // Each order on its own: a difference tone in the noise beside third-order tones that stand clear.
    r.secondOrderDb = -240.0;
    r.secondOrderNoiseLimitDb = -85.76;
    const auto mixed = printedLines ([&] { printImdReport (r, "VST3"); });
    EXPECT_EQ (mixed[2], "IMD:         -80.12 dB (0.0099 %)");
    EXPECT_EQ (mixed[3], "d2:          below the measurement floor (< -86 dB)");
    EXPECT_EQ (mixed[4], "d3:          -85.50 dB");
}

TEST (DistortionBenchModes, ImdNoiseFloorReadsTheNoiseAndNotAWiresArithmetic)
{
    // SMPTE at -6 dBFS peak: the tones are 4 : 1, the stronger one of amplitude A = 0.8 x 10^(-6/20)
    // on its own bin of N = 65536, A N / 2 in the spectrum. White noise of RMS s puts the median
    // bin at s sqrt (N ln 2) (Rayleigh, mean square N s^2). A wire leaves only the float tones'
    // rounding, whose median lies under -140 + 10 log10 (2 / (N / 2)) = -182.1 dB.
    // No product stands 12 dB above noise: the IMD lies under its 20 products just at that
    // height, against the weaker tone (A / 4): 10 log10 (20) + 12 dB + 12.04 dB above the median.
    // Mode 7 of 23 is the noise; its level spans -160 .. 0 dBFS.
    const double n = 65536.0, a = 0.8 * std::pow (10.0, -6.0 / 20.0);
    for (const double noiseDb : { -110.0, -60.0 })
    {
        SCOPED_TRACE (noiseDb);
        const auto lines = runApp ({ "--bench-imd", testplugins::oursPath ("KeldaraTestEffect"), "--param",
                                     "Mode=" + std::to_string (7.0 / 22.0), "--param",
                                     "Noise Level=" + std::to_string ((noiseDb + 160.0) / 160.0) });
        ASSERT_EQ (lines.size(), 2 + 5) << lines.joinIntoString ("\n");
        const auto floor = lines[5].fromFirstOccurrenceOf ("noise floor: ", false, false);
        ASSERT_TRUE (floor.endsWith (" dB per bin (median)")) << lines[5];
        const double s = std::pow (10.0, noiseDb / 20.0);
        const double medianDb = 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
        EXPECT_NEAR (floor.getDoubleValue(), medianDb, 0.3) << lines[5];

        const auto imd = lines[4].fromFirstOccurrenceOf ("IMD:         below the measurement floor (< ", false, false);
        ASSERT_TRUE (imd.endsWith (" dB)")) << lines[4];
        EXPECT_NEAR (imd.getDoubleValue(), medianDb + 20.0 * std::log10 (4.0) + 12.0 + 10.0 * std::log10 (20.0), 1.5) << lines[4];
    }
    const auto wire = runApp ({ "--bench-imd", testplugins::oursPath ("KeldaraTestEffect") });
    ASSERT_EQ (wire.size(), 5) << wire.joinIntoString ("\n");
    EXPECT_EQ (wire[2], "IMD:         below the measurement floor (< -140 dB)");
    EXPECT_EQ (wire[3], "noise floor: below the measurement floor (< -182 dB) per bin");
}

TEST (DistortionBenchModes, UsageAndRefusals)
{
    struct Case { std::vector<std::string> args; const char* output; int exit; };
    const Case cases[] = {
        { { "--bench-thd" }, "usage: KELDARA --bench-thd <path> [--vs freq|level] [--freq hz (above 0, below half the rate)] "
          "[--level -24..0 dBFS] [--sr 8000..768000 Hz] [--points 2..31] [--param name=0..1]...", 1 },
        { { "--bench-imd" }, "usage: KELDARA --bench-imd <path> [--imd smpte|ccif] [--level -24..0 dBFS] [--sr 8000..768000 "
          "Hz] [--fft a power of two 1024..1048576] [--param name=0..1]...", 1 },
        { { "--bench-thd", "x.vst3", "--sr", "0" }, "error: --sr needs a sample rate between 8000 and 768000 Hz (got 0)", 1 },
        { { "--bench-thd", "x.vst3", "--freq", "-5" }, "error: --freq needs a tone frequency above 0 and below 24000 Hz (got -5)", 1 },
        { { "--bench-imd", "x.vst3", "--fft", "1000" }, "error: --fft needs a power of two between 1024 and 1048576 (got 1000)", 1 },
        { { "--bench-imd", "NATIVE:x" }, "error: native: sources are not available in this build", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (runApp (c.args, c.exit), juce::StringArray (c.output));

    for (const char* mode : { "--bench-thd", "--bench-imd" })
    {
        const auto lines = runApp ({ mode, testplugins::oursPath ("KeldaraTestInstrument") });
        ASSERT_EQ (lines.size(), 2) << mode;
        EXPECT_EQ (lines[1], "verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it");
    }
}

TEST (DistortionBenchModes, ThdSweepsOfOurClipper)
{
    // Output Ceiling -12 dBFS (normalised 0.5): clean up to -12 dBFS, distorted above.
    const auto level = runApp ({ "--bench-thd", testplugins::oursPath ("KeldaraTestClipper"), "--vs", "level", "--param", "Output Ceiling=0.5" });
    ASSERT_EQ (level.size(), 1 + 3 + 31);
    EXPECT_EQ (level[0], "set [2] Output Ceiling = -12.00");
    EXPECT_EQ (level[1], "plugin:  KeldaraTestClipper (VST3)");
    EXPECT_EQ (level[2], "sweep:   THD vs level, tone 999.0 Hz @ 48000 Hz, N 16384");
    EXPECT_TRUE (level[4].startsWith ("    -60.0  "));
    EXPECT_TRUE (level[34].startsWith ("      0.0  "));
    for (int i = 0; i < 31; ++i)
    {
        auto cells = juce::StringArray::fromTokens (level[4 + i], " ", "");
        cells.removeEmptyStrings();
        ASSERT_EQ (cells.size(), 8) << level[4 + i];
        EXPECT_EQ (cells[0].getDoubleValue(), -60.0 + 2 * i);
        // A cell under the floor ("<-140") lies below the number it names.
        const double thdn = (cells[2].startsWith ("<") ? cells[2].substring (1) : cells[2]).getDoubleValue();
        EXPECT_EQ (thdn > -60.0, -60.0 + 2 * i > -12.0) << level[4 + i];
    }

    // Only the exact words select a sweep; any other word is refused, never read as the default.
    for (const char* vs : { "LEVEL", "lev" })
    {
        const auto lines = runApp ({ "--bench-thd", testplugins::oursPath ("KeldaraTestClipper"), "--vs", vs, "--points", "2" }, 1);
        EXPECT_EQ (lines, juce::StringArray ("error: --vs needs freq or level (got " + juce::String (vs) + ")"));
    }
}

TEST (DistortionBenchModes, ThdSweepCellsReadHarmonicsThatStandClearAndTheFloorOfTheRest)
{
    // Our effect against level at 999 Hz (bin 341 of 16384, 23 harmonics below Nyquist), -60, -30
    // and 0 dBFS. As a polynomial y = x + 0.1 x^2 its only harmonic is H2 = 0.1 A^2 / 2 against a
    // fundamental of A: 20 log10 (0.05 A) in the THD and H2 cells; H3 .. H5 hold the float tone's
    // rounding alone, under -140 dB. With white noise of RMS s = -110 dBFS instead, a noise bin's
    // median is s sqrt (N ln 2) against the tone's A N / 2, a harmonic counts only 12 dB above
    // it, and the THD of all 23 just at that height is the THD's floor.
    const std::vector<std::string> polynomial = { "--param", "Mode=" + std::to_string (5.0 / 22.0), "--param", "A2=0.5125" };
    const std::vector<std::string> noise = { "--param", "Mode=" + std::to_string (7.0 / 22.0), "--param",
                                             "Noise Level=" + std::to_string ((-110.0 + 160.0) / 160.0) };
    const double n = 16384.0, s = std::pow (10.0, -110.0 / 20.0);
    for (const auto* settings : { &polynomial, &noise })
    {
        const bool noisy = settings == &noise;
        SCOPED_TRACE (noisy ? "noise" : "polynomial");
        std::vector<std::string> args { "--bench-thd", testplugins::oursPath ("KeldaraTestEffect"), "--vs", "level", "--points", "3" };
        args.insert (args.end(), settings->begin(), settings->end());
        const auto lines = runApp (args);
        ASSERT_EQ (lines.size(), 2 + 3 + 3) << lines.joinIntoString ("\n");
        for (int i = 0; i < 3; ++i)
        {
            auto cells = juce::StringArray::fromTokens (lines[5 + i], " ", "");
            cells.removeEmptyStrings();
            ASSERT_EQ (cells.size(), 8) << lines[5 + i];
            const double levelDb = -60.0 + 30.0 * i, a = std::pow (10.0, levelDb / 20.0);
            EXPECT_EQ (cells[0].getDoubleValue(), levelDb);
            const auto below = [&] (int cell, double floorDb, double tolerance)
            {
                EXPECT_TRUE (cells[cell].startsWith ("<")) << lines[5 + i];
                EXPECT_NEAR (cells[cell].substring (1).getDoubleValue(), floorDb, tolerance) << lines[5 + i];
            };
            if (noisy)
            {
                const double lineDb = 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
                below (1, 10.0 * std::log10 (23.0) + lineDb, 1.0);
                for (int h = 4; h < 8; ++h)
                    below (h, lineDb, 2.0); // the median of some 180 bins around each
            }
            else
            {
                const double h2Db = 20.0 * std::log10 (0.05 * a);
                EXPECT_NEAR (cells[1].getDoubleValue(), h2Db, 0.02) << lines[5 + i];
                EXPECT_NEAR (cells[4].getDoubleValue(), h2Db, 0.02) << lines[5 + i];
                for (int h = 5; h < 8; ++h)
                    EXPECT_EQ (cells[h], "<-140") << lines[5 + i];
            }
        }
    }

    // The lowest tone of a frequency sweep, 20.5 Hz on bin 7 at -6 dBFS, has 1169 harmonics below
    // Nyquist, and every bin but 1 .. 3 lies within the tolerance of one: past those, the noise
    // between the multiples of 7 is what they must stand above. H2 .. H5 read the three bins
    // below the tone, too few for a median to hold to a dB: they are only below a floor.
    std::vector<std::string> args { "--bench-thd", testplugins::oursPath ("KeldaraTestEffect"), "--points", "2" };
    args.insert (args.end(), noise.begin(), noise.end());
    const auto lines = runApp (args);
    ASSERT_EQ (lines.size(), 2 + 3 + 2) << lines.joinIntoString ("\n");
    auto cells = juce::StringArray::fromTokens (lines[5], " ", "");
    cells.removeEmptyStrings();
    ASSERT_EQ (cells[0], "20.5078") << lines[5];
    const double a = std::pow (10.0, -6.0 / 20.0);
    const double lineDb = 12.0 + 20.0 * std::log10 (s * std::sqrt (n * std::log (2.0)) / (a * n / 2.0));
    ASSERT_TRUE (cells[1].startsWith ("<")) << lines[5];
    EXPECT_NEAR (cells[1].substring (1).getDoubleValue(), 10.0 * std::log10 (1169.0) + lineDb, 1.0) << lines[5];
    for (int h = 4; h < 8; ++h)
        EXPECT_TRUE (cells[h].startsWith ("<")) << lines[5];
}

TEST (DistortionBenchModes, ImdOfOurPolynomial)
{
    // Mode 5 of 23 is Polynomial; A2 = 0.01 (normalised over -4 .. 4).
    const std::vector<std::string> polynomial = { "--param", "Mode=" + std::to_string (5.0 / 22.0),
                                                  "--param", "A2=" + std::to_string (4.01 / 8.0) };
    auto args = std::vector<std::string> { "--bench-imd", testplugins::oursPath ("KeldaraTestEffect") };
    args.insert (args.end(), polynomial.begin(), polynomial.end());

    const auto smpte = runApp (args);
    ASSERT_EQ (smpte.size(), 2 + 5) << smpte.joinIntoString ("\n");
    EXPECT_EQ (smpte[2], "plugin:      KeldaraTestEffect (VST3)");
    EXPECT_EQ (smpte[3], "test:        IMD SMPTE  f1 60.1 Hz + f2 6999.8 Hz @ -6 dBFS peak, 48000 Hz, N 65536");
    // Second-order sidebands a2 p q around a tone q: IMD = sqrt 2 x 0.01 x 0.8 A, A = -6 dBFS.
    const double expected = 20.0 * std::log10 (std::sqrt (2.0) * 0.01 * 0.8 * std::pow (10.0, -6.0 / 20.0));
    EXPECT_NEAR (smpte[4].fromFirstOccurrenceOf ("IMD:", false, false).getDoubleValue(), expected, 0.05);
    EXPECT_EQ (smpte[6], "latency:     0 smp");

    args.insert (args.end(), { "--imd", "ccif" });
    const auto ccif = runApp (args);
    ASSERT_EQ (ccif.size(), 2 + 7);
    EXPECT_EQ (ccif[3], "test:        IMD CCIF  f1 18999.8 Hz + f2 20000.2 Hz @ -6 dBFS peak, 48000 Hz, N 65536");
    EXPECT_TRUE (ccif[5].startsWith ("d2:          -"));
    // A second-order polynomial makes no third-order products: d3 is arithmetic at most.
    EXPECT_EQ (ccif[6], "d3:          below the measurement floor (< -140 dB)");

    args.back() = "CCIF";
    EXPECT_EQ (runApp (args, 1), juce::StringArray ("error: --imd needs smpte or ccif (got CCIF)")) << "only the exact word selects CCIF";
}
