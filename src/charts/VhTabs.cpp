/*
 * Holds the fixed table of tabs and answers lookups from it: a tab's entry, a tab for a number,
 * and the tabs of a rail group. All text and ordering come from the one table, so the functions
 * below stay correct as long as its rows do.
 */
#include "charts/VhTabs.h"

const std::array<VhTabEntry, vhTabCount>& vhTabTable()
{
    // Built once on the first call, so references to its rows stay valid afterwards. vhTabEntry
    // uses a tab's index as the row number, so the rows must stand in index order.
    static const std::array<VhTabEntry, vhTabCount> table { {
        { VhTab::frequency, "FREQUENCY", "which frequencies it boosts or cuts",
          "WHICH FREQUENCIES DOES IT BOOST OR CUT?", "bezier-curve", 0, 0 },
        { VhTab::distortion, "DISTORTION", "how much distortion and digital junk it adds",
          "HOW MUCH DISTORTION AND DIGITAL JUNK DOES IT ADD?", "bell-ringing", 0, 1 },
        { VhTab::compression, "COMPRESSION", "when and how hard it compresses", "WHEN AND HOW HARD DOES IT COMPRESS?",
          "arrows-merge", 0, 2 },
        { VhTab::waveform, "WAVEFORM", "the shape of the wave coming out - live only",
          "WHAT DOES THE WAVEFORM LOOK LIKE COMING OUT?", "waveform", 0, 3 },
        { VhTab::ab, "A vs B", "what is left when B is taken from A - nothing left means they are the same",
          "ARE THESE TWO PLUGINS ACTUALLY DIFFERENT?", "arrows-left-right", 2, 0, 2, false, true, VhTabAudioExport::residual },
        { VhTab::cpu, "CPU", "what it costs to run", "HOW MUCH CPU DOES IT REALLY COST?", "timer", 1, 3 },
        { VhTab::honesty, "HONESTY", "latency, bypass, polarity and noise - does it tell the truth?",
          "IS IT HONEST ABOUT LATENCY, BYPASS, DC AND NOISE?", "check", 1, 0 },
        { VhTab::stress, "STRESS", "buffer sizes, sample rates, knob moves and recall - will it break in a session?",
          "DOES IT SURVIVE A REAL DAW SESSION?", "sliders-horizontal", 1, 1, 1, false, false },
        { VhTab::software, "SOFTWARE", "sessions, two copies, autosave, transport - is it built properly?",
          "IS IT BUILT PROPERLY?", "gear", 1, 2, 1, true, false },
        { VhTab::yourAudio, "YOUR AUDIO", "your own audio through the plugin", "WHAT DOES IT DO TO MY OWN AUDIO?",
          "music-note", 3, 0, 1, false, true, VhTabAudioExport::renders },
    } };
    return table;
}

const VhTabEntry& vhTabEntry (VhTab tab)
{
    return vhTabTable()[(size_t) vhTabIndex (tab)];
}

// Refuses a number outside the table, while vhTabNearest moves it to the closest end: -1 gives no
// tab here and the first tab there.
std::optional<VhTab> vhTabAt (int index) noexcept
{
    if (index < 0 || index >= vhTabCount)
        return std::nullopt;
    return static_cast<VhTab> (index);
}

VhTab vhTabNearest (int index) noexcept
{
    return static_cast<VhTab> (std::clamp (index, 0, vhTabCount - 1));
}

juce::String tabTitle (VhTab tab)
{
    return vhTabEntry (tab).title;
}

std::vector<VhTab> vhRailGroupTabs (int group)
{
    std::vector<VhTab> tabs;
    for (const auto& entry : vhTabTable())
        if (entry.railGroup == group)
            tabs.push_back (entry.tab);
    // Rail order is separate from table order: CPU precedes HONESTY in the table but comes last in
    // their group.
    std::sort (tabs.begin(), tabs.end(),
               [] (VhTab a, VhTab b) { return vhTabEntry (a).railPosition < vhTabEntry (b).railPosition; });
    return tabs;
}

std::array<VhTab, 4> vhRailGroupFirstTabs()
{
    std::array<VhTab, 4> first {};
    // Groups 0 to 3 must each keep at least one row, because front() on an empty list is
    // undefined.
    for (int group = 0; group < (int) first.size(); ++group)
        first[(size_t) group] = vhRailGroupTabs (group).front();
    return first;
}
