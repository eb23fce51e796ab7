#pragma once

#include <juce_core/juce_core.h>

#include <array>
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

/** The line the tab strip shows beside a measuring tab's row. */
juce::String tabHint (int tab);

/** One button of the tab strip above the chart. */
struct VhTabRow
{
    juce::String title;
    juce::String hint;
    juce::String disabledReason; // empty when usable; else shown instead of the hint, and no click
    bool active = false;
    int tab = -1;                // the measuring tab it selects, -1 for none
    int view = -1;               // the YOUR AUDIO view it shows, -1 for none
    bool shootout = false;

    bool isDisabled() const { return disabledReason.isNotEmpty(); }
};

/** What the tab strip's rows depend on. */
struct VhTabRowFacts
{
    int group = 0;              // the rail group shown
    int currentTab = 0;
    bool shootoutShown = false;
    int loadedSlots = 0;
    bool anySlotIsInstrument = false;
    int materialSignal = 0;     // 0 the user's file, 1 pink noise, 2 white noise, 3 resonances
    int materialView = 0;
    juce::StringArray tabNames;
};

/** The rows of the tab strip for the shown group, left to right. */
std::vector<VhTabRow> buildTabRows (const VhTabRowFacts& facts);
