// The lane collectors keep one verdict per shown slot: the worst, the first among equals.
#include "verdicts/VhLaneCollectors.h"

#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhThdSweepResult.h"
#include "signal/VhWaveformResult.h"
#include "verdicts/VhDistortionVerdict.h"

#include "support/CleanResults.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
/** Stands in for the main window: its slots and the view its YOUR AUDIO tab shows. */
class FakeWindow : public VhVerdictWindow
{
public:
    // Two slots match slots 0 and 1 of the fixtures, so a default window shows both of them. Tests
    // lower it to check slots at or past the end.
    int count = 2;
    // Slot indices that isSlotShown denies. While this is empty, every slot inside the count is
    // shown.
    std::set<int> hidden;
    juce::String view = "pitch";

    // In the "pitch" view every render is graded info, so several renders tie and only their order
    // separates them. In another view the grade follows wetOver, so a later render can outrank an
    // earlier one.
    VhVerdict pitchSummary (const VhMaterialResult& result) const
    {
        if (view == "pitch")
            return gradedVerdict (vhgrade::info, "pitch of " + result.sourceLabel);
        return gradedVerdict (result.wetOver ? vhgrade::bad : vhgrade::good, view + " of " + result.sourceLabel);
    }

    int slotCount() const override { return count; }

    // An index outside the count is recorded as a test failure, so a collector run through this
    // fake must compare a slot with slotCount before it asks here. ADD_FAILURE does not end the
    // test, and the lookup below still gives an answer afterwards.
    bool isSlotShown (int slot) const override
    {
        if (slot < 0 || slot >= count)
            ADD_FAILURE() << "asked about slot " << slot << " of " << count;
        return hidden.count (slot) == 0;
    }
};

enum class Kind { good, ok, warn, bad, info };

// A single-tone distortion result of the given slot whose verdict has the given grade; `tag`
// makes verdicts of equal grade tell apart by their detail.
VhHarmonicsResult laneHarmonics (int slot, Kind kind, const char* tag = "")
{
    // Starts from a clean measurement and spoils just the fields that lead to the wanted grade, so
    // nothing else can influence the verdict.
    auto r = testsupport::cleanHarmonics();
    r.slot = slot;
    switch (kind)
    {
        case Kind::good: break;
        // Both fields describe the same distortion and are set together: -50 dB is a ratio of
        // 10^(-50/20) = 0.00316, or about 0.3 %.
        case Kind::ok: r.thdDb = -50.0; r.thdPercent = 0.3; break;
        // The grade comes from the error text itself, so a warn fixture needs a tag that is not
        // empty. Each warn call in these tests passes one.
        case Kind::warn: r.error = tag; break;
        case Kind::bad: r.worstSpurDb = -50.0; r.spurAboveLocalFloorDb = 20.0; break;
        case Kind::info: r.unstable = true; r.instabilityDb = 1.5; break;
    }
    return r;
}

// The collectors append to the list they get. Starting from an empty one makes the returned
// entries exactly those this call added.
std::vector<VhSlotVerdict> collectDistortion (const FakeWindow& slots, const std::vector<VhHarmonicsResult>& results)
{
    std::vector<VhSlotVerdict> verdicts;
    collectDistortionVerdicts (slots, results, verdicts);
    return verdicts;
}

// Compares each field with a non-fatal check, so one run shows all the differences, and `what`
// names the table row or view they belong to.
void expectSameVerdict (const VhVerdict& actual, const VhVerdict& expected, const char* what)
{
    EXPECT_EQ (actual.grade, expected.grade) << what;
    EXPECT_EQ (actual.headline, expected.headline) << what;
    EXPECT_EQ (actual.detail, expected.detail) << what;
    EXPECT_EQ (actual.problems, expected.problems) << what;
    EXPECT_EQ (actual.notes, expected.notes) << what;
}
} // namespace

TEST (LaneCollectors, TheFixturesGiveTheirGrades)
{
    // The later tests rest on this ranking of the fixtures. Info is 0, the lowest number, so it
    // loses to good (1) although it is no worse a finding; a fixture that slipped to another grade
    // would make the "worst wins" cases prove something else.
    const std::pair<Kind, int> kinds[] = { { Kind::good, 1 }, { Kind::ok, 2 }, { Kind::warn, 3 }, { Kind::bad, 4 }, { Kind::info, 0 } };
    for (const auto& [kind, grade] : kinds)
        EXPECT_EQ (distortionVerdict (laneHarmonics (0, kind, "x")).grade, grade) << grade;
}

TEST (LaneCollectors, KeepTheWorstVerdictOfEachSlotWhole)
{
    // The expected verdict is given as an index into `results` and rebuilt with distortionVerdict.
    // The test therefore checks which result was chosen and doesn't depend on the wording of
    // verdicts.
    struct Case
    {
        const char* what;
        std::vector<VhHarmonicsResult> results;
        std::vector<std::pair<int, size_t>> kept; // slot, index of the result whose verdict is kept
    };
    // The pairs in both orders show that the grade decides before the position, and the two warns
    // that a tie leaves the earlier entry in place. In the interleaved case slot 1 meets warn then
    // bad and keeps index 2, slot 0 meets good then ok and keeps index 3. Slot 0 is listed first
    // although a slot 1 result arrived first. A result for slot 2 is dropped, even though it is
    // the worst of all.
    const Case cases[] = {
        { "no results", {}, {} },
        { "slot B only", { laneHarmonics (1, Kind::good) }, { { 1, 0 } } },
        { "left warn, right bad", { laneHarmonics (0, Kind::warn, "left"), laneHarmonics (0, Kind::bad) }, { { 0, 1 } } },
        { "right bad, left warn", { laneHarmonics (0, Kind::bad), laneHarmonics (0, Kind::warn, "left") }, { { 0, 0 } } },
        { "two warns keep the first", { laneHarmonics (0, Kind::warn, "left"), laneHarmonics (0, Kind::warn, "right") }, { { 0, 0 } } },
        { "info then good", { laneHarmonics (0, Kind::info), laneHarmonics (0, Kind::good) }, { { 0, 1 } } },
        { "good then info", { laneHarmonics (0, Kind::good), laneHarmonics (0, Kind::info) }, { { 0, 0 } } },
        { "info only", { laneHarmonics (0, Kind::info) }, { { 0, 0 } } },
        { "ok beats good", { laneHarmonics (0, Kind::good), laneHarmonics (0, Kind::ok), laneHarmonics (0, Kind::good) }, { { 0, 1 } } },
        { "slots interleaved, A listed first",
          { laneHarmonics (1, Kind::warn, "B left"), laneHarmonics (0, Kind::good), laneHarmonics (1, Kind::bad), laneHarmonics (0, Kind::ok) },
          { { 0, 3 }, { 1, 2 } } },
        { "a slot beyond B finds no place", { laneHarmonics (2, Kind::bad), laneHarmonics (0, Kind::good) }, { { 0, 1 } } },
    };

    const FakeWindow bothShown;
    for (const auto& c : cases)
    {
        const auto verdicts = collectDistortion (bothShown, c.results);
        // The loop below indexes c.kept by the position in verdicts, so a size mismatch has to end
        // the test here, before it reads past the end.
        ASSERT_EQ (verdicts.size(), c.kept.size()) << c.what;
        for (size_t i = 0; i < verdicts.size(); ++i)
        {
            EXPECT_EQ (verdicts[i].slot, c.kept[i].first) << c.what;
            expectSameVerdict (verdicts[i].verdict, distortionVerdict (c.results[c.kept[i].second]), c.what);
        }
    }
}

TEST (LaneCollectors, SlotsThatAreNotShownGetNoEntry)
{
    // One result for each of the two slots, with different grades. The worse one belongs to slot
    // 1, so hiding that slot also shows that a bad verdict does not get through on its grade.
    const std::vector<VhHarmonicsResult> results = { laneHarmonics (0, Kind::good), laneHarmonics (1, Kind::bad) };
    struct Case
    {
        const char* what;
        int count;
        std::set<int> hidden;
        std::vector<int> slots;
    };
    // Only a slot the window knows and hides is left out. With a count of 1, slot 1 lies past the
    // end and is still listed, and with a count of 0 both are. The fake would report a failure if
    // the collector asked about such a slot instead of taking it as shown.
    const Case cases[] = {
        { "both shown", 2, {}, { 0, 1 } },
        { "difference mode hides B", 2, { 1 }, { 0 } },
        { "A removed or hidden, its old results stored", 2, { 0 }, { 1 } },
        { "both hidden", 2, { 0, 1 }, {} },
        { "an index beyond the slot count is not skipped", 1, {}, { 0, 1 } },
        { "no slots at all", 0, {}, { 0, 1 } },
    };
    for (const auto& c : cases)
    {
        FakeWindow slots;
        slots.count = c.count;
        slots.hidden = c.hidden;
        std::vector<int> listed;
        // The temporary list returned here lives until the loop ends, because a range-based for
        // binds it to a reference. Only the slot numbers are gathered, in list order, so the
        // comparison covers order as well as presence.
        for (const auto& entry : collectDistortion (slots, results))
            listed.push_back (entry.slot);
        EXPECT_EQ (listed, c.slots) << c.what;
    }
}

TEST (LaneCollectors, EveryLaneAppendsToTheListItIsGiven)
{
    // A failed measurement is graded warn with its error as the detail by every lane's builder,
    // so one record kind per lane shows each collector reads its own results and slot.
    using Collect = std::function<void (const FakeWindow&, std::vector<VhSlotVerdict>&)>;
    // The lanes take vectors of different record types, so each is wrapped in a closure with one
    // common signature. The generic lambda works out the types from the collector and from a
    // default record, which serves as a blank to copy.
    auto lane = [] (auto collect, auto record) -> Collect
    {
        return [collect, record] (const FakeWindow& slots, std::vector<VhSlotVerdict>& verdicts)
        {
            // Two failed records for the same slot tie in grade, so each lane must keep the one
            // with the error "first". Slot 1 is used because a lane that ignored the record's slot
            // and reported 0 would then be noticed.
            auto first = record, second = record;
            first.slot = 1;
            first.error = "first";
            second.slot = 1;
            second.error = "second";
            collect (slots, { first, second }, verdicts);
        };
    };
    // Default records are enough here: the error decides the verdict, so no lane needs believable
    // measurements.
    const std::pair<const char*, Collect> lanes[] = {
        { "distortion", lane (collectDistortionVerdicts, VhHarmonicsResult {}) },
        { "THD sweep", lane (collectThdSweepVerdicts, VhThdSweepResult {}) },
        { "one-sweep distortion", lane (collectEssSweepVerdicts, VhImpulseResult {}) },
        { "intermodulation", lane (collectImdVerdicts, VhImdResult {}) },
        { "decay", lane (collectDecayVerdicts, VhDecayResult {}) },
        { "response", lane (collectResponseVerdicts, VhCurveResult {}) },
        { "compressor", lane (collectCompressorVerdicts, VhDynamicsResult {}) },
        { "output", lane (collectOutputVerdicts, VhWaveformResult {}) },
        { "CPU", lane (collectCpuVerdicts, VhPerfResult {}) },
        { "honesty", lane (collectHonestyVerdicts, VhChecksResult {}) },
    };

    for (const auto& [name, collect] : lanes)
    {
        // The list starts with one entry, so a collector that cleared or overwrote it would fail
        // the size or headline check below.
        std::vector<VhSlotVerdict> verdicts (1); // an entry of an earlier lane stays in front
        verdicts[0].verdict.headline = "earlier";
        collect (FakeWindow {}, verdicts);
        // Ends the test before verdicts[1] is read in case the lane added nothing.
        ASSERT_EQ (verdicts.size(), 2u) << name;
        EXPECT_EQ (verdicts[0].verdict.headline, "earlier") << name;
        EXPECT_EQ (verdicts[1].slot, 1) << name;
        EXPECT_EQ (verdicts[1].verdict.grade, 3) << name;
        EXPECT_EQ (verdicts[1].verdict.detail, "first") << name;

        // The same two records must leave no trace once their slot is hidden, which shows that
        // each lane consults the window itself.
        FakeWindow bHidden;
        bHidden.hidden = { 1 };
        std::vector<VhSlotVerdict> none;
        collect (bHidden, none);
        EXPECT_TRUE (none.empty()) << name;
    }
}

TEST (LaneCollectors, TheThdSweepLaneNotesTheOtherChannel)
{
    // The worst reading is the highest one, -90 dB at the 1000 Hz point, not the -95 dB at 100 Hz.
    // The other channel lies 5 dB higher still, and the detail has to name both.
    VhThdSweepResult sweep;
    sweep.axis = { 100.0f, 1000.0f };
    sweep.thdDb = { -95.0f, -90.0f };
    sweep.otherChannelThdDb = -85.0;
    std::vector<VhSlotVerdict> verdicts;
    collectThdSweepVerdicts (FakeWindow {}, { sweep }, verdicts);
    ASSERT_EQ (verdicts.size(), 1u);
    EXPECT_EQ (verdicts[0].verdict.grade, 3);
    EXPECT_EQ (verdicts[0].verdict.detail,
               "worst THD -90.0 dB @ 1.0 kHz; the other channel reads THD -85.0 dB - set CHANNEL to stereo to see both");
}

TEST (LaneCollectors, YourAudioTakesThePitchSummaryOfTheViewOnScreen)
{
    // The two renders differ in label and in wetOver. The label tells which one was kept, and
    // wetOver makes the second worse in the "render" view only. Both keep the default slot, which
    // the check below expects to be 0.
    VhMaterialResult voice, loud;
    voice.sourceLabel = "voice.wav";
    loud.sourceLabel = "loud.wav";
    loud.wetOver = true;
    const std::vector<VhMaterialResult> renders = { voice, loud };

    for (const char* view : { "pitch", "render" })
    {
        FakeWindow window;
        window.view = view;
        std::vector<VhSlotVerdict> verdicts;
        // The summary comes from a callback, so the collector needs no knowledge of views.
        // Capturing the window by reference is fine because the callback is used while the window
        // is still in scope.
        collectMaterialVerdicts (window, renders, [&window] (const VhMaterialResult& r) { return window.pitchSummary (r); }, verdicts);
        ASSERT_EQ (verdicts.size(), 1u) << view;
        EXPECT_EQ (verdicts[0].slot, 0) << view;
        // In the "pitch" view both are info and the first, voice, stays. In the "render" view
        // voice is good and loud is bad, so the second one wins.
        const auto& expected = juce::String (view) == "pitch" ? voice : loud; // info ties keep the first
        expectSameVerdict (verdicts[0].verdict, window.pitchSummary (expected), view);
    }

    // Hiding slot 0 must drop both renders, whatever the callback would say about them.
    FakeWindow aHidden;
    aHidden.hidden = { 0 };
    std::vector<VhSlotVerdict> none;
    collectMaterialVerdicts (aHidden, renders, [&aHidden] (const VhMaterialResult& r) { return aHidden.pitchSummary (r); }, none);
    EXPECT_TRUE (none.empty());
}
