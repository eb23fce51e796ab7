// A checkup measured side by side gives the figures of one measured one measurement after another:
// the reports built from the two agree line for line, but for what the clock decides (CPU cost, and
// all of AUTOSAVE: its buffer and save times and whether a block fell on a save), which no two runs
// share.
#include "checkup/VhCheckupRun.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/report/VhAiReport.h"
#include "verdicts/report/VhSlotReportPlugin.h"

#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace
{
constexpr double sideBySideRate = 16000.0;

/** Chooses the software test plug-in's behaviour for the instances made while it lives (the
    software tests' children inherit it). */
struct SoftwareBehaviour
{
    explicit SoftwareBehaviour (const char* word) { ::setenv ("KELDARA_TEST_SOFTWARE", word, 1); }
    ~SoftwareBehaviour() { ::unsetenv ("KELDARA_TEST_SOFTWARE"); }
};

/** What a user reads of a checkup: its report's lines and its grades. */
struct CheckupReading
{
    juce::StringArray untimedLines; // the report without the lines of clock-timed figures
    juce::StringArray timedLines;
    VhVerdictSummary summary;
    bool stressRan = false;
};

bool isClockTimedLine (const juce::String& line)
{
    return (line.startsWith ("- about ") && line.contains ("ns per sample")) // the CPU section
           || line.startsWith ("- Autosave: ");
}

/** The software result as if AUTOSAVE had not run. All it finds is the clock's: buffer and save
    times, and whether a block fell on a save (our stress plug-in cannot play while it saves, and
    shows it only when the two meet). */
VhSoftwareResult withoutAutosave (VhSoftwareResult software)
{
    const VhSoftwareResult notRun;
    software.saveTested = notRun.saveTested;
    software.saveCount = notRun.saveCount;
    software.saveBaselineWorstMs = notRun.saveBaselineWorstMs;
    software.saveWorstMs = notRun.saveWorstMs;
    software.saveBudgetMs = notRun.saveBudgetMs;
    software.saveSlowestSaveMs = notRun.saveSlowestSaveMs;
    software.saveNullDb = notRun.saveNullDb;
    software.saveRepeatDb = notRun.saveRepeatDb;
    software.saveNonFinite = notRun.saveNonFinite;
    return software;
}

juce::StringArray reportLines (const VhPluginSlot& slot, const VhCheckupResultSet& r, const VhSoftwareResult& softwareResult)
{
    const std::vector<VhHarmonicsResult> harmonics { r.harmonics };
    const std::vector<VhCurveResult> curves { r.curve };
    const std::vector<VhChecksResult> checks { r.checks };
    const std::vector<VhStressResult> stress { r.stress };
    const std::vector<VhSoftwareResult> software { softwareResult };
    VhReportInput input;
    input.version = "side by side";
    input.sampleRate = sideBySideRate;
    input.plugins.push_back (slotReportPlugin (slot));
    input.harmonics = &harmonics;
    input.curves = &curves;
    input.checks = &checks;
    input.stress = &stress;
    input.software = &software;
    return juce::StringArray::fromLines (buildAiReport (input));
}

CheckupReading readCheckup (const VhPluginSlot& slot, const VhCheckupResultSet& r)
{
    CheckupReading reading;
    for (const auto& line : reportLines (slot, r, withoutAutosave (r.software)))
        if (! isClockTimedLine (line))
            reading.untimedLines.add (line);
    for (const auto& line : reportLines (slot, r, r.software))
        if (isClockTimedLine (line))
            reading.timedLines.add (line);
    reading.summary = overallGrade ({ &r.harmonics, &r.curve, &r.checks, &r.stress, &r.software });
    reading.stressRan = r.stress.error.isEmpty() && r.stress.buffersTested;
    return reading;
}

/** What a checkup told its sink, in the order it arrived: a stage's text when it began, or
    "status: " and the stage's text when it reported its detail. */
class StageLog final : public VhCheckupSink
{
public:
    std::atomic<float>* beginStage (VhCheckupStage stage) override
    {
        const std::scoped_lock held (lock);
        events.add (checkupStageText (stage, VhPluginType::General));
        return nullptr;
    }

    void status (VhCheckupStage stage, const juce::String& text) override
    {
        const std::scoped_lock held (lock);
        events.add ("status: " + checkupStageText (stage, VhPluginType::General) + " " + text);
    }

    juce::StringArray events;

private:
    std::mutex lock;
};

VhCheckupResultSet measureCheckup (VhSlotManager& manager, bool sideBySide, VhCheckupSink& sink)
{
    VhCheckupRequest request;
    request.params = checkupParams (sideBySideRate, {});
    request.harness.program = juce::File (KELDARA_APP_PATH);
    request.sideBySide = sideBySide;
    request.formats = &manager.formatManager;
    return runCheckup (*manager.getSlot (0), request, sink, {});
}

/** The measurements whose blocks are timed run with nothing beside them: distortion and response
    begin before anything else. AUTOSAVE, paced by the clock, runs beside the others, its statuses
    told once the other software tests have ended. */
void expectTimedStepsFirst (const juce::StringArray& events)
{
    const auto all = events.joinIntoString ("\n");
    ASSERT_GE (events.size(), 3) << all;
    EXPECT_EQ (events[0], "DISTORTION") << all;
    EXPECT_EQ (events[1], "FREQUENCY") << all;
    int lastOtherSoftware = -1, firstAutosave = -1;
    for (int i = 0; i < events.size(); ++i)
    {
        const bool autosave = events[i].startsWith ("status: SOFTWARE AUTOSAVE");
        if (autosave && firstAutosave < 0)
            firstAutosave = i;
        if (! autosave && events[i].startsWith ("status: SOFTWARE "))
            lastOtherSoftware = i;
    }
    EXPECT_GE (lastOtherSoftware, 0) << all;
    EXPECT_GT (firstAutosave, lastOtherSoftware) << all;
}

/** Loads the bundle into a manager of its own, sets the controls and measures its checkup, telling
    its stages to the log when there is one. */
CheckupReading measureBundle (const juce::File& bundle, const std::vector<std::pair<const char*, const char*>>& controls,
                              bool sideBySide, StageLog* log = nullptr)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    EXPECT_TRUE (slot.loadFromPath (bundle.getFullPathName(), error, -1)) << error;
    slot.prepare (sideBySideRate, 512);
    for (const auto& [name, value] : controls)
        EXPECT_TRUE (testplugins::setByText (*slot.firstPlugin(), name, value)) << name;
    VhCheckupSink quiet;
    return readCheckup (slot, measureCheckup (manager, sideBySide, log != nullptr ? static_cast<VhCheckupSink&> (*log) : quiet));
}

void expectSameReading (const CheckupReading& sideBySide, const CheckupReading& oneByOne)
{
    EXPECT_TRUE (sideBySide.stressRan);
    const auto& side = sideBySide.untimedLines;
    const auto& alone = oneByOne.untimedLines;
    const auto bothReports = "side by side:\n" + sideBySide.timedLines.joinIntoString ("\n") + "\n" + side.joinIntoString ("\n")
                             + "\none after another:\n" + oneByOne.timedLines.joinIntoString ("\n") + "\n"
                             + alone.joinIntoString ("\n");
    ASSERT_EQ (sideBySide.timedLines.size(), oneByOne.timedLines.size()) << bothReports;
    ASSERT_EQ (side.size(), alone.size()) << bothReports;
    for (int i = 0; i < side.size(); ++i)
        EXPECT_EQ (side[i], alone[i]) << "report line " << i;
    // The software grade may rest on the autosave times, which are the clock's.
    for (auto lane : { &VhVerdictSummary::sound, &VhVerdictSummary::tone, &VhVerdictSummary::honesty, &VhVerdictSummary::robust })
    {
        EXPECT_EQ ((sideBySide.summary.*lane).headline, (oneByOne.summary.*lane).headline);
        EXPECT_EQ ((sideBySide.summary.*lane).detail, (oneByOne.summary.*lane).detail);
    }
}
} // namespace

TEST (CheckupSideBySide, OurPluginsAndZamMeasureAsOneAfterAnother)
{
    struct Case
    {
        juce::File bundle;
        std::vector<std::pair<const char*, const char*>> controls;
    };
    const Case cases[] {
        { testplugins::ours ("KeldaraTestEffect"), { { "Mode", "Hard Clip" }, { "Clip Level", "-12" } } },
        { testplugins::ours ("KeldaraTestStress"), {} },
        { testplugins::zam ("ZaMaximX2"), {} },
    };
    for (const auto& c : cases)
    {
        if (! c.bundle.exists())
        {
            ADD_FAILURE() << c.bundle.getFullPathName() << " is missing";
            continue;
        }
        SCOPED_TRACE (c.bundle.getFileName());
        StageLog log;
        expectSameReading (measureBundle (c.bundle, c.controls, true, &log), measureBundle (c.bundle, c.controls, false));
        expectTimedStepsFirst (log.events);
    }
}

TEST (CheckupSideBySide, InstancesThatAffectEachOtherAreMeasuredAloneAgain)
{
    // shared-static: every instance in a process hears one shared gain and low-pass memory, so a
    // second instance measured beside the first changes what the first plays. shared-buffer: the
    // instances share a buffer that closing any of them frees, silencing the others.
    const auto bundle = testplugins::ours ("KeldaraTestSoftware");
    const std::vector<std::pair<const char*, const char*>> controls { { "Gain", "-6.00" }, { "Tone", "0.50" } };
    for (const auto* behaviour : { "shared-static", "shared-buffer" })
    {
        SCOPED_TRACE (behaviour);
        const SoftwareBehaviour chosen (behaviour);
        expectSameReading (measureBundle (bundle, controls, true), measureBundle (bundle, controls, false));
    }
}

TEST (CheckupSideBySide, APluginWithoutASecondInstanceIsMeasuredOneAfterAnother)
{
    // A plug-in given to the slot in process has no file to load a second instance from.
    const auto measureFake = [] (bool sideBySide)
    {
        VhSlotManager manager;
        auto& slot = *manager.getSlot (0);
        testfakes::addFakeToSlot (slot, [] (juce::AudioBuffer<float>& buffer) { buffer.applyGain (0.5f); });
        slot.prepare (sideBySideRate, 512);
        VhCheckupSink quiet;
        return readCheckup (slot, measureCheckup (manager, sideBySide, quiet));
    };
    expectSameReading (measureFake (true), measureFake (false));
}
