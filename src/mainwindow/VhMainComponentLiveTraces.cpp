/*
 * Builds the chart model for live analysis from the engine's latest snapshot. Until a snapshot has
 * been analysed, the model is an empty cut chart with a notice. After that it holds the live
 * curves of both slots, with the cut of each usable finished render laid over them in its slot's
 * colour.
 */
#include "mainwindow/VhMainComponent.h"

#include "charts/VhCutChart.h"
#include "charts/VhLiveSpectrumChart.h"
#include "uikit/VhSlotLooks.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 liveColourA = 0xff5fb6d6;
constexpr juce::uint32 liveColourB = 0xfff09a86;
} // namespace

juce::String VhMainComponent::liveTraceLabel (int slot) const
{
    // An empty label stands for a slot that is out of range or hidden.
    if (slot < 0 || slot >= (int) slotManager->slots.size() || ! isSlotShown (slot))
        return {};
    return slotLetter (slot) + "  " + slotManager->getSlot (slot)->getDisplayName();
}

VhChartModel& VhMainComponent::addLiveTraces (VhChartModel& model)
{
    const auto snapshot = liveEngine->latestSnapshot();
    if (! snapshot.analysed)
    {
        model = buildCutChart ({ .sampleRate = sampleRate, .notice = "LIVE STARTING" });
        return model;
    }

    auto live = buildLiveSpectrumChart (snapshot, { liveTraceLabel (0), liveColourA }, { liveTraceLabel (1), liveColourB },
                                        yourAudioTab().materialSignal() == 3, {});

    // What each finished render cut, faint over the live curves, so the two passes can be compared.
    for (const auto& render : yourAudioTab().renderResults())
    {
        // Failed renders, renders without a spectrum and hidden slots add no trace.
        if (render.error.isNotEmpty() || ! render.hasSpectrum || ! isSlotShown (render.slot))
            continue;
        auto cut = styledTrace (slotLetter (render.slot) + "  measured cut",
                                juce::Colour (render.slot % 2 == 1 ? liveColourB : liveColourA).withAlpha ((juce::uint8) 0x59),
                                1.2f, false);
        // The shortest list sets the count, so the index stays valid in all three.
        const auto n = std::min ({ render.spectrumHz.size(), render.spectrumBeforeDb.size(), render.spectrumAfterDb.size() });
        // The cut is after minus before: -30 against -4 dB gives -26, which is clamped to -24.
        for (size_t i = 0; i < n; ++i)
            cut.points.emplace_back (render.spectrumHz[i],
                                     std::clamp (static_cast<double> (render.spectrumAfterDb[i]) - render.spectrumBeforeDb[i], -24.0, 6.0));
        live.traces.push_back (std::move (cut));
    }
    model = std::move (live);
    return model;
}
