/*
 * Paints the overview page: a start page while no slot is loaded, otherwise one lane for each slot
 * that holds a plugin. Drawing and hit areas are made in the same pass, so whatever can be clicked
 * is pushed to pageHotspots with its action code beside the code that draws it. A lane looks up
 * the slot's results, grades them into a summary, replaces verdicts the tests cannot support, and
 * then lays out header, verdict, an optional panel and four question rows. Rectangles are cut from
 * a shrinking remainder, so the order of the cuts is the layout.
 */
#include "mainwindow/VhMainComponent.h"

#include "core/VhPluginType.h"
#include "mainwindow/VhPageActionCodes.h"
#include "mainwindow/VhTrackedText.h"
#include "signal/VhResultLists.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/VhMeasuredAt.h"
#include "verdicts/VhRenderVerdict.h"

#include <cmath>

using juce::Justification;
using juce::Rectangle;

namespace
{
constexpr float rowGap = 6.0f;

void drawPlain (juce::Graphics& g, const juce::String& text, Rectangle<float> area, float size, int weight,
                juce::Colour colour, Justification justification, bool ellipsis = true)
{
    g.setColour (colour);
    g.setFont (ZuFonts::font (size, weight));
    g.drawText (text, area, justification, ellipsis);
}

// For lines that inform without judging, such as a hint or a question to the user.
VhVerdict infoVerdict (const juce::String& headline)
{
    return gradedVerdict (vhgrade::info, headline);
}

// A slot without a plugin object counts as taking no audio.
bool takesAudioInput (const juce::AudioPluginInstance* plugin)
{
    return plugin != nullptr && plugin->getTotalNumInputChannels() > 0;
}

// Empty text stays empty, because substring clamps its range.
juce::String upperFirst (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

/** One question of a lane. */
struct LaneRow
{
    juce::String tag, question;
    VhVerdict verdict;
    // Action code registered in pageHotspots for the whole row.
    int action = 0;
    juce::String link { "SEE IT >" };
    // Drawn only in rows wider than 620 px.
    juce::String note;
    // Set on the job row when the slot has cards; the strip still needs enough lane height to
    // appear.
    bool carriesCards = false;
    juce::String conditions {};      // the level it was measured at, which the overview shows nowhere else
    juce::String settingsChanged {}; // settingsChangedNote of the results it draws on
};

struct StepText
{
    const char* number;
    const char* title;
    const char* text;
};

// The start page divides its width by three, so a fourth step would need that divisor changed.
constexpr StepText homeSteps[] = {
    { "1", "DROP IT", "onto a slot, or straight onto this window" },
    { "2", "IT MEASURES ITSELF", "distortion, frequency and honesty, right away" },
    { "3", "CHECKUP FOR THE REST", "stress and build take a minute - one click" },
};

// Paired by index with typeButtonTypes. The loop that draws the buttons and the width sum both
// count nine, so a new kind means changing all four places.
constexpr const char* typeButtonLabels[] = { "CLIPPER", "SATURATOR", "LIMITER", "COMPRESSOR", "EQ",
                                             "RESONANCE", "REVERB / DELAY", "VOCAL TUNER", "SOMETHING ELSE" };
// The last button sends 0, the others 1 to 8 in label order.
constexpr int typeButtonTypes[] = { 1, 2, 3, 4, 5, 6, 7, 8, 0 };

// Turns processing time into a rough CPU word, or an empty string when there is no usable timing.
juce::String cpuNote (const VhHarmonicsResult* harmonics, double sampleRate)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (harmonics == nullptr || harmonics->error.isNotEmpty() || ! (harmonics->cpuNsPerSample > 0.0))
        return {};
    // Nanoseconds per sample times samples per second, then 1e-9 for seconds and 100 for percent.
    // 1000 ns at 48000 Hz gives 4.8, which is light; 2500 ns gives 12, which is moderate.
    const auto percent = harmonics->cpuNsPerSample * sampleRate * 1e-7;
    if (percent < 10.0)
        return "LIGHT ON CPU";
    return percent < 40.0 ? "MODERATE ON CPU" : "HEAVY ON CPU";
}
} // namespace

void VhMainComponent::paintDropZone (juce::Graphics& g, Rectangle<float> box, const juce::String& title,
                                     const juce::String& subtitle)
{
    // The drop overlay's drag flags belong to the file drops; until they exist the box stays idle.
    ZuHouseTheme::drawDashedOutline (g, box, 8.0f, false, 1.4f);
    // Plus, title and subtitle form a 60 px block around the centre: the title runs from 28 to 46,
    // the subtitle from 48 to 60.
    const auto blockTop = box.getCentreY() - 30.0f;
    const auto plusCentre = juce::Point<float> (box.getCentreX(), blockTop + 10.0f);
    g.setColour (ZuColours::textMuted);
    g.fillRect (Rectangle<float> (14.0f, 1.6f).withCentre (plusCentre));
    g.fillRect (Rectangle<float> (1.6f, 14.0f).withCentre (plusCentre));
    // The width is held at zero or more for boxes narrower than the 40 px of side margin.
    const auto titleBand = Rectangle<float> (box.getX() + 20.0f, blockTop + 28.0f, std::max (0.0f, box.getWidth() - 40.0f), 18.0f);
    drawTracked (g, title, titleBand, 13, 700, 1.8f, ZuColours::text, Justification::centred);
    drawPlain (g, subtitle, titleBand.withY (titleBand.getBottom() + 2.0f).withHeight (12.0f), 13, 500, ZuColours::dim,
               Justification::centred);
}

// Registers the button's hit area and paints it in one step, so callers must not push a hotspot of
// their own for it.
void VhMainComponent::drawPageButton (juce::Graphics& g, Rectangle<float> area, const juce::String& label, int action,
                                      bool lit, bool outlined)
{
    pageHotspots.push_back ({ area, action });
    const bool hovered = isHoverInside (area);
    // A lit button gets the same fill as a hovered one; hover shows through the text and outline
    // colours as well.
    ZuHouseTheme::drawTogglePill (g, area, 6.0f, 0.0f, ZuColours::accent, hovered || lit ? 1.0f : 0.0f);
    if (outlined)
    {
        g.setColour (ZuColours::accent.withAlpha (hovered ? 0.85f : 0.45f));
        g.drawRoundedRectangle (area.reduced (0.6f), 5.4f, 1.0f);
    }
    drawTracked (g, label, area, 12, 700, 1.2f, hovered || outlined ? ZuColours::text : ZuColours::textMuted,
                 Justification::centred);
}

void VhMainComponent::paintOverview (juce::Graphics& g)
{
    const auto frame = chartFrameF;
    if (slotManager->loadedSlotCount() == 0)
    {
        // The content below needs 292 px of the 330: 24 + 4 + 18 + 18 + 132 + 22 and 74 for the
        // step columns.
        auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 720.0f),
                                                std::min (frame.getHeight() - 60.0f, 330.0f));
        drawTracked (g, "MEASURE ANY PLUGIN", box.removeFromTop (24), 15, 700, 2.0f, ZuColours::text,
                     Justification::centred);
        box.removeFromTop (4);
        drawPlain (g, "what it does to your sound, whether it is honest and whether it is built properly",
                   box.removeFromTop (18), 13, 500, ZuColours::textMuted, Justification::centred);
        box.removeFromTop (18);
        paintDropZone (g, box.removeFromTop (132), "DROP A PLUGIN HERE",
                       "a .vst3 or .component - or click a slot above to browse");
        box.removeFromTop (22);
        const auto columnWidth = box.getWidth() / 3.0f;
        for (const auto& step : homeSteps)
        {
            auto column = box.removeFromLeft (columnWidth).reduced (10.0f, 0.0f);
            drawPlain (g, step.number, column.removeFromTop (20), 15, 400, ZuColours::highlight, Justification::centred);
            column.removeFromTop (4);
            drawTracked (g, step.title, column.removeFromTop (16), 12, 700, 1.4f, ZuColours::textMuted,
                         Justification::centred);
            column.removeFromTop (2);
            g.setColour (ZuColours::dim);
            g.setFont (ZuFonts::font (12, 500));
            // Up to two lines at full width; a minimum scale of 1 keeps the letters from being
            // squeezed.
            g.drawFittedText (step.text, column.removeFromTop (32).toNearestInt(), Justification::centred, 2, 1.0f);
        }
        return;
    }

    const bool running = measurementRunning();
    auto area = frame.reduced (16.0f, 14.0f);
    auto titleBand = area.removeFromTop (22);
    if (running)
        drawTracked (g, lastCheckupQuick ? "MEASURING DISTORTION, FREQUENCY AND HONESTY..." : "RUNNING THE CHECKUP...",
                     titleBand, 12, 700, 1.6f, ZuColours::teal, Justification::centredLeft);
    else
    {
        // Title and hint share one band, one aligned left and the other right.
        drawTracked (g, "PLUGIN OVERVIEW", titleBand, 12, 700, 1.6f, ZuColours::textMuted, Justification::centredLeft);
        drawPlain (g, "click a line to see it measured", titleBand, 12, 500, ZuColours::dim, Justification::centredRight);
    }
    area.removeFromTop (8);

    // The shootout compares two plugins on the same input, so it is offered only with both slots
    // filled and no instrument among them. The button is cut off the bottom before the lanes are
    // sized, which costs them 54 px.
    if (slotHasPlugin (0) && slotHasPlugin (1) && ! anySlotIsInstrument())
    {
        const auto button = area.removeFromBottom (44);
        area.removeFromBottom (10);
        // The first null result decides; a failed one counts as no shootout, so the button offers
        // to run it again.
        const auto* ab = tab<VhAbTab>().nullResults().empty() ? nullptr : &tab<VhAbTab>().nullResults().front();
        const bool haveShootout = ab != nullptr && ab->error.isEmpty();
        // Label and action both follow haveShootout, which keeps the click in line with the text.
        pageHotspots.push_back ({ button, VhPageAction::of (haveShootout ? VhPageCommand::openShootoutPage : VhPageCommand::runShootout).toCode() });
        const bool hovered = isHoverInside (button);
        ZuHouseTheme::drawTogglePill (g, button, 6.0f, 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);
        g.setColour (ZuColours::highlight.withAlpha (hovered ? 0.8f : 0.3f));
        g.drawRoundedRectangle (button.reduced (0.6f), 5.4f, 1.0f);
        drawTracked (g,
                     haveShootout ? "OPEN THE SHOOTOUT - A vs B, HEAD TO HEAD"
                                  : "RUN THE SHOOTOUT - MEASURE A AGAINST B  (S)",
                     button, 12, 700, 1.6f, ZuColours::text, Justification::centred);
    }

    std::vector<int> lanes;
    // A loaded slot for which slotHasPlugin() is false gets no lane.
    for (int slot = 0; slot < 2; ++slot)
        if (slotHasPlugin (slot))
            lanes.push_back (slot);
    const auto n = (float) lanes.size();
    // Two lanes in 600 px get (600 - 10) / 2 = 295 each. The caps stop lanes from stretching in a
    // tall window, and a single lane may grow taller than one of a pair.
    const auto laneHeight = std::min ((area.getHeight() - (n - 1.0f) * 10.0f) / n, lanes.size() == 1 ? 470.0f : 400.0f);
    for (auto slot : lanes)
    {
        paintOverviewLane (g, area.removeFromTop (laneHeight), slot);
        area.removeFromTop (10);
    }
}

// Paints one slot's lane from its stored results, without measuring anything itself. The caller
// must pass a slot that exists, as the pointer is dereferenced without a check.
void VhMainComponent::paintOverviewLane (juce::Graphics& g, Rectangle<float> lane, int slotIndex)
{
    const auto& slot = *slotManager->getSlot (slotIndex);
    const bool running = measurementRunning();
    ZuHouseTheme::drawSunkenButton (g, lane, 6.0f);
    auto box = lane.reduced (18.0f, 14.0f);

    auto header = box.removeFromTop (22);
    const auto letter = juce::String (slotIndex == 0 ? "A" : "B");
    ZuHouseTheme::drawBadge (g, header.removeFromLeft (22).withSizeKeepingCentre (22, 18), letter, slotColour (slotIndex));
    header.removeFromLeft (10);
    drawPlain (g, slot.getDisplayName(), header, 13, 600, ZuColours::text, Justification::centredLeft);
    box.removeFromTop (8);

    // Each of these is null until the slot has a result of that kind, and a result can also be
    // there with an error, so later code checks both.
    const auto* harmonics = findResultBySlot (tab<VhDistortionTab>().harmonicsResults(), slotIndex);
    const auto* curve = findResultBySlot (tab<VhFrequencyTab>().curveResults(), slotIndex);
    const auto* checks = findResultBySlot (tab<VhHonestyTab>().checksResults(), slotIndex);
    const auto* stress = findResultBySlot (tab<VhStressTab>().stressResults(), slotIndex);
    const auto* software = findResultBySlot (tab<VhSoftwareTab>().softwareResults(), slotIndex);
    const auto testType = slotTestType (slotIndex);

    // With nothing measured the whole lane becomes one button for the full checkup. Tuners skip
    // this, since their lane has advice of its own to show.
    if (harmonics == nullptr && curve == nullptr && checks == nullptr && stress == nullptr && software == nullptr
        && testType != VhPluginType::PitchCorrection)
    {
        pageHotspots.push_back ({ lane, VhPageAction::of (VhPageCommand::fullCheckup).toCode() });
        if (running)
            return;
        const bool hovered = isHoverInside (lane);
        ZuHouseTheme::drawHoverWash (g, lane.reduced (1.0f), hovered ? 1.0f : 0.0f, 6.0f);
        g.setColour (hovered ? ZuColours::text : ZuColours::textMuted);
        g.setFont (ZuFonts::font (13, 600));
        g.drawFittedText ("not measured yet - click here (or hit CHECKUP) for the verdict", box.toNearestInt(),
                          Justification::centred, 2, 1.0f);
        return;
    }

    const auto& plan = typePlans[(size_t) slotIndex];
    // The summary is a starting point. The steps below overwrite parts of it, and where several
    // apply the last one wins.
    auto summary = overallGrade ({ harmonics, curve, checks, stress, software });
    const auto* plugin = slot.firstPlugin();
    const bool takesAudio = takesAudioInput (plugin);
    const juce::String didNothing = "It did nothing at these settings - nothing to judge yet";
    const juce::String notOnTones = "Not judged on test tones - a tuner retunes them";
    // Requires a measured depth, so a suppressor that has not been measured is not called idle.
    const bool resonanceIdle = plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured && ! plan.didSomething;
    bool askType = false, nothingDone = false;

    if (resonanceIdle)
        summary.overall = infoVerdict (didNothing);
    if (plan.type == VhPluginType::PitchCorrection)
        summary.sound = summary.tone = summary.honesty = summary.robust = infoVerdict (notOnTones);
    // Asked when the slot has a single member with audio input and its type has not been set. The
    // question replaces the overall verdict, even the idle one above, and the did-nothing check is
    // skipped.
    if (takesAudio && slot.memberCount() == 1 && ! slotTypeSet[(size_t) slotIndex])
    {
        summary.overall = infoVerdict ("First: what kind of plugin is this?");
        askType = true;
    }
    else
    {
        // Flat means less than 0.1 dB of tone shaping in a sweep that succeeded.
        const bool flat = curve != nullptr && curve->error.isEmpty() && curve->toneShapingDb() < 0.1;
        // A THD that is not finite counts as clean, as does one below -100 dB.
        const bool clean = harmonics != nullptr && harmonics->error.isEmpty()
                           && (! std::isfinite (harmonics->thdDb) || harmonics->thdDb < -100.0);
        // A general plugin with 0.04 dB of shaping and -112 dB THD is reported as having done
        // nothing. Other types are not judged this way; the resonance suppressor has its own depth
        // test.
        if (((plan.type == VhPluginType::General || plan.type == VhPluginType::EQ) && flat && clean) || resonanceIdle)
        {
            summary.overall = infoVerdict (didNothing);
            nothingDone = true;
        }
    }
    if (testType == VhPluginType::PitchCorrection)
    {
        // An unmeasured verdict is recognised by its headline text. Only those are replaced, so a
        // verdict that rests on a real result stays.
        const auto notMeasured = notMeasuredVerdict().headline;
        if (summary.sound.headline == notMeasured)
            summary.sound = infoVerdict (notOnTones);
        if (summary.honesty.headline == notMeasured)
            summary.honesty = infoVerdict (notOnTones);
        const auto* render = findResultBySlot (tab<VhYourAudioTab>().renderResults(), slotIndex);
        // Comes last, so for a tuner it overrides every earlier overall verdict. Without a
        // successful render whose pitch was read, the line asks for a vocal.
        summary.overall = render != nullptr && render->error.isEmpty() && render->pitchRead
                              ? renderVerdict (*render)
                              : infoVerdict ("A tuner is judged on a voice - drop a vocal on the window");
    }

    // The verdict line.
    auto headline = box.removeFromTop (std::min (28.0f, box.getHeight()));
    g.setColour (ZuHouseTheme::gradeColour (summary.overall.grade));
    g.fillEllipse (headline.removeFromLeft (12).withSizeKeepingCentre (12, 12));
    headline.removeFromLeft (10);
    drawPlain (g, summary.overall.headline, headline, 18, 700, ZuColours::text, Justification::centredLeft);

    const auto cards = overviewCards (slotIndex);
    auto second = box.removeFromTop (std::min (18.0f, box.getHeight()));
    if (takesAudio)
    {
        const juce::String link = "LISTEN ON YOUR AUDIO >";
        const auto width = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), link, 1.0f) + 4.0f;
        const auto linkBox = second.removeFromRight (width);
        // The hit area reaches 6 px past the text at the sides and 4 px above and below, and hover
        // uses the same area.
        const auto target = linkBox.expanded (6.0f, 4.0f);
        pageHotspots.push_back ({ target, VhPageAction::of (VhOverviewLink::yourAudio).toCode() });
        drawTracked (g, link, linkBox, 12, 700, 1.0f, isHoverInside (target) ? ZuColours::text : ZuColours::textMuted,
                     Justification::centredRight);
        second.removeFromRight (12);
    }
    auto testedAs = testedAsSummary (plan);
    // Relies on the enum order: the types from Clipper to Compressor must stay adjacent for this
    // range test to hold.
    const bool levelDriven = plan.type >= VhPluginType::Clipper && plan.type <= VhPluginType::Compressor;
    if (! cards.empty() && ! levelDriven)
        testedAs = "tested as " + pluginTypeName (plan.type);
    // Overrides both texts above, since the plan's type is not confirmed while the question is
    // open.
    if (askType)
        testedAs = "tested without knowing what it is";
    drawPlain (g, testedAs, second, 12, 500, ZuColours::dim, Justification::centredLeft);
    // What is left of the line after the text and 16 px of air. The settings warning goes here
    // once the rows are known; a text that fills the line leaves no width.
    const auto testedAsBand = second.withTrimmedLeft (std::min (second.getWidth(), ZuFonts::font (12, 500).getStringWidthFloat (testedAs) + 16.0f));

    // Hidden during a run, which gives the rows below the full remaining height.
    if (askType && ! running)
    {
        box.removeFromTop (8);
        // Limited to the height left, so the panel cannot run past the lane.
        const auto well = box.removeFromTop (std::min (84.0f, box.getHeight()));
        ZuHouseTheme::drawWell (g, well, 6.0f);
        auto inside = well.reduced (14.0f, 0.0f).withTrimmedTop (10.0f);
        auto line = inside.removeFromTop (18);
        const juce::String question = "WHAT KIND OF PLUGIN IS THIS?";
        const auto questionWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), question, 1.4f) + 4.0f;
        drawTracked (g, question, line.removeFromLeft (questionWidth), 12, 700, 1.4f, ZuColours::text,
                     Justification::centredLeft);
        line.removeFromLeft (10);
        drawPlain (g, "its name does not say - pick one and it is tested the way that kind is used", line, 12, 500,
                   ZuColours::dim, Justification::centredLeft);
        inside.removeFromTop (8);
        auto buttons = inside.removeFromTop (std::min (30.0f, inside.getHeight()));
        // The 48 is eight gaps of 6 px between nine buttons: 768 px of width makes each button 80
        // px wide.
        const auto buttonWidth = (buttons.getWidth() - 48.0f) / 9.0f;
        for (int k = 0; k < 9; ++k)
        {
            const auto button = buttons.removeFromLeft (buttonWidth);
            buttons.removeFromLeft (6);
            drawPageButton (g, button, typeButtonLabels[k], VhPageAction::of (VhSlotAction { slotIndex, typeButtonTypes[k] }).toCode(),
                            false, false);
        }
    }
    if (nothingDone && ! running)
    {
        box.removeFromTop (8);
        const auto well = box.removeFromTop (std::min (58.0f, box.getHeight()));
        ZuHouseTheme::drawWell (g, well, 6.0f);
        auto inside = well.reduced (14.0f, 10.0f);
        // Two buttons of 150 px and a 6 px gap. Cutting from the right puts MEASURE AGAIN
        // outermost.
        auto buttons = inside.removeFromRight (306);
        const auto measureAgain = buttons.removeFromRight (150).withSizeKeepingCentre (150, 30);
        buttons.removeFromRight (6);
        const auto openIt = buttons.removeFromRight (150).withSizeKeepingCentre (150, 30);
        drawPageButton (g, openIt, slot.isMemberEditorOpen (0) ? "PLUGIN IS OPEN" : "OPEN THE PLUGIN",
                        VhPageAction::of (VhSlotAction { slotIndex, VhSlotAction::openPlugin }).toCode(), false, true);
        drawPageButton (g, measureAgain, "MEASURE AGAIN", VhPageAction::of (VhSlotAction { slotIndex, VhSlotAction::measureAgain }).toCode(), false,
                        false);
        inside.removeFromRight (12);
        drawTracked (g, "SET IT HOW YOU WOULD USE IT", inside.removeFromTop (18), 12, 700, 1.4f, ZuColours::text,
                     Justification::centredLeft);
        drawPlain (g, "it leaves the sound untouched as it is - open it, dial in a sound, close it: it is measured again",
                   inside, 12, 500, ZuColours::dim, Justification::centredLeft);
    }

    // The four questions.
    std::vector<LaneRow> rows (4);
    // This reference and the one for the session row point into the vector, so rows must not grow
    // or shrink while they are in use.
    auto& job = rows[0];
    job.tag = "ITS JOB";
    job.question = "DOES IT DO ITS JOB?";
    job.verdict = summary.tone;
    job.action = VhPageAction::selecting (VhTab::frequency).toCode();
    // With cards, the first one supplies both the headline and the click target. An equaliser
    // keeps its tone grade; for other types the line is information without a grade.
    if (! cards.empty())
    {
        job.verdict = gradedVerdict (plan.type == VhPluginType::EQ ? summary.tone.grade : vhgrade::info,
                                     upperFirst (cards.front().text));
        job.action = cards.front().action;
        job.carriesCards = true;
    }
    // Placed after the cards so that a measured depth decides the text, while the card's action
    // stays.
    if (plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured)
        job.verdict = infoVerdict (plan.didSomething ? "It is working - it changes the sound at these settings"
                                                     : "Not yet - it did nothing at these settings");
    // The last word on this row: a plugin that did nothing has no job to report on.
    if (nothingDone)
        job.verdict = infoVerdict ("Nothing to judge yet - it did nothing at these settings");

    // Filled in member order: tag, question, verdict, action, link, note, carriesCards. Conditions
    // and settings notes stay empty here and are set further down.
    rows[1] = { "UNWANTED", "DOES IT ADD ANYTHING YOU DID NOT ASK FOR?", summary.sound, VhPageAction::selecting (VhTab::distortion).toCode(), "SEE IT >", {}, false };
    rows[2] = { "HONESTY", "IS IT HONEST WITH YOUR DAW?", summary.honesty, VhPageAction::selecting (VhTab::honesty).toCode(), "SEE IT >", {}, false };
    auto& session = rows[3];
    session.tag = "IN A SESSION";
    session.question = "WILL IT BEHAVE IN A SESSION?";
    // With neither result the row offers to run the full checkup. Software decides if it is the
    // only one or has the more severe grade; on a tie the row stays with the stress result.
    if (stress == nullptr && software == nullptr)
    {
        session.verdict = infoVerdict ("Not tested yet - buffer sizes, sample rates, saving and reopening, two copies at once");
        session.link = "RUN IT - ABOUT A MINUTE >";
        session.action = VhPageAction::of (VhPageCommand::fullCheckup).toCode();
    }
    else if (stress == nullptr
             || (software != nullptr && gradeSeverity (summary.software.grade) > gradeSeverity (summary.robust.grade)))
    {
        session.verdict = summary.software;
        session.action = VhPageAction::selecting (VhTab::software).toCode();
    }
    else
    {
        session.verdict = summary.robust;
        session.action = VhPageAction::selecting (VhTab::stress).toCode();
    }
    // Uses the timing from the harmonics result, so the note can appear before any session test
    // has run.
    session.note = cpuNote (harmonics, sampleRate);

    const auto changedSince = [this, slotIndex] (VhTab tab) { return settingsChangedSince (slotIndex, tabTitle (tab)); };
    job.settingsChanged = changedSince (VhTab::frequency);
    // The sweep level is shown only where the verdict came from the sweep, not when a card or the
    // suppressor's depth supplied it.
    if (cards.empty() && curve != nullptr && curve->error.isEmpty() && ! (plan.type == VhPluginType::ResonanceSuppressor && plan.depthMeasured))
        job.conditions = levelNote ("sweep", curve->levelDb, vhNoLevelShown);
    // Cards may draw on compression results, so that tab is checked when the frequency tab reports
    // no change.
    if (job.settingsChanged.isEmpty() && ! cards.empty())
        job.settingsChanged = changedSince (VhTab::compression);
    rows[1].conditions = harmonics != nullptr && harmonics->error.isEmpty() ? levelNote ("tone", harmonics->levelDb, vhNoLevelShown) : juce::String();
    rows[1].settingsChanged = changedSince (VhTab::distortion);
    rows[2].conditions = checks != nullptr && checks->error.isEmpty() ? musicLevelNote (checks->drivenTested, checks->drivenLevelDb) : juce::String();
    rows[2].settingsChanged = changedSince (VhTab::honesty);
    // The row's action tells which result it shows. While it merely offers the checkup, there is
    // no measurement whose settings could have changed.
    if (session.action == VhPageAction::selecting (VhTab::stress).toCode() || session.action == VhPageAction::selecting (VhTab::software).toCode())
        session.settingsChanged = changedSince (session.action == VhPageAction::selecting (VhTab::stress).toCode() ? VhTab::stress : VhTab::software);
    // The header band has room for one warning, so the first changed row supplies it.
    const auto changedRow = std::find_if (rows.begin(), rows.end(), [] (const LaneRow& r) { return r.settingsChanged.isNotEmpty(); });
    if (changedRow != rows.end())
        drawPlain (g, changedRow->settingsChanged, testedAsBand, 12, 600, ZuHouseTheme::gradeColour (vhgrade::warn), Justification::centredRight);

    // Row geometry: a roomy lane gives each row up to 58 px (and the card row a strip of cards);
    // a short one stacks compact 30 px rows with the tag in place of the question.
    box.removeFromTop (std::min (10.0f, box.getHeight()));
    const auto height = box.getHeight();
    const bool roomy = height >= 184.0f;
    const bool cardStrip = roomy && height >= 216.0f && ! cards.empty();
    // Four rows share the height left after three gaps and the card strip. A height of 184 without
    // cards gives (184 - 18) / 4 = 41.5, as does 216 with them, so both thresholds land just above
    // the 40 px minimum.
    auto rowHeight = (height - 3.0f * rowGap - (cardStrip ? 32.0f : 0.0f)) / 4.0f;
    // A roomy lane of 300 px with cards works out at 62.5 and is held to 58. A short one of 120 px
    // gets 25.5, and a negative value becomes zero.
    rowHeight = roomy ? juce::jlimit (40.0f, 58.0f, rowHeight) : std::min (30.0f, std::max (0.0f, rowHeight));

    for (const auto& row : rows)
    {
        const bool withCards = row.carriesCards && cardStrip;
        const auto rowArea = box.removeFromTop (std::min (rowHeight + (withCards ? 32.0f : 0.0f), box.getHeight()));
        box.removeFromTop (std::min (rowGap, box.getHeight()));
        // Rows that no longer fit are neither drawn nor clickable.
        if (rowArea.getHeight() <= 0.0f)
            continue;

        bool overCard = false;
        std::vector<Rectangle<float>> cardBoxes;
        if (withCards)
        {
            // The 38 px are the row's 14 px inset plus the 24 px dot column, which lines the cards
            // up with the text above.
            auto x = rowArea.getX() + 38.0f;
            for (const auto& card : cards)
            {
                const auto width = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), card.title, 1.0f) + 26.0f;
                // The last card is narrowed to stop 14 px short of the row's edge; 8 px stay free
                // beneath the strip.
                const Rectangle<float> cardBox { x, rowArea.getBottom() - 30.0f, std::min (width, std::max (0.0f, rowArea.getRight() - 14.0f - x)), 22.0f };
                x += width + 8.0f;
                // x only moves right, so once a card has no width the following ones would have
                // none either.
                if (cardBox.getWidth() <= 0.0f)
                    break;
                // Cards enter the list before the row that encloses them, so the smaller target
                // comes first where the two overlap.
                pageHotspots.push_back ({ cardBox, card.action });
                cardBoxes.push_back (cardBox);
                overCard = overCard || isHoverInside (cardBox);
            }
        }
        pageHotspots.push_back ({ rowArea, row.action });
        // The row does not light up while the pointer is on one of its cards, because a click
        // there means the card.
        const bool hovered = isHoverInside (rowArea) && ! overCard;
        ZuHouseTheme::drawTogglePill (g, rowArea, 6.0f, 0.0f, ZuColours::accent, hovered ? 1.0f : 0.0f);

        // Leaves out the same 32 px that were added to the row's height for the cards.
        auto inside = rowArea.withTrimmedBottom (withCards ? 32.0f : 0.0f).reduced (14.0f, 0.0f);
        g.setColour (ZuHouseTheme::gradeColour (row.verdict.grade));
        const auto dotColumn = inside.removeFromLeft (24);
        // Centred vertically, then moved back to the left edge of its column.
        g.fillEllipse (dotColumn.withSizeKeepingCentre (10, 10).withX (dotColumn.getX()));
        const auto linkWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), row.link, 1.0f) + 4.0f;
        drawTracked (g, row.link, inside.removeFromRight (linkWidth), 12, 700, 1.0f,
                     hovered ? ZuColours::text : ZuColours::dim, Justification::centredRight);
        // Link, note and conditions are cut from the right in turn, each with 12 px of space, and
        // the verdict text gets the remainder.
        inside.removeFromRight (12);
        if (rowArea.getWidth() > 620.0f && row.note.isNotEmpty())
        {
            const auto noteWidth = (float) ZuHouseTheme::trackedTextWidth (ZuFonts::font (12, 700), row.note, 0.0f) + 4.0f;
            drawPlain (g, row.note, inside.removeFromRight (noteWidth), 12, 700, ZuColours::dim, Justification::centredRight);
            inside.removeFromRight (12);
        }
        // Empty parts are dropped first, so a single note is not joined to a stray comma.
        juce::StringArray measuredAt { row.conditions, row.settingsChanged };
        measuredAt.removeEmptyStrings();
        if (! measuredAt.isEmpty())
        {
            const auto text = measuredAt.joinIntoString (", ");
            // Takes at most half of the width left, so a long note cannot push the verdict out.
            const auto width = std::min (ZuFonts::font (12, 600).getStringWidthFloat (text) + 4.0f, inside.getWidth() * 0.5f);
            drawPlain (g, text, inside.removeFromRight (width), 12, 600,
                       row.settingsChanged.isNotEmpty() ? ZuHouseTheme::gradeColour (vhgrade::warn) : ZuColours::dim,
                       Justification::centredRight);
            inside.removeFromRight (12);
        }

        // During a run, only rows still without a result say so; those already measured show their
        // verdict.
        const bool stillMeasuring = running && row.verdict.headline == notMeasuredVerdict().headline;
        const auto verdictText = stillMeasuring ? juce::String ("measuring...") : row.verdict.headline;
        const auto verdictColour = stillMeasuring ? ZuColours::teal : ZuColours::text;
        if (roomy)
        {
            // Of the 38 px the question takes 17 and the verdict the other 21.
            auto block = inside.withSizeKeepingCentre (inside.getWidth(), std::min (38.0f, inside.getHeight()));
            drawTracked (g, row.question, block.removeFromTop (17), 12, 700, 1.2f,
                         hovered ? ZuColours::textMuted : ZuColours::dim, Justification::centredLeft);
            drawPlain (g, verdictText, block, 14, 600, verdictColour, Justification::centredLeft);
        }
        else
        {
            // A fixed column of up to 110 px makes the verdicts start at the same x in each row.
            drawTracked (g, row.tag, inside.removeFromLeft (std::min (110.0f, inside.getWidth())), 12, 700, 1.2f,
                         hovered ? ZuColours::textMuted : ZuColours::dim, Justification::centredLeft);
            drawPlain (g, verdictText, inside, 14, 600, verdictColour, Justification::centredLeft);
        }

        // Drawn last, on top of the row's fill. The boxes can be fewer than the cards, but they
        // were added in card order, so the same index fits both.
        for (size_t i = 0; i < cardBoxes.size(); ++i)
        {
            const auto& card = cards[i];
            const bool cardHovered = isHoverInside (cardBoxes[i]);
            ZuHouseTheme::drawWell (g, cardBoxes[i], 5.0f);
            ZuHouseTheme::drawHoverWash (g, cardBoxes[i], cardHovered ? 1.0f : 0.0f, 5.0f);
            drawTracked (g, card.title, cardBoxes[i], 12, 700, 1.0f,
                         cardHovered || card.measured ? ZuColours::text : ZuColours::textMuted, Justification::centred);
        }
    }
}
