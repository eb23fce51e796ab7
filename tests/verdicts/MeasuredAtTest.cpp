// What a shown result was measured under, told beside its verdict: the setting before the plug-in's
// settings changed, and a level other than the one the page shows.
#include "verdicts/VhMeasuredAt.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (MeasuredAt, NamesTheSettingAResultWasMeasuredAtOnceAUserSetControlChanged)
{
    // Each line reads "name = value", with an optional tag in brackets at the end. The tag
    // matters: a change on a [bypass] line counts as a changed setting, one on a [not automatable]
    // line does not.
    const juce::StringArray wire { "Mode = Wire", "Gain = 0.00 dB", "Bypass = Off  [bypass]",
                                   "Contract Violations = 0  [not automatable]" };
    struct Case
    {
        const char* what;
        juce::StringArray now;
        const char* note;
    };
    // The note gives the old value of the first changed control and counts the others. With Mode
    // and Gain both moved it reads "Mode Wire and 1 other setting". A control that exists only in
    // the new list has no earlier value to quote, so the Drive case gets the general wording.
    const Case cases[] = {
        { "nothing moved", wire, "" },
        { "one control moved", { "Mode = Silence", "Gain = 0.00 dB", "Bypass = Off  [bypass]", "Contract Violations = 0  [not automatable]" },
          "measured at Mode Wire - settings changed since" },
        { "two moved", { "Mode = Silence", "Gain = -6.00 dB", "Bypass = Off  [bypass]", "Contract Violations = 0  [not automatable]" },
          "measured at Mode Wire and 1 other setting - settings changed since" },
        { "bypass engaged", { "Mode = Wire", "Gain = 0.00 dB", "Bypass = On  [bypass]", "Contract Violations = 0  [not automatable]" },
          "measured at Bypass Off - settings changed since" },
        // A read-only control (a meter, a counter) changes by itself: it is no setting.
        { "a meter moved", { "Mode = Wire", "Gain = 0.00 dB", "Bypass = Off  [bypass]", "Contract Violations = 3  [not automatable]" }, "" },
        { "the summary of untouched controls changed", { "Mode = Wire", "Gain = 0.00 dB", "Bypass = Off  [bypass]", "(2 further controls, not automatable, are at their default values)" }, "" },
        { "a control appeared", { "Mode = Wire", "Gain = 0.00 dB", "Bypass = Off  [bypass]", "Drive = 1.0" }, "settings changed since it was measured" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (settingsChangedNote (wire, c.now), c.note) << c.what;
}

TEST (MeasuredAt, ALevelIsNamedWhereThePageShowsAnotherOrNone)
{
    // Stands for a page that shows no level. A played level then has nothing to agree with and is
    // named whatever its value.
    const auto none = vhNoLevelShown;
    struct Case
    {
        double played, shown;
        const char* note;
    };
    // A difference of 0.04 dB stays silent and one of 0.1 dB is named, so the note does not appear
    // for levels that both print as -6.0. NaN and -999 mean that no level was played, and they
    // give no note even where the page shows none.
    const Case cases[] = {
        { 5.9, -6.0, "tone at +5.9 dBFS" }, { -6.0, -6.0, "" },   { -6.04, -6.0, "" },
        { -6.1, -6.0, "tone at -6.1 dBFS" }, { -12.0, none, "tone at -12.0 dBFS" },
        { std::nan (""), -6.0, "" },          { -999.0, none, "" }, // nothing was played
    };
    for (const auto& c : cases)
        EXPECT_EQ (levelNote ("tone", c.played, c.shown), c.note) << c.played << " on " << c.shown;

    // The number is an offset on peaks of -1 dBFS: 12.9 gives -1.0 + 12.9 = +11.9, and 0.0 gives
    // -1.0. With false as the first argument there is no note at all.
    EXPECT_EQ (musicLevelNote (true, 12.9), "music at +11.9 dBFS peaks");
    EXPECT_EQ (musicLevelNote (true, 0.0), "music at -1.0 dBFS peaks");
    EXPECT_EQ (musicLevelNote (false, 0.0), "");
}

TEST (MeasuredAt, AnInputIsNamedWhereThePageShowsAnother)
{
    // The measured side of each comparison: 120 BPM and 30 seconds of the song. The cases change
    // only what the page shows.
    const VhInputConditions song { "/music/song.wav", "song", 120.0, 30.0 };
    struct Case
    {
        const char* what;
        VhInputConditions shown;
        const char* note;
    };
    // The note quotes the measured values, never the shown ones. A tempo 0.4 BPM away is taken as
    // equal, 126 against 120 is not, and a shown tempo of 0 leaves the tempo out of the
    // comparison. The length is named only when the input is the same: with pink noise shown, the
    // song's name replaces "the first 30 s".
    const Case cases[] = {
        { "the same", song, "" },
        { "a tempo within half a BPM", { "/music/song.wav", "song", 120.4, 30.0 }, "" },
        { "a length within half a second", { "/music/song.wav", "song", 120.0, 30.4 }, "" },
        { "another input", { "pink noise", "pink noise", 120.0, 0.0 }, "measured on song" },
        { "another input and tempo", { "pink noise", "pink noise", 126.0, 0.0 }, "measured on song at 120 BPM" },
        { "another length and tempo", { "/music/song.wav", "song", 90.0, 45.0 }, "measured on the first 30 s at 120 BPM" },
        { "no tempo shown", { "/music/song.wav", "song", 0.0, 30.0 }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (inputNote (song, c.shown), c.note) << c.what;

    // A short read keeps its tenth of a second.
    EXPECT_EQ (inputNote ({ "/a.wav", "a", 0.0, 4.5 }, { "/a.wav", "a", 0.0, 8.0 }), "measured on the first 4.5 s");
}

TEST (MeasuredAt, TheMarkLeadsTheChangedSlotsNumbersAndKeepsTheColumnsAligned)
{
    // Two slots and the difference row, which belongs to neither, so its -1 must pass through the
    // callback without being marked.
    std::vector<VhMetricGroup> groups (3);
    groups[0].slot = 0;
    groups[1].slot = 1;
    groups[2].slot = -1; // A minus B
    // One metric in each group makes an inserted row easy to see: the size goes from 1 to 2 and
    // GAIN@1K moves to index 1.
    for (auto& g : groups)
        g.metrics.emplace_back ("GAIN@1K", "6.00 dB", 0, "");
    // Copied before the groups are marked, so these still hold their single metric. Slot 0 then
    // becomes a failed measurement, with an error and no numbers.
    auto failed = groups;
    failed[0].metrics.clear();
    failed[0].error = "Plugin crashed";

    const auto aChanged = [] (int slot) { return slot == 0 ? juce::String ("measured at Peak Gain 6.0 dB - settings changed since") : juce::String(); };
    markSettingsChanged (groups, aChanged);
    // Checked first because the next lines read metrics[0], which would be out of bounds if the
    // list were empty.
    ASSERT_EQ (groups[0].metrics.size(), 2u);
    EXPECT_EQ (groups[0].metrics[0].value, "measured at Peak Gain 6.0 dB - settings changed since");
    EXPECT_EQ (groups[0].metrics[0].grade, vhgrade::warn);
    // The groups whose settings did not change get a blank row at the top. Without it their
    // GAIN@1K would stand one row higher than the one in slot 0.
    for (size_t i : { 1u, 2u })
    {
        ASSERT_EQ (groups[i].metrics.size(), 2u) << i;
        EXPECT_TRUE (groups[i].metrics[0].value.isEmpty()) << i;
        EXPECT_EQ (groups[i].metrics[1].label, "GAIN@1K") << i;
    }

    // Nothing changed, or only a failed measurement's slot: the groups stay as they are.
    auto unchanged = failed;
    // An empty string from the callback means "unchanged", so no group gets a mark or a blank row.
    markSettingsChanged (unchanged, [] (int) { return juce::String(); });
    markSettingsChanged (failed, aChanged);
    // Slot 0 must not gain a mark in place of its missing numbers, and slot 1 must keep exactly
    // one metric: a blank row is added only when some group really carries a mark.
    for (const auto* list : { &unchanged, &failed })
    {
        EXPECT_TRUE ((*list)[0].metrics.empty());
        EXPECT_EQ ((*list)[1].metrics.size(), 1u);
    }
}
