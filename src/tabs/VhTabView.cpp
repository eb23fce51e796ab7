/*
 * Default answers for tabs: the window facts charts need, and a stop for live analysis.
 */
#include "tabs/VhTabView.h"

#include "analyzers/VhLiveEngine.h"

VhChartFeedContext VhTabView::chartFeed() const
{
    // The callback captures this tab, so the context must not outlive it.
    return { .sampleRate = host.getSampleRate(), .isSlotShown = [this] (int slot) { return host.isSlotShown (slot); } };
}

void VhTabView::syncLiveSettings()
{
    host.liveAnalysisEngine().stop();
}
