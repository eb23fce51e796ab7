/*
 * Switches the view of the audio tab and repaints it. If the renders at hand lack the data the new
 * view needs, it starts a new measurement, provided none is running.
 */
#include "mainwindow/VhMainComponent.h"

namespace
{
bool hasRenderWithAudio (const std::vector<VhMaterialResult>& renders)
{
    // One error-free render with left-channel samples is enough.
    return std::any_of (renders.begin(), renders.end(),
                        [] (const VhMaterialResult& r) { return r.error.isEmpty() && ! r.wetLeft.empty(); });
}
} // namespace

void VhMainComponent::setMaterialView (VhYourAudioTab::View view)
{
    if (view == yourAudioTab().materialView())
        return;
    const auto hadAudio = hasRenderWithAudio (yourAudioTab().renderResults());
    yourAudioTab().materialView() = view;
    chartView->clearPointerState();
    rebuildChart();
    repaint();

    if (! measurementRunning() && ! yourAudioTab().renderResults().empty())
    {
        // The pitch view needs the renders' audio, the spectrum view their spectra.
        using View = VhYourAudioTab::View;
        // The spectrum check looks at the first render alone; the list is known to be non-empty
        // here.
        if ((view == View::pitch && ! hadAudio) || (view == View::spectrum && ! yourAudioTab().renderResults().front().hasSpectrum))
            startMeasurement();
    }
    if (! selfTest)
        bringLiveInLine();
}

void VhMainComponent::showMaterialViewForTest (VhYourAudioTab::Signal source, std::optional<VhYourAudioTab::View> view)
{
    selectTab (VhTab::yourAudio);
    yourAudioTab().materialSignal() = source;
    // The source is kept in two places, which must be set together.
    yourAudioTab().materialParams().source = (int) source;
    if (view.has_value())
        yourAudioTab().materialView() = *view;
    rebuildChart();
}
