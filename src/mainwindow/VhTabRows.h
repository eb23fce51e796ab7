#pragma once

#include <juce_core/juce_core.h>

#include "charts/VhTabs.h"
#include "charts/VhTabModes.h"

#include <array>
#include <optional>
#include <vector>

/** One question group of the rail at the window's left. */
struct VhRailGroup
{
    const char* title;
    const char* subtitle;
    const char* icon;
    const char* help;
};

/** SOUND, TRUST, COMPARE and YOUR AUDIO, in rail order. */
const std::array<VhRailGroup, 4>& railGroups();

/** One button of the tab strip above the chart. */
struct VhTabRow
{
    juce::String title;
    juce::String hint;
    juce::String disabledReason; // empty when usable; else shown instead of the hint, and no click
    bool active = false;
    std::optional<VhTab> tab;    // the measuring tab it selects
    std::optional<VhAudioView> view; // the YOUR AUDIO view it shows
    bool shootout = false;

    bool isDisabled() const { return disabledReason.isNotEmpty(); }
};

/** What the tab strip's rows depend on. */
struct VhTabRowFacts
{
    int group = 0;              // the rail group shown
    VhTab currentTab = VhTab::frequency;
    bool shootoutShown = false;
    int loadedSlots = 0;
    bool anySlotIsInstrument = false;
    VhAudioSignal materialSignal = VhAudioSignal::yourFile;
    VhAudioView materialView = VhAudioView::beforeAfter;
};

/** The rows of the tab strip for the shown group, left to right. */
std::vector<VhTabRow> buildTabRows (const VhTabRowFacts& facts);
