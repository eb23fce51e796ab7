#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

/** The measuring tabs, in tab order: the order of the View menu, of the number keys and of the
    index saved as "m.tab". */
enum class VhTab
{
    frequency,
    distortion,
    compression,
    waveform,
    ab,
    cpu,
    honesty,
    stress,
    software,
    yourAudio
};

inline constexpr int vhTabCount = 10;

/** The audio the EXPORT menu offers of a tab's results, beside its chart. */
enum class VhTabAudioExport
{
    none,
    residual, // what is left of A - B
    renders   // the renders and what the plug-in added to them
};

/** One row of the tab table: what the window shows of a tab wherever it names it. */
struct VhTabEntry
{
    VhTab tab;
    const char* title;    // the tab strip, the menu, the cards and the export names
    const char* hint;     // the line the tab strip shows beside the tab's row
    const char* question; // above the tab's empty chart
    const char* icon;     // above the question
    int railGroup;        // 0 SOUND, 1 TRUST, 2 COMPARE, 3 YOUR AUDIO
    int railPosition;     // left to right within the rail group's tab strip
    // What the tab is, where it differs from most tabs.
    int slotsNeeded = 1;        // loaded slots it measures: two where it compares them
    bool playsNotes = false;    // plays an instrument notes instead of test signals through an input
    bool exportsChart = true;   // its results export as cards, video and data of a chart
    VhTabAudioExport audioExport = VhTabAudioExport::none;
};

/** Every tab, in tab order. */
const std::array<VhTabEntry, vhTabCount>& vhTabTable();

const VhTabEntry& vhTabEntry (VhTab tab);

/** The tab's position in tab order, 0 .. 9. */
constexpr int vhTabIndex (VhTab tab) noexcept { return static_cast<int> (tab); }

/** The tab at a position in tab order; none outside 0 .. 9. */
std::optional<VhTab> vhTabAt (int index) noexcept;

/** The tab at a position in tab order, or the nearest end for a position outside 0 .. 9. */
VhTab vhTabNearest (int index) noexcept;

/** The tab's title ("FREQUENCY" ... "YOUR AUDIO"). */
juce::String tabTitle (VhTab tab);

/** The tabs of a rail group, left to right; none for a group without measuring tabs. */
std::vector<VhTab> vhRailGroupTabs (int group);

/** The tab each of the four rail groups opens on before the user has chosen one: its first. */
std::array<VhTab, 4> vhRailGroupFirstTabs();
