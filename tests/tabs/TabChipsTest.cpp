// The chips of the tabs that build their own, through a tab's own interface against a fake window:
// what each chip reads, what a choice in its picker writes and what it asks the window to do next.
#include "charts/VhTabCharts.h"
#include "signal/VhMaterialResult.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhWaveformTab.h"
#include "tabs/FakeTabContext.h"

#include <gtest/gtest.h>

TEST (TabChips, DistortionModeNamesEachKindAndItsPickerWritesTheChosenOne)
{
    FakeTabContext window;
    VhDistortionTab distortion (window);
    using Kind = VhDistortionTab::Kind;
    const std::pair<Kind, const char*> names[] = {
        { Kind::singleTone, "single tone" }, { Kind::thdAgainstFrequency, "THD vs freq" }, { Kind::thdAgainstLevel, "THD vs level" },
        { Kind::imdSmpte, "IMD SMPTE" },     { Kind::imdCcif, "IMD CCIF" },                { Kind::exponentialSweep, "ESS sweep" },
        { Kind::map2d, "2D sweep" },
    };
    for (const auto& [kind, name] : names)
    {
        distortion.setKind (kind);
        const auto chips = chipsOf (distortion);
        ASSERT_NE (chipNamed (chips, "MODE"), nullptr) << name;
        EXPECT_EQ (chipNamed (chips, "MODE")->value, name);
    }

    // The picker's rows are the kinds in their saved order; a choice's id is its row plus one.
    distortion.setKind (Kind::singleTone);
    chipNamed (chipsOf (distortion), "MODE")->onClick();
    ASSERT_EQ (window.shownChoices.size(), std::size (names));
    EXPECT_TRUE (window.shownChoices[0].current);
    window.choose (6);
    EXPECT_EQ (distortion.kind(), Kind::exponentialSweep);
    ASSERT_EQ (window.followUpsAsked.size(), 1u);
    EXPECT_EQ (window.followUpsAsked.back(), VhChipKit::followLive | VhChipKit::followChart);

    // A choice outside the rows writes nothing and asks nothing.
    window.choose (99);
    EXPECT_EQ (distortion.kind(), Kind::exponentialSweep);
    EXPECT_EQ (window.followUpsAsked.size(), 1u);
}

TEST (TabChips, TheToneChipsAreLockedWhereTheDistortionKindSweepsThemButNeverOnWaveform)
{
    FakeTabContext window;
    VhDistortionTab distortion (window);
    VhWaveformTab waveform (window, distortion);
    using Kind = VhDistortionTab::Kind;
    struct Case
    {
        Kind kind;
        const char* freqLock;
        const char* levelLock;
    };
    const Case cases[] = {
        { Kind::singleTone, "", "" },
        { Kind::thdAgainstFrequency, "SWEPT", "" },
        { Kind::thdAgainstLevel, "", "SWEPT" },
        { Kind::imdSmpte, "60 Hz + 7 kHz", "" },
        { Kind::imdCcif, "19 + 20 kHz", "" },
        { Kind::exponentialSweep, "SWEPT", "" },
        { Kind::map2d, "SWEPT", "" },
    };
    for (const auto& c : cases)
    {
        distortion.setKind (c.kind);
        const auto onDistortion = chipsOf (distortion);
        ASSERT_NE (chipNamed (onDistortion, "FREQ"), nullptr);
        ASSERT_NE (chipNamed (onDistortion, "LEVEL"), nullptr);
        EXPECT_EQ (chipNamed (onDistortion, "FREQ")->lockedText, c.freqLock) << (int) c.kind;
        EXPECT_EQ (chipNamed (onDistortion, "LEVEL")->lockedText, c.levelLock) << (int) c.kind;

        const auto onWaveform = chipsOf (waveform);
        ASSERT_NE (chipNamed (onWaveform, "FREQ"), nullptr);
        ASSERT_NE (chipNamed (onWaveform, "LEVEL"), nullptr);
        EXPECT_FALSE (chipNamed (onWaveform, "FREQ")->isLocked()) << (int) c.kind;
        EXPECT_FALSE (chipNamed (onWaveform, "LEVEL")->isLocked()) << (int) c.kind;
    }

    // WAVEFORM's FREQ writes the one test tone both tabs play, and only live analysis follows.
    chipNamed (chipsOf (waveform), "FREQ")->onClick();
    ASSERT_FALSE (window.shownPresets.empty());
    window.setPreset (5000.0);
    EXPECT_EQ (distortion.harmonicsParams().frequency, 5000.0);
    EXPECT_EQ (distortion.toneFrequencyText(), "5 kHz");
    EXPECT_EQ (window.followUpsAsked.back(), VhChipKit::followLive);
}

TEST (TabChips, FrequencyViewForgetsTheLiveRangeAndTheDecayViewAddsItsOwnChips)
{
    FakeTabContext window;
    VhFrequencyTab frequency (window);
    const auto magnitude = chipsOf (frequency);
    EXPECT_EQ (chipNamed (magnitude, "TAIL"), nullptr);

    chipNamed (magnitude, "VIEW")->onClick();
    ASSERT_EQ (window.shownChoices.size(), 4u);
    window.choose (2);
    EXPECT_EQ (frequency.curveView(), VhFrequencyTab::View::groupDelay);
    EXPECT_EQ (window.followUpsAsked.back(), VhChipKit::followLive | VhChipKit::followFreshRange | VhChipKit::followChart);

    frequency.setCurveView (VhFrequencyTab::View::decay);
    const auto decay = chipsOf (frequency);
    ASSERT_NE (chipNamed (decay, "TAIL"), nullptr);
    ASSERT_NE (chipNamed (decay, "DISPLAY"), nullptr);
    EXPECT_EQ (chipNamed (decay, "RANGE"), nullptr);

    // The waterfall is a heat map: the window's RANGE chip joins.
    chipNamed (decay, "DISPLAY")->onClick();
    window.choose (1);
    EXPECT_TRUE (frequency.decayWaterfall());
    EXPECT_EQ (window.followUpsAsked.back(), VhChipKit::followPointer | VhChipKit::followChart);
    EXPECT_NE (chipNamed (chipsOf (frequency), "RANGE"), nullptr);
}
