/*
 * Turns a click on an overview card's link into the tab and view that show that measurement. Each
 * case sets the tab's view where it has one to set, then has the window show the tab, and some
 * cases go on to start a measurement when the result the view needs is not there yet. The tab
 * objects keep the chosen view, and the result lists gathered by currentLists() decide whether
 * there is something to show.
 */
#include "tabs/VhPageJobs.h"

#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhYourAudioTab.h"

#include <algorithm>

// The view setters run before selectTab, because selectTab saves the view state and rebuilds the
// chart: set afterwards, the view would miss both.
void VhPageJobs::openOverviewLink (VhOverviewLink link)
{
    using Link = VhOverviewLink;
    using AudioView = VhYourAudioTab::View;
    switch (link)
    {
        case Link::singleTone:
            tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::singleTone);
            window.selectTab (VhTab::distortion);
            break;
        case Link::curve:
        case Link::curveAtLevels:
            tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::magnitude);
            // Also switches the multi-level display off for the plain curve, which would otherwise
            // keep whatever the last link left.
            tab<VhFrequencyTab>().setCurveMulti (link == Link::curveAtLevels);
            window.selectTab (VhTab::frequency);
            if (link == Link::curveAtLevels)
                context.measureIfIdle();
            break;
        case Link::whatItAdded:
        case Link::spectrum:
        {
            // Without a file there is nothing to render, so the tab opens with its signal and view
            // untouched.
            if (! tab<VhYourAudioTab>().hasExistingFile())
            {
                window.selectTab (VhTab::yourAudio);
                break;
            }
            const bool spectrum = link == Link::spectrum;
            tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
            tab<VhYourAudioTab>().setMaterialView (spectrum ? AudioView::spectrum : AudioView::whatItAdded);
            window.selectTab (VhTab::yourAudio);
            const auto& renders = *currentLists().renders;
            // Any render answers whatItAdded, but spectrum needs the first one to carry a
            // spectrum. The empty test must stay first, as front() is undefined on an empty list.
            const bool needsRender = renders.empty() || (spectrum && ! renders.front().hasSpectrum);
            // With a usable render, live analysis that is on restarts for either link. When it is
            // off, only spectrum starts it, and only with a plug-in loaded and neither a
            // measurement nor listening under way.
            if (needsRender)
                context.measureIfIdle();
            else if (! window.isSelfTest()
                     && (context.isLiveOn()
                         || (spectrum && ! context.measurementRunning() && ! context.auditionPlayer().isPlaying()
                             && context.pluginSlots().loadedSlotCount() > 0)))
                window.restartLive (true);
            break;
        }
        case Link::yourAudio:
            tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
            tab<VhYourAudioTab>().setMaterialView (AudioView::beforeAfter);
            window.selectTab (VhTab::yourAudio);
            if (tab<VhYourAudioTab>().hasExistingFile() && currentLists().renders->empty())
                context.measureIfIdle();
            break;
        case Link::decayWaterfall:
        case Link::decayTail:
            tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::decay);
            tab<VhFrequencyTab>().setDecayWaterfall (link == Link::decayWaterfall);
            window.selectTab (VhTab::frequency);
            // Waterfall and tail draw on the same decay list, so one measurement serves both
            // links.
            if (currentLists().decays->empty())
                context.measureIfIdle();
            break;
        case Link::thdAgainstFrequency:
        {
            tab<VhDistortionTab>().setKind (VhDistortionTab::Kind::thdAgainstFrequency);
            window.selectTab (VhTab::distortion);
            const auto& sweeps = *currentLists().thdSweeps;
            // The list mixes sweeps against level and against frequency. One that holds only
            // againstLevel sweeps counts as having none here.
            const bool haveSweep = std::any_of (sweeps.begin(), sweeps.end(), [] (const VhThdSweepResult& r) { return ! r.againstLevel; });
            if (! haveSweep)
                context.measureIfIdle();
            break;
        }
        case Link::attackRelease:
        case Link::transferCurve:
            tab<VhCompressionTab>().setDynamicsView (link == Link::attackRelease ? VhCompressionTab::View::attackRelease : VhCompressionTab::View::transfer);
            window.selectTab (VhTab::compression);
            break;
        case Link::phase:
            tab<VhFrequencyTab>().setCurveView (VhFrequencyTab::View::phase);
            window.selectTab (VhTab::frequency);
            break;
        case Link::resonanceTest:
            window.selectTab (VhTab::yourAudio);
            break;
        case Link::pitch:
            tab<VhYourAudioTab>().setMaterialSignal (VhYourAudioTab::Signal::yourFile);
            tab<VhYourAudioTab>().setMaterialView (AudioView::pitch);
            window.selectTab (VhTab::yourAudio);
            break;
    }
}
