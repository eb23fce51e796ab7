// A verdict beside chips that show other conditions than its result was measured under names its
// own; one measured under what the chips show says nothing more. Through each tab's own interface
// against a fake window.
#include "analyzers/VhMaterialRender.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "tabs/FakeTabContext.h"
#include "tabs/VhAbTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhYourAudioTab.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
// Returns the conditions text of the first verdict the tab lists for the slot. It asks through
// collectVerdicts, so it works with any tab type that offers that call.
template <typename Tab>
juce::String conditionsOfSlot (const Tab& tab, int slot)
{
    std::vector<VhSlotVerdict> verdicts;
    tab.collectVerdicts (verdicts);
    for (const auto& entry : verdicts)
        if (entry.slot == slot)
            return entry.conditions;
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned. The marker text differs from "", so a missing verdict cannot pass for one that has
    // nothing to add.
    ADD_FAILURE() << "no verdict for slot " << slot;
    return "<no verdict>";
}

/** A file the tabs take as the input: they only ask that it exists. */
struct InputFiles
{
    // Member initialisers run before this body, so folder already has its unique name here;
    // createTempFile only picks that name, and the folder itself has to be made.
    InputFiles() { folder.createDirectory(); }
    // Takes the made files along, so an InputFiles has to outlive the tabs that look for them. The
    // tests declare it first, which destroys it last.
    ~InputFiles() { folder.deleteRecursively(); }
    juce::File make (const juce::String& name) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("not read");
        return file;
    }
    juce::File folder = juce::File::createTempFile ("input-files");
};
} // namespace

// Each case hands a tab a made-up result, sets the chips, and compares the text of the verdict.
// Nothing is rendered, so only the comparison of result and chips is under test.
TEST (VerdictConditions, YourAudioNamesTheInputTempoAndLengthItsRenderWentInWith)
{
    InputFiles files;
    const auto song = files.make ("song.wav");
    const auto loop = files.make ("loop.wav");
    using Signal = VhYourAudioTab::Signal;

    /** A 45 s file rendered for its first 30 s at 120 BPM, or a test input at 120 BPM. */
    const auto render = [&] (Signal source)
    {
        // Only the fields set below differ from a default result. A test input leaves the file and
        // both lengths at their defaults, because they are filled in for a file alone.
        VhMaterialResult r;
        r.slot = 0;
        r.source = (int) source;
        r.bpm = 120.0;
        if (source == Signal::yourFile)
        {
            r.file = song;
            // 30 of 45 s makes this a partial read, which is what lets the length count as a
            // condition in the cases below.
            r.fileSeconds = 45.0;
            r.readSeconds = 30.0;
        }
        return r;
    };
    // One row: the source the result was made from, what the chips show afterwards, and the exact
    // text expected. An empty note means that result and chips agree.
    struct Case
    {
        const char* what;
        Signal rendered, shown;
        juce::File shownFile;
        double shownBpm, shownLength;
        const char* note;
    };
    // The row with a file under a test input keeps song as the shown file, so the note must come
    // from the chosen signal and not from a file that is still set. Files are named without their
    // extension: song.wav gives "song". In the last row both 120 against 90 BPM and the input
    // differ, and one note joins them, input first.
    const Case cases[] = {
        { "the same test input", Signal::pinkNoise, Signal::pinkNoise, {}, 120, 30, "" },
        { "another test input", Signal::pinkNoise, Signal::whiteNoise, {}, 120, 30, "measured on pink noise" },
        { "a test input where the chips show a file", Signal::resonances, Signal::yourFile, song, 120, 30, "measured on resonances" },
        { "a file where the chips show a test input", Signal::yourFile, Signal::pinkNoise, song, 120, 30, "measured on song" },
        { "another file", Signal::yourFile, Signal::yourFile, loop, 120, 30, "measured on song" },
        { "the same file and length", Signal::yourFile, Signal::yourFile, song, 120, 30, "" },
        // The next render reads the 45 s file whole at 60 s, its first 10 s at 10 s.
        { "the same file, read whole next", Signal::yourFile, Signal::yourFile, song, 120, 60, "measured on the first 30 s" },
        { "the same file, read shorter next", Signal::yourFile, Signal::yourFile, song, 120, 10, "measured on the first 30 s" },
        { "another tempo", Signal::pinkNoise, Signal::pinkNoise, {}, 128, 30, "measured at 120 BPM" },
        { "another input and tempo", Signal::pinkNoise, Signal::whiteNoise, {}, 90, 30, "measured on pink noise at 120 BPM" },
    };
    for (const auto& c : cases)
    {
        // A new window and tab for each row keep the signal, params and verdicts of one case out
        // of the next. The tab is built on the window, so the window is declared first and
        // destroyed last.
        FakeTabContext window;
        VhYourAudioTab tab (window);
        tab.setMaterialSignal (c.shown);
        // The params are read, changed in three fields and written back, so the others keep the
        // tab's own values.
        auto materialParams = tab.materialParams();
        materialParams.file = c.shownFile;
        materialParams.bpm = c.shownBpm;
        materialParams.maxSeconds = c.shownLength;
        tab.setMaterialParams (materialParams);
        // The result carries slot 0, the same slot the next line asks for.
        tab.takeMeasured ({ render (c.rendered) });
        EXPECT_EQ (conditionsOfSlot (tab, 0), c.note) << c.what;
    }

    // A file shorter than both lengths is read whole either way: the length is no condition then.
    FakeTabContext window;
    // The test sets neither signal nor tempo on this tab, so this part runs on the tab's own
    // starting values for them.
    VhYourAudioTab tab (window);
    auto materialParams = tab.materialParams();
    materialParams.file = song;
    materialParams.maxSeconds = 60.0;
    tab.setMaterialParams (materialParams);
    auto whole = render (Signal::yourFile);
    // Overwrites the 45 and 30 s from render(): all 8 s were read, and a limit of 60 s would read
    // the same 8 s again. Comparing the limits alone, 30 against 60, would wrongly give a note.
    whole.fileSeconds = whole.readSeconds = 8.0;
    tab.takeMeasured ({ whole });
    EXPECT_EQ (conditionsOfSlot (tab, 0), "");
}

// Adds nothing to LoneSlot, which brings the slot and load(); it gives the test below a suite name
// of its own.
struct VerdictConditionsOfARender : slotfixture::LoneSlot
{
};

// A real render of pink noise through our test effect: its verdict names pink noise once INPUT
// shows white noise, and nothing while INPUT shows pink noise at the tempo it played at.
TEST_F (VerdictConditionsOfARender, PinkNoiseThroughTheTestEffectIsNamedUnderAnotherInput)
{
    // The slot gets its plugin first and is then prepared at 48 kHz with blocks of 512 samples;
    // the render below runs on that prepared slot.
    load (testplugins::ours ("KeldaraTestEffect"));
    slot.prepare (48000.0, 512);
    VhMaterialRender::Params params;
    params.source = (int) VhYourAudioTab::Signal::pinkNoise;
    params.noiseSeconds = 2.0;
    // 100 BPM has to come back in the result, since the last expectation below reads it out of the
    // note.
    params.bpm = 100.0;
    const auto render = VhMaterialRender::run (slot, params, nullptr, {});
    // Stops the test here if the render failed, as the checks below would otherwise judge an empty
    // result.
    ASSERT_EQ (render.error, "");

    FakeTabContext window;
    VhYourAudioTab tab (window);
    auto materialParams = tab.materialParams();
    materialParams.bpm = 100.0;
    tab.setMaterialParams (materialParams);
    tab.setMaterialSignal (VhYourAudioTab::Signal::pinkNoise);
    // The result is handed over once, and the chips are then changed twice. The note must follow
    // them without a new measurement.
    tab.takeMeasured ({ render });
    EXPECT_EQ (conditionsOfSlot (tab, 0), "");
    tab.setMaterialSignal (VhYourAudioTab::Signal::whiteNoise);
    EXPECT_EQ (conditionsOfSlot (tab, 0), "measured on pink noise");
    // Read back from the tab instead of reusing the older copy, so nothing changed since then is
    // undone by writing it back.
    materialParams = tab.materialParams();
    materialParams.bpm = 140.0;
    tab.setMaterialParams (materialParams);
    EXPECT_EQ (conditionsOfSlot (tab, 0), "measured on pink noise at 100 BPM");
}

// Runs the same kind of table on the null test, where the shown signal is given by the params'
// file alone: no file stands for pink noise.
TEST (VerdictConditions, ANullMeasuredOnAnotherSignalThanSignalShowsNamesIt)
{
    InputFiles files;
    const auto loop = files.make ("drum loop.wav");
    const auto mix = files.make ("mix.wav");
    // onPink keeps an empty file, which matches a tab that shows no file.
    VhNullResult onPink;
    onPink.source = "pink noise";
    VhNullResult onLoop;
    // The source text is longer than the file name, so a match cannot rest on comparing the two
    // texts. The row "the same file" expects silence because the file fields agree, while the
    // other rows quote this text whole, extension included.
    onLoop.source = "drum loop.wav (resampled from 44100 Hz)";
    onLoop.file = loop;
    struct Case
    {
        const char* what;
        VhNullResult measured;
        juce::File shown;
        const char* note;
    };
    const Case cases[] = {
        { "pink noise both", onPink, {}, "" },
        { "pink noise under a file", onPink, loop, "measured on pink noise" },
        { "a file under pink noise", onLoop, {}, "measured on drum loop.wav (resampled from 44100 Hz)" },
        { "a file under another file", onLoop, mix, "measured on drum loop.wav (resampled from 44100 Hz)" },
        { "the same file", onLoop, loop, "" },
    };
    for (const auto& c : cases)
    {
        FakeTabContext window;
        VhAbTab tab (window);
        auto nullParams = tab.nullParams();
        nullParams.file = c.shown;
        tab.setNullParams (nullParams);
        tab.takeMeasured ({ c.measured });
        // A null's verdict is looked up under slot -1; the test gives the result no slot of its
        // own.
        EXPECT_EQ (conditionsOfSlot (tab, -1), c.note) << c.what;
    }
}

// Runs the same levels through two tabs, because both must word the note alike.
TEST (VerdictConditions, TheSweepAndDecayViewsNameTheLevelTheirSweepPlayedAt)
{
    struct Case
    {
        double played, shown;
        const char* note;
    };
    // The note gives the level the sweep played at, not the one now shown, with one decimal:
    // played at -12 and shown at 0 gives "sweep at -12.0 dBFS".
    const Case cases[] = { { -12.0, -12.0, "" }, { -12.0, 0.0, "sweep at -12.0 dBFS" }, { 0.0, -24.0, "sweep at 0.0 dBFS" } };
    for (const auto& c : cases)
    {
        FakeTabContext window;
        VhDistortionTab distortion (window);
        // Chosen explicitly, so the test does not depend on the kind a new tab starts with.
        distortion.setKind (VhDistortionTab::Kind::exponentialSweep);
        auto harmonicsParams = distortion.harmonicsParams();
        harmonicsParams.levelDb = c.shown;
        distortion.setHarmonicsParams (harmonicsParams);
        VhImpulseResult sweep;
        sweep.slot = 1;
        sweep.levelDbfs = c.played;
        // The vector type is written out, which keeps the call clear about the kind of result it
        // hands over.
        distortion.takeMeasured (std::vector<VhImpulseResult> { sweep });
        EXPECT_EQ (conditionsOfSlot (distortion, 1), c.note) << "ESS at " << c.played << " under " << c.shown;

        // Shares the window with the distortion tab but takes its own result, so each expectation
        // reads only the verdicts of its own tab.
        VhFrequencyTab frequency (window);
        frequency.setCurveView (VhFrequencyTab::View::decay);
        auto curveParams = frequency.curveParams();
        curveParams.levelDb = c.shown;
        frequency.setCurveParams (curveParams);
        VhDecayResult decay;
        decay.slot = 1;
        decay.levelDbfs = c.played;
        frequency.takeMeasured (std::vector<VhDecayResult> { decay });
        EXPECT_EQ (conditionsOfSlot (frequency, 1), c.note) << "decay at " << c.played << " under " << c.shown;
    }
}
