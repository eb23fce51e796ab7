/*
 * Puts a main component into a requested state and saves it as a PNG, without placing it on the
 * desktop. begin checks the options and turns them into an ordered list of steps; the timer runs
 * one step at a time, holding back while a measurement runs and pausing after each step. Free-form
 * poses come last and go through runStep, which can set nextWait for a longer pause. When the
 * steps are used up, the picture and an optional report are written, and onFinished gets 0, or 1
 * if anything called fail on the way.
 */
#include "selftests/VhUiShotRunner.h"

#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "charts/cards/VhReportCard.h"
#include "core/VhPluginType.h"
#include "core/VhLineEnds.h"
#include "core/VhTextFileReplace.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhPoseReadout.h"
#include "mainwindow/VhSelfTestFlag.h"

#include <cxxabi.h>

namespace
{
constexpr int tickMs = 50;
// Pauses are counted in ticks of 50 ms, so the default is 300 ms.
constexpr int defaultWaitTicks = 6;
constexpr juce::uint32 engineLimitMs = 900000;
constexpr juce::uint32 restLimitMs = 3000;

juce::String typeNameOf (const juce::Component& component)
{
    const char* mangled = typeid (component).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, which has to go back through std::free and not
    // delete. If it fails, the raw type name is used.
    std::unique_ptr<char, void (*) (void*)> readable (abi::__cxa_demangle (mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable != nullptr ? juce::String (readable.get()) : juce::String (mangled);
}

/** The text after the first ":" of a step. */
juce::String argumentOf (const juce::String& step)
{
    return step.fromFirstOccurrenceOf (":", false, false);
}

bool hasPrefix (const juce::String& step, const char* prefix)
{
    return step.startsWithIgnoreCase (prefix);
}

int ticksOf (double ticks)
{
    // The fraction is cut off, and the minimum of 1 keeps a short pause from becoming 0, which
    // would mean the default pause. "wait:30" gives 30 / 50 = 0.6, hence 1 tick.
    return juce::jmax (1, (int) ticks);
}
} // namespace

VhUiShotRunner::VhUiShotRunner (VhUiShotOptions shotOptions) : options (std::move (shotOptions)) {}

VhUiShotRunner::~VhUiShotRunner()
{
    stopTimer();
}

// Doesn't stop the run: later steps and the picture still follow, and the failure shows in the
// exit code.
void VhUiShotRunner::fail (const juce::String& line)
{
    benchPrint (line + "\n");
    failed = true;
}

// On false, the reason has been printed, no timer runs and onFinished is not called, so the caller
// has to end the program itself.
bool VhUiShotRunner::begin()
{
    if (options.outputPath.isEmpty())
    {
        benchPrint ("error: --ui-shot needs an output .png path\n");
        return false;
    }
    if (options.problem.isNotEmpty())
    {
        benchPrint ("error: " + options.problem + "\n");
        return false;
    }

    VhSelfTestFlag::set (true);
    main = std::make_unique<VhMainComponent>();
    main->setBounds (main->getX(), main->getY(), options.width, options.height);

    if (options.tab.isNotEmpty())
    {
        juce::String error;
        // Needs the component, since the tab names to compare with come from it. On failure the
        // component is dropped again.
        if (! resolveShotTab (options.tab, main->tabNames(), tabIndex, error))
        {
            benchPrint (error + "\n");
            main.reset();
            return false;
        }
    }

    // From here on steps are only queued. Their order matters: plug-ins load before parameters and
    // test type are set, and the tab is chosen before anything is measured. Running them from the
    // timer lets the message loop work in between.
    const bool slotA = options.slotAPath.isNotEmpty();
    if (slotA)
        steps.push_back ([this] { loadSlot (0, options.slotAPath); });
    if (options.slotBPath.isNotEmpty())
        steps.push_back ([this] { loadSlot (1, options.slotBPath); });
    if (slotA && ! options.paramAssignments.isEmpty())
        steps.push_back ([this] {
            if (auto* slot = main->tabContext().pluginSlots().getSlot (0))
                if (auto problem = applyParamArgs (*slot, options.paramAssignments); problem.isNotEmpty())
                    fail ("error: " + problem);
        });
    // "auto" queues nothing, so the slot's test type stays as it is after loading.
    if (slotA && options.type.isNotEmpty() && ! options.type.equalsIgnoreCase ("auto"))
        steps.push_back ([this] {
            main->slotRecordStore().setTestType (0, parsePluginType (options.type));
            main->repaint();
        });
    if (slotA)
        steps.push_back ([this] { benchPrint ("slot A tested as: " + pluginTypeName (main->tabContext().slotTestType (0)) + "\n"); });
    if (tabIndex >= 0)
        steps.push_back ([this] { main->selectTab (vhTabNearest (tabIndex)); });
    if (options.audio.isNotEmpty())
        steps.push_back ([this] { applyAudio(); });
    if (options.checkup)
        steps.push_back ([this] { main->pageJobs().runOrCancelCheckup(); });
    if (options.quick)
        steps.push_back ([this] { main->startCheckup (true); });
    if (options.measure)
        steps.push_back ([this] { main->runs().runPrimaryAction(); });
    if (options.listenSeconds >= 0.0)
        steps.push_back ([this] { main->listening().setPlayheadSeconds (options.listenSeconds); });
    if (options.zoom.isNotEmpty())
        steps.push_back ([this] { applyZoom(); });
    // The pose is copied into its step, which runs long after this loop has ended.
    for (const auto& pose : options.poses)
        steps.push_back ([this, pose] { runStep (pose); });

    startTimer (tickMs);
    return true;
}

void VhUiShotRunner::timerCallback()
{
    // Ctrl-C or SIGTERM: no further step, and no picture of a run that did not finish.
    if (VhBenchInterrupt::requested())
    {
        stopTimer();
        benchPrint ("error: aborted\n");
        if (onFinished)
            onFinished (VhBenchInterrupt::exitCode());
        return;
    }
    const auto now = juce::Time::getMillisecondCounter();
    if (main->measurementRunning())
    {
        // Nothing goes on while the engine runs, for up to 15 minutes after the last step. Past
        // that the run counts as failed but continues, so a picture is still written.
        if (now < engineDeadline)
            return;
        fail ("warning: engine still running after " + juce::String ((int) engineLimitMs) + " ms");
    }

    // Reached only when no measurement holds the tick back, so the pause after a measuring step
    // starts counting when the measurement has ended.
    if (waitTicks > 0)
    {
        --waitTicks;
        return;
    }

    if (nextStep >= steps.size())
    {
        // Drawn while everything still runs: asking the threads to rest switches LIVE off.
        if (! shotWritten)
        {
            // Done once; the ticks after it only wait for the threads to rest.
            writeShot();
            endDeadline = now + restLimitMs;
        }
        // Gives up waiting after 3 seconds and ends anyway, without marking the run as failed.
        if (! main->readyToQuit() && now <= endDeadline)
            return;
        stopTimer();
        if (onFinished)
            onFinished (failed ? 1 : 0);
        return;
    }

    // One step per turn. A step may set nextWait while it runs; 0 stands for the default, and it
    // is cleared afterwards so that one long pause doesn't carry over to the next step.
    steps[nextStep++]();
    waitTicks = nextWait > 0 ? nextWait : defaultWaitTicks;
    nextWait = 0;
    // The clock is read again, because the step itself may have taken a while, such as loading a
    // plug-in.
    engineDeadline = juce::Time::getMillisecondCounter() + engineLimitMs;
}

// Runs one pose. Names are matched without regard to case, and text after the first colon is the
// argument. Branches that set no nextWait get the default pause. An unknown pose marks the run as
// failed, but the remaining ones still run.
void VhUiShotRunner::runStep (const juce::String& step)
{
    const auto argument = argumentOf (step);

    if (hasPrefix (step, "why:"))
    {
        renderOnce();
        openPoseReadout (*main, argument, [this] (const VhExplainTarget& target) { main->showExplanation (target); });
    }
    else if (hasPrefix (step, "hover:"))
        sendPointer (step, argument, false, false, true);
    else if (hasPrefix (step, "click:"))
        sendPointer (step, argument, false, true, false);
    else if (hasPrefix (step, "press:"))
        sendPointer (step, argument, true, true, false);
    else if (hasPrefix (step, "tab:"))
    {
        main->selectTab (vhTabNearest (argument.getIntValue()));
        // 60 ticks are 3 seconds.
        nextWait = 60;
    }
    else if (hasPrefix (step, "loada:"))
    {
        loadSlot (0, argument);
        nextWait = 60;
    }
    else if (step.equalsIgnoreCase ("unloada"))
    {
        if (auto* slot = main->tabContext().pluginSlots().getSlot (0))
            slot->clear();
        nextWait = 20;
    }
    else if (hasPrefix (step, "param:"))
    {
        setParameterPose (argument);
        nextWait = 40;
    }
    else if (step.equalsIgnoreCase ("measure"))
        main->runs().runPrimaryAction();
    else if (hasPrefix (step, "shot:"))
        writeShotTo (argument);
    else if (hasPrefix (step, "live:"))
    {
        main->liveControl().allowInSelfTest();
        main->liveControl().maybeStart();
        // The argument is in seconds and a second has 20 ticks, so "live:2" pauses for 40 ticks.
        // Live analysis isn't stopped after that; it runs on into the following steps.
        nextWait = ticksOf (argument.getDoubleValue() * 20.0);
    }
    else if (hasPrefix (step, "wait:"))
        nextWait = ticksOf (argument.getDoubleValue() / tickMs);
    else if (step.equalsIgnoreCase ("export"))
        main->exports().exportIfAnything();
    else if (step.equalsIgnoreCase ("home"))
        main->showOverviewPage();
    else if (step.equalsIgnoreCase ("shootout"))
        main->pageJobs().shootoutIfIdle();
    else if (step.equalsIgnoreCase ("deck"))
        main->toggleParamDeck();
    else if (step.equalsIgnoreCase ("shortcuts"))
        main->toggleShortcuts();
    else
        fail ("error: unknown pose '" + step + "'");
}

void VhUiShotRunner::loadSlot (int slot, const juce::String& path)
{
    juce::String error;
    if (! main->loadPluginIntoSlot (slot, path, error))
        fail ("error: slot " + juce::String (slot == 0 ? "A" : "B") + ": " + error);
}

void VhUiShotRunner::setParameterPose (const juce::String& argument)
{
    auto* slot = main->tabContext().pluginSlots().getSlot (0);
    auto* plugin = slot != nullptr ? slot->firstPlugin() : nullptr;
    // Without a plug-in in slot A, or with an index out of range below, the pose does nothing and
    // doesn't count as a failure.
    if (plugin == nullptr)
        return;

    // "param:3:0.5" arrives here as "3:0.5" and sets parameter 3 to 0.5 on JUCE's normalised scale
    // from 0 to 1. Without the second colon the value is 0.
    const int index = argument.upToFirstOccurrenceOf (":", false, false).getIntValue();
    const float value = argument.containsChar (':') ? argument.fromFirstOccurrenceOf (":", false, false).getFloatValue() : 0.0f;
    const auto& parameters = plugin->getParameters();
    if (index < 0 || index >= parameters.size())
        return;

    auto* parameter = parameters[index];
    parameter->setValueNotifyingHost (value);
    benchPrint ("  (pose: " + parameter->getName (64) + " = " + parameter->getCurrentValueAsText() + ")\n");
}

// Off the desktop no paint comes by itself. This draws the window once and throws the image away,
// so that state set during painting is current for the pose that follows.
void VhUiShotRunner::renderOnce()
{
    main->createComponentSnapshot (main->getLocalBounds(), true, 1.0f);
}

// Calls the target's mouse handlers directly instead of going through a native window, so no
// enter, exit or drag comes with them. "press:" sends mouseDown and then mouseUp, "click:" mouseUp
// alone, "hover:" mouseMove.
void VhUiShotRunner::sendPointer (const juce::String& step, const juce::String& argument, bool down, bool up, bool move)
{
    renderOnce();
    // "120,45" gives the point (120, 45) in the main component; "120" alone gives (120, 0).
    const juce::Point<int> point (argument.upToFirstOccurrenceOf (",", false, false).getIntValue(),
                                  argument.containsChar (',') ? argument.fromFirstOccurrenceOf (",", false, false).getIntValue() : 0);

    // The component JUCE's own hit test finds there, as a real pointer would reach it.
    auto* deepest = main->getComponentAt (point);
    // A point outside the window hits nothing, and the main component takes the event itself.
    juce::Component* target = deepest != nullptr ? deepest : main.get();

    // Handlers expect positions in their own coordinates. The same point serves as the mouse-down
    // position, so the event shows no drag distance.
    const auto local = target->getLocalPoint (main.get(), point.toFloat());
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), local, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, target, target, now, local, now, 1, false);

    benchPrint ("  (pose: " + step + " -> " + typeNameOf (*target) + " at " + juce::String (juce::roundToInt (local.x))
                + "," + juce::String (juce::roundToInt (local.y)) + ")\n");

    if (move)
        target->mouseMove (event);
    if (down)
        target->mouseDown (event);
    if (up)
        target->mouseUp (event);
}

void VhUiShotRunner::applyAudio()
{
    const auto view = shotAudioView (options.view);
    const auto signal = shotAudioSignal (options.audio);
    // A known signal name selects that built-in signal; otherwise the option's text is taken as
    // the path of an audio file.
    if (signal != VhYourAudioTab::Signal::yourFile)
    {
        main->selectTab (VhTab::yourAudio);
        main->tab<VhYourAudioTab>().setSignal (signal, false);
        if (view.has_value())
            main->tab<VhYourAudioTab>().setMaterialView (*view);
        main->rebuildChart();
        return;
    }
    auto& yourAudio = main->tab<VhYourAudioTab>();
    if (view.has_value())
        yourAudio.setMaterialView (*view);
    // getChildFile returns an absolute path unchanged and resolves a relative one against the
    // working directory.
    const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (options.audio).getFullPathName();
    if (juce::File::isAbsolutePath (path))
        yourAudio.setFile (juce::File (path), false);
    main->selectTab (VhTab::yourAudio);
}

void VhUiShotRunner::applyZoom()
{
    const auto low = options.zoom.upToFirstOccurrenceOf (",", false, false).getDoubleValue();
    // "20,200" zooms to 20..200. Without a comma the upper end is 0, so "500" fails the test below
    // and the chart keeps its range.
    const auto high = options.zoom.containsChar (',') ? options.zoom.fromFirstOccurrenceOf (",", false, false).getDoubleValue() : 0.0;
    if (high > low)
        main->chart().setXZoom ({ low, high });
}

void VhUiShotRunner::writeShot()
{
    writeShotTo (options.outputPath);
    // Set even when the write failed, so the timer doesn't try again on each tick; the failure is
    // kept in the exit code.
    shotWritten = true;
}

// Also serves the "shot:" pose, which saves extra pictures along the way without replacing the
// final one. If a report path is set, the report is rewritten with each picture, so the last one
// stays.
void VhUiShotRunner::writeShotTo (const juce::String& path)
{
    // The scale multiplies the pixel size: a window 1440 wide at scale 2 gives an image 2880 wide.
    const auto image = main->createComponentSnapshot (main->getLocalBounds(), true, options.scale);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (const auto written = VhReportCard::writePng (image, file); written)
        benchPrint ("wrote " + file.getFullPathName() + "  (" + juce::String (image.getWidth()) + "x"
                    + juce::String (image.getHeight()) + ")\n");
    else
        fail ("error: " + written.failureText (file.getFullPathName()));

    if (options.reportPath.isNotEmpty())
        writeReport();
}

void VhUiShotRunner::writeReport()
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.reportPath);
    const auto text = withCrLfLineEnds (main->exports().buildAiReport());
    if (const auto written = writeTextFileReplacing (file, text))
        benchPrint ("wrote " + file.getFullPathName() + "\n");
    else
        fail ("error: " + written.failureText (file.getFullPathName()));
}
