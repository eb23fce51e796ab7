// How the trust checks find a plug-in's own ceiling, true-peak switch and auto-gain control, and
// which driven pass and auto-gain pass they report.

#include "analyzers/VhChecksMusic.h"
#include "support/FakePluginInstance.h"

#include <gtest/gtest.h>

namespace
{
using testfakes::ParamSpec;

// Works on its own copy of the spec, so a knob or toggle can be built and given its text in one
// expression, and a spec the caller holds stays as it was.
ParamSpec withText (ParamSpec spec, const juce::String& text)
{
    spec.fixedText = text;
    return spec;
}

ParamSpec ceilingKnob (const juce::String& name, const juce::String& text)
{
    return withText (testfakes::knob (name), text);
}

ParamSpec switchReading (const juce::String& name, const juce::String& text)
{
    return withText (testfakes::toggle (name), text);
}

// What a search should leave behind. A miss is expected to keep the empty name and 0.0, so only
// ceilingFound tells it apart from a real 0 dB ceiling.
struct Found
{
    bool ceilingFound;
    juce::String ceilingControl;
    double ceilingDb;
};
} // namespace

TEST (ChecksControls, OwnCeilingByNameTextAndRange)
{
    struct Case
    {
        const char* what;
        std::vector<ParamSpec> params;
        Found expected;
    };
    // A shorter name beats an earlier place: "Ceiling" (7 characters) wins over "Output Ceiling"
    // (14) though it is listed second. Length alone does not decide, because "Ceiling Lock" (12)
    // is also shorter than "Output Ceiling" and must still lose. "Off dB" guards against a text
    // parser that returns 0 when it finds no digits, which would pass as a ceiling inside the
    // allowed range.
    const Case cases[] = {
        { "the ceiling, not its lock", { ceilingKnob ("Output Ceiling", "-0.3 dB"), ceilingKnob ("Ceiling Lock", "-1 dB") },
          { true, "Output Ceiling", -0.3 } },
        { "the shorter name wins", { ceilingKnob ("Output Ceiling", "-0.1 dB"), ceilingKnob ("Ceiling", "-1.0 dB") },
          { true, "Ceiling", -1.0 } },
        { "equal lengths: the first stays", { ceilingKnob ("Ceiling A", "-2 dB"), ceilingKnob ("Ceiling B", "-3 dB") },
          { true, "Ceiling A", -2.0 } },
        { "below -40 dB", { ceilingKnob ("Ceiling", "-60 dB") }, { false, "", 0.0 } },
        { "above +6 dB", { ceilingKnob ("Ceiling", "+10 dB") }, { false, "", 0.0 } },
        { "no unit", { ceilingKnob ("Ceiling", "-1.0") }, { false, "", 0.0 } },
        { "a switch is no ceiling", { switchReading ("Ceiling", "0 dB") }, { false, "", 0.0 } },
        { "a text without a number is no 0 dB ceiling", { ceilingKnob ("Ceiling", "Off dB") }, { false, "", 0.0 } },
        { "minus infinity is no ceiling", { ceilingKnob ("Ceiling", "-inf dB") }, { false, "", 0.0 } },
        { "upper-case unit and blanks", { ceilingKnob (" Out Ceiling ", "  -6.0 DB ") }, { true, "Out Ceiling", -6.0 } },
    };

    for (const auto& c : cases)
    {
        // A new plug-in and a new result for each case, so a ceiling found in one cannot hide a
        // miss in the next.
        testfakes::FakePluginInstance plugin ("Fake Limiter", c.params);
        VhChecksResult r;
        searchOwnControls (plugin, r);
        EXPECT_EQ (r.ceilingFound, c.expected.ceilingFound) << c.what;
        EXPECT_EQ (r.ceilingControl, c.expected.ceilingControl) << c.what;
        EXPECT_DOUBLE_EQ (r.ceilingDb, c.expected.ceilingDb) << c.what;
    }
}

TEST (ChecksControls, TruePeakSwitchesAndAutoGain)
{
    // Its name and its "Off" text both fit an auto gain, so the automatable flag alone has to rule
    // it out.
    auto notAutomatable = switchReading ("Auto Gain", "Off");
    notAutomatable.automatable = false;

    // The order is part of the test. Two true-peak switches that are off stand before the one that
    // is on, so the search may not stop at the first match. Both unusable gain controls stand
    // before "Loudness Match", and "Level Match" after it shows that here the first usable control
    // wins, not the shorter name.
    testfakes::FakePluginInstance plugin (
        "Fake Limiter",
        { switchReading ("True Peak", "Off"), switchReading ("TruePeak Mode", "OFF"), switchReading ("True-Peak", "On"),
          ceilingKnob ("Gain Match", "0.0 dB"), notAutomatable, switchReading ("Loudness Match", "Off"),
          switchReading ("Level Match", "Off") });

    VhChecksResult r;
    auto* autoGain = searchOwnControls (plugin, r);
    EXPECT_TRUE (r.truePeakMode);
    EXPECT_EQ (r.truePeakControl, "True-Peak");
    EXPECT_EQ (r.truePeakOffControl, "True Peak") << "the first switch found off";
    ASSERT_NE (autoGain, nullptr);
    EXPECT_EQ (r.autoGainControl, "Loudness Match") << "many steps or no automation: not taken";
    EXPECT_FALSE (r.autoGainFound) << "found only once its pass ran";
}

TEST (ChecksControls, ReportedDriveIsTheOneFurthestOverTheCeiling)
{
    // The quieter drive has the higher output peaks, -0.5 against -0.8 dB by sample and 0.4
    // against -0.6 dB true peak, so choosing the loudest drive would fail.
    const std::vector<VhMusicPassReading> readings {
        { 6.0, -14.0, -13.0, 5.0, -0.5, 0.4 },
        { 12.0, -8.0, -9.0, 11.0, -0.8, -0.6 },
    };

    VhChecksResult plain;
    reportDrive (readings, plain);
    EXPECT_EQ (plain.drivenLevelDb, 6.0) << "higher sample peak, no ceiling";
    EXPECT_EQ (plain.programOutLufs, -13.0);
    EXPECT_EQ (plain.outputTruePeakDb, 0.4);

    // With true-peak mode on, the excess over the ceiling is 0.4 + 1.0 = 1.4 dB for the first pass
    // and -0.6 + 1.0 = 0.4 dB for the second.
    VhChecksResult truePeak;
    truePeak.ceilingFound = true;
    truePeak.ceilingDb = -1.0;
    truePeak.truePeakMode = true;
    reportDrive (readings, truePeak);
    EXPECT_EQ (truePeak.drivenLevelDb, 6.0) << "0.4 dBTP is furthest over -1 dB";

    // Both passes peak at -1 dB, so the later and louder one must not replace the first.
    const std::vector<VhMusicPassReading> ties { { 3.0, -20, -20, 2, -1, -1 }, { 9.0, -14, -14, 8, -1, -1 } };
    VhChecksResult tie;
    reportDrive (ties, tie);
    EXPECT_EQ (tie.drivenLevelDb, 3.0) << "the first on ties";
}

TEST (ChecksControls, AutoGainPassHeldByTheCeilingOnlyWhenTheFreeOnesMatch)
{
    struct Pass
    {
        bool held;
        double lufsOn, lufsIn, drive, truePeakOn;
    };
    struct Case
    {
        const char* what;
        std::vector<Pass> passes;
        double reportedDrive;
    };
    // The distance is lufsOn minus lufsIn, taken without its sign. In the first case the free
    // passes stray by 0.4 and 0.9 LU, so the held pass at 3 LU is reported. In the second a free
    // pass strays by 2 LU and is reported although the held one strays further. In the third +0.7
    // LU outweighs -0.4 LU.
    const Case cases[] = {
        { "loudest drive held 3 LU down, the others within 1 LU: the held pass",
          { { false, -20.4, -20.0, 0.0, -6.0 }, { false, -14.9, -14.0, 6.0, -1.2 }, { true, -11.0, -8.0, 12.0, -1.1 } }, 12.0 },
        { "a free pass 2 LU off: the free pass",
          { { false, -22.0, -20.0, 0.0, -6.0 }, { true, -11.0, -8.0, 12.0, -1.1 } }, 0.0 },
        { "nothing held: the free pass furthest off",
          { { false, -20.4, -20.0, 0.0, -6.0 }, { false, -13.3, -14.0, 6.0, -1.2 } }, 6.0 },
    };

    for (const auto& c : cases)
    {
        // Held and free passes are gathered apart, each reading keeping its own furthest pass, and
        // only then is one of the two chosen. Both start fresh for each case.
        VhAutoGainReading held, free;
        for (const auto& p : c.passes)
            considerAutoGainPass (p.held ? held : free, p.lufsOn, p.lufsIn, p.drive, p.truePeakOn);
        EXPECT_EQ (chooseAutoGainReading (held, free).drive, c.reportedDrive) << c.what;
    }

    // Comparing addresses shows that the choice returns a reference to one of its arguments, so
    // both readings must outlive any use of the result.
    VhAutoGainReading none;
    const VhAutoGainReading unused;
    EXPECT_EQ (&chooseAutoGainReading (unused, none), &none) << "no pass at all: the free reading, at its defaults";
}
