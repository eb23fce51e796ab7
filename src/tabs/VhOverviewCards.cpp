/*
 * Chooses the link cards for one slot of the overview page from the plug-in type in its plan and
 * the results stored for it. After looking up the slot's records, one switch case pushes the cards
 * of that type in display order; a type without a case gives an empty list. Where a result exists
 * the card quotes it and is marked measured, otherwise it carries a fallback or an invitation.
 * Nothing is measured here. The order matters beyond the layout, because overviewLane takes the
 * text and action of the first card as the answer to its job question.
 */
#include "tabs/VhPageJobs.h"

#include "analyzers/VhDistortionOnset.h"
#include "core/VhPluginType.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhResultLists.h"
#include "signal/VhThdSweepResult.h"
#include "tabs/VhYourAudioTab.h"
#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhDecayVerdict.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhResponseVerdict.h"

#include <cmath>

namespace
{
int overviewCardCode (VhOverviewLink link)
{
    return VhPageAction::of (link).toCode();
}

// The counterpart for cards that lead to a whole tab; both forms fill the same action field.
int overviewCardCode (VhTab tab)
{
    return VhPageAction::selecting (tab).toCode();
}

// A slot without a record gives null and a failed run leaves an error text. Both count as nothing
// to quote, and the null test must come first.
template <typename Record>
bool usable (const Record* record)
{
    return record != nullptr && record->error.isEmpty();
}

// Tries the test of the linear phase control first, then the phase character of the curve, and
// last falls back to an invitation.
juce::String eqPhaseText (const VhChecksResult* checks, const VhCurveResult* curve, bool& measured)
{
    // Set up front so that each early return reports a measurement; only the fallback at the end
    // takes it back.
    measured = true;
    // A control test made while flatEq was set is passed over, and the curve record gets its turn.
    if (usable (checks) && checks->linearPhaseTested && ! checks->flatEq)
    {
        const auto& name = checks->linearPhaseControl;
        // Asked before isLinear, so a control without effect is never described as linear phase,
        // even if both flags are set.
        if (checks->linearChangesNothing)
            return "its " + name + " claims linear phase and changes nothing";
        // The latency is rounded to whole samples: 2047.8 reads "2048 samples late".
        if (checks->isLinear)
            return "its " + name + " is linear phase, " + juce::String (juce::roundToInt (checks->linearOnLatency))
                   + " samples late";
        return "its " + name + " changes the phase, not to linear";
    }
    if (usable (curve) && curve->phaseCharacter.isNotEmpty())
        return curve->phaseCharacter + " phase at these settings";
    measured = false;
    return "how far it shifts each frequency in time";
}
} // namespace

std::vector<VhOverviewCard> VhPageJobs::overviewCards (int slot) const
{
    // The slot is used as an index into typePlans below, so anything but 0 and 1 is turned away
    // first.
    if (slot < 0 || slot > 1)
        return {};
    const auto& plan = window.typePlans()[(size_t) slot];
    // Each lookup below may give null, so every record pointer goes through usable before it is
    // read.
    const auto lists = currentLists();
    const auto* harmonics = findResultBySlot (*lists.harmonics, slot);
    const auto* curve = findResultBySlot (*lists.curves, slot);
    const auto* checks = findResultBySlot (*lists.checks, slot);
    const auto* render = findResultBySlot (*lists.renders, slot);
    const auto file = tab<VhYourAudioTab>().materialParams().file;
    // The file is looked up on disk, so a chosen file that has since been moved or deleted counts
    // as none.
    const bool haveFile = file != juce::File() && file.existsAsFile();
    // A render of some other test signal must not be quoted under "ON YOUR AUDIO".
    const bool yourFileIsInput = tab<VhYourAudioTab>().materialSignal() == VhYourAudioTab::Signal::yourFile;

    // Shared by the dynamics, EQ and reverb cases. It captures by reference and is called only
    // inside this method, while the locals are alive.
    auto yourAudioCard = [&]
    {
        if (usable (render) && yourFileIsInput)
            return VhOverviewCard { "ON YOUR AUDIO", renderVerdict (*render).headline, overviewCardCode (VhOverviewLink::yourAudio), true };
        return VhOverviewCard { "ON YOUR AUDIO",
                                haveFile ? "play " + file.getFileNameWithoutExtension() + " through it"
                                         : juce::String ("drop a loop or a mix on the window"),
                                overviewCardCode (VhOverviewLink::yourAudio), false };
    };

    std::vector<VhOverviewCard> cards;
    switch (plan.type)
    {
        case VhPluginType::Limiter:
        case VhPluginType::Compressor:
        {
            const auto& dynamics = plan.dynamics;
            // An empty error alone does not prove that there are points to judge, so the output
            // list must hold some too.
            const bool curveMeasured = dynamics.error.isEmpty() && ! dynamics.outDb.empty();
            cards.push_back ({ "THE CURVE",
                               curveMeasured ? compressorVerdict (dynamics).headline
                                             : juce::String ("no steady curve at these settings"),
                               overviewCardCode (VhOverviewLink::transferCurve), curveMeasured });
            // A negative time means no reading, and both times are needed. 3.27 and 119.6 read
            // "attack 3.3 ms, release 120 ms".
            const bool timesMeasured = curveMeasured && dynamics.attackMs >= 0.0 && dynamics.releaseMs >= 0.0;
            cards.push_back ({ "ATTACK / RELEASE",
                               timesMeasured ? "attack " + formatFixed (dynamics.attackMs, 1) + " ms, release "
                                                   + juce::String (juce::roundToInt (dynamics.releaseMs)) + " ms"
                                             : juce::String ("how fast it grabs and lets go"),
                               overviewCardCode (VhOverviewLink::attackRelease), timesMeasured });
            // This card appears only after a mix test, so the case yields three or four cards.
            // Three notches count as combing, two or fewer as in time.
            if (usable (checks) && checks->mixTested)
                cards.push_back ({ "ITS MIX",
                                   checks->mixNotches > 2 ? "out of time with the dry signal - it combs"
                                                          : "stays in time with the dry signal",
                                   overviewCardCode (VhTab::honesty), true });
            cards.push_back (yourAudioCard());
            break;
        }
        case VhPluginType::Clipper:
        case VhPluginType::Saturator:
        {
            const auto& onset = plan.onset;
            // Separate from finding an onset: a completed run that never distorted is a result
            // too, and the card is still marked measured.
            const bool onsetFound = onset.measured && onset.error.isEmpty();
            juce::String clipText = "could not be measured";
            if (onsetFound)
                clipText = vhIsMeasured (onset.onsetDbfs) ? "starts to distort " + describeOnsetLevel (onset)
                                                          : juce::String ("never distorted, however hard it was driven");
            cards.push_back ({ "CLIP POINT", clipText, overviewCardCode (VhOverviewLink::singleTone), onsetFound });
            cards.push_back ({ "WHAT IT ADDS",
                               usable (harmonics) ? distortionVerdict (*harmonics).headline
                                                  : juce::String ("the distortion at that level"),
                               overviewCardCode (VhOverviewLink::singleTone), usable (harmonics) });
            bool swept = false;
            // Sweeps against level are ignored because this card is about frequency; one matching
            // sweep of the slot is enough.
            for (const auto& sweep : *lists.thdSweeps)
                swept = swept || (sweep.slot == slot && ! sweep.againstLevel);
            cards.push_back ({ "HIGH NOTES",
                               swept ? "swept - see where the junk starts" : "junk shows on high notes - sweep it", overviewCardCode (VhOverviewLink::thdAgainstFrequency),
                               swept });
            cards.push_back ({ "LEVEL + CEILING",
                               usable (checks) ? honestyVerdict (*checks).headline
                                               : juce::String ("its ceiling and its loudness match"),
                               overviewCardCode (VhTab::honesty), usable (checks) });
            break;
        }
        case VhPluginType::EQ:
        {
            cards.push_back ({ "THE CURVE",
                               usable (curve) ? responseVerdict (*curve).headline
                                              : juce::String ("which frequencies it boosts or cuts"),
                               overviewCardCode (VhOverviewLink::curve), usable (curve) });
            bool phaseMeasured = false;
            // Called before the card is built because it also sets phaseMeasured, which the card
            // reads.
            const auto phaseText = eqPhaseText (checks, curve, phaseMeasured);
            cards.push_back ({ "PHASE", phaseText, overviewCardCode (VhOverviewLink::phase), phaseMeasured });
            // Stays an invitation whatever has been measured, since none of the records looked up
            // here is used to answer it.
            cards.push_back ({ "LOUD AND QUIET", "does the curve move with the level? (a dynamic EQ does)", overviewCardCode (VhOverviewLink::curveAtLevels), false });
            cards.push_back (yourAudioCard());
            break;
        }
        case VhPluginType::ResonanceSuppressor:
        {
            juce::String working = "not known yet";
            // Without a depth measurement didSomething carries no answer, so the text stays "not
            // known yet".
            if (plan.depthMeasured)
                working = plan.didSomething ? "yes - it changes the sound at these settings"
                                            : "no - switch a band on first";
            cards.push_back ({ "IS IT WORKING", working, overviewCardCode (VhOverviewLink::curve), plan.depthMeasured });
            const bool scored = usable (render) && render->resonanceScored;
            juce::String test = "resonances planted at known places, scored";
            if (scored)
            {
                // Negative means reduced: -4.2 reads "down by 4.2 dB", while -0.5 falls short of
                // the 1 dB threshold and counts as left in.
                const auto change = render->resonance.plantedTogetherDb;
                test = change <= -1.0 ? "takes the planted resonances down by " + formatFixed (-change, 1) + " dB"
                                      : juce::String ("leaves the planted resonances in");
            }
            cards.push_back ({ "RESONANCE TEST", test, overviewCardCode (VhOverviewLink::resonanceTest), scored });
            cards.push_back ({ "LIVE SPECTRUM",
                               "turn its knobs, watch what it cuts - on "
                                   + juce::String (haveFile ? "your audio" : "white noise"),
                               overviewCardCode (VhOverviewLink::spectrum), false });
            cards.push_back ({ "WHAT IT TOOK AWAY",
                               haveFile ? "only the part it removed from your audio"
                                        : "on white noise until you drop a file",
                               overviewCardCode (VhOverviewLink::whatItAdded), false });
            break;
        }
        case VhPluginType::ReverbDelay:
        {
            // An empty error is the sign that the tail was timed; decayVerdict is asked only then.
            const bool timed = plan.decay.error.isEmpty();
            juce::String tail = "no tail could be timed at these settings";
            if (timed)
            {
                const auto verdict = decayVerdict (plan.decay);
                // The comma is added only with a detail, so a bare headline does not end in ", ".
                tail = verdict.headline + (verdict.detail.isNotEmpty() ? ", " + verdict.detail : juce::String());
            }
            cards.push_back ({ "THE TAIL", tail, overviewCardCode (VhOverviewLink::decayTail), timed });
            cards.push_back ({ "TAIL BY FREQUENCY", "the same tail as a map: which frequencies ring longest", overviewCardCode (VhOverviewLink::decayWaterfall), false });
            cards.push_back (yourAudioCard());
            break;
        }
        case VhPluginType::PitchCorrection:
        {
            // A successful render is not enough: its pitch must have been read, or the card keeps
            // asking for a vocal.
            const bool tuned = usable (render) && render->pitchRead;
            cards.push_back ({ "ITS TUNING",
                               tuned ? "measured on your vocal - see every note it moved"
                                     : "shows on a voice, not on test tones - drop a vocal",
                               overviewCardCode (VhOverviewLink::pitch), tuned });
            cards.push_back ({ "LISTEN", "click any note on the pitch chart to hear it from there", overviewCardCode (VhOverviewLink::pitch), false });
            break;
        }
        // Other types get no cards, and overviewLane then answers the job question from the tone
        // verdict.
        default:
            break;
    }
    return cards;
}
