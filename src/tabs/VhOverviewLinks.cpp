#include "tabs/VhPageJobs.h"

#include "core/VhSlotManager.h"
#include "signal/VhAuditionEngine.h"
#include "tabs/VhCompressionTab.h"
#include "tabs/VhDistortionTab.h"
#include "tabs/VhFrequencyTab.h"
#include "tabs/VhYourAudioTab.h"

#include <algorithm>

void VhPageJobs::openOverviewLink (VhOverviewLink link)
{
    using Link = VhOverviewLink;
    using AudioView = VhYourAudioTab::View;
    switch (link)
    {
        case Link::singleTone:
            tab<VhDistortionTab>().kind() = VhDistortionTab::Kind::singleTone;
            window.selectTab (VhTab::distortion);
            break;
        case Link::curve:
        case Link::curveAtLevels:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::magnitude;
            tab<VhFrequencyTab>().curveMulti() = link == Link::curveAtLevels;
            window.selectTab (VhTab::frequency);
            if (link == Link::curveAtLevels)
                context.measureIfIdle();
            break;
        case Link::whatItAdded:
        case Link::spectrum:
        {
            if (! tab<VhYourAudioTab>().hasExistingFile())
            {
                window.selectTab (VhTab::yourAudio);
                break;
            }
            const bool spectrum = link == Link::spectrum;
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = spectrum ? AudioView::spectrum : AudioView::whatItAdded;
            window.selectTab (VhTab::yourAudio);
            const bool needsRender = tab<VhYourAudioTab>().renderResults().empty() || (spectrum && ! tab<VhYourAudioTab>().renderResults().front().hasSpectrum);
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
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = AudioView::beforeAfter;
            window.selectTab (VhTab::yourAudio);
            if (tab<VhYourAudioTab>().hasExistingFile() && tab<VhYourAudioTab>().renderResults().empty())
                context.measureIfIdle();
            break;
        case Link::decayWaterfall:
        case Link::decayTail:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::decay;
            tab<VhFrequencyTab>().decayWaterfall() = link == Link::decayWaterfall;
            window.selectTab (VhTab::frequency);
            if (tab<VhFrequencyTab>().decayResults().empty())
                context.measureIfIdle();
            break;
        case Link::thdAgainstFrequency:
        {
            tab<VhDistortionTab>().kind() = VhDistortionTab::Kind::thdAgainstFrequency;
            window.selectTab (VhTab::distortion);
            const bool haveSweep = std::any_of (tab<VhDistortionTab>().thdSweepResults().begin(), tab<VhDistortionTab>().thdSweepResults().end(),
                                                [] (const VhThdSweepResult& r) { return ! r.againstLevel; });
            if (! haveSweep)
                context.measureIfIdle();
            break;
        }
        case Link::attackRelease:
        case Link::transferCurve:
            tab<VhCompressionTab>().dynamicsView() = link == Link::attackRelease ? VhCompressionTab::View::attackRelease : VhCompressionTab::View::transfer;
            window.selectTab (VhTab::compression);
            break;
        case Link::phase:
            tab<VhFrequencyTab>().curveView() = VhFrequencyTab::View::phase;
            window.selectTab (VhTab::frequency);
            break;
        case Link::resonanceTest:
            window.selectTab (VhTab::yourAudio);
            break;
        case Link::pitch:
            tab<VhYourAudioTab>().materialSignal() = VhYourAudioTab::Signal::yourFile;
            tab<VhYourAudioTab>().materialView() = AudioView::pitch;
            window.selectTab (VhTab::yourAudio);
            break;
    }
}
