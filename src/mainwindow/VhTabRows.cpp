#include "mainwindow/VhTabRows.h"

const std::array<VhRailGroup, 4>& railGroups()
{
    static const std::array<VhRailGroup, 4> groups { {
        { "SOUND", "what it does", "waveform",
          "What the plugin does to the sound: the frequencies it boosts or cuts, the distortion it adds, how it "
          "compresses and the shape of the wave coming out." },
        { "TRUST", "honest and solid?", "check",
          "Whether you can rely on it: is it honest about latency and bypass, does it survive a real session, is it "
          "built properly, and what it costs to run." },
        { "COMPARE", "A against B", "arrows-left-right",
          "Two plugins side by side: what is left when one is taken from the other, and the shootout that scores "
          "them on every count." },
        { "YOUR AUDIO", "your own file", "music-note",
          "Your own loop, mix or vocal through the plugin: before and after, what it added, the spectrum and the "
          "pitch." },
    } };
    return groups;
}

juce::String tabHint (int tab)
{
    switch (tab)
    {
        case 0: return "which frequencies it boosts or cuts";
        case 1: return "how much distortion and digital junk it adds";
        case 2: return "when and how hard it compresses";
        case 3: return "the shape of the wave coming out - live only";
        case 4: return "what is left when B is taken from A - nothing left means they are the same";
        case 5: return "what it costs to run";
        case 6: return "latency, bypass, polarity and noise - does it tell the truth?";
        case 7: return "buffer sizes, sample rates, knob moves and recall - will it break in a session?";
        case 8: return "audio thread, sessions, two copies, autosave - is it built properly?";
        default: return "your own audio through the plugin";
    }
}

namespace
{
VhTabRow measuringTabRow (const VhTabRowFacts& facts, int tab)
{
    VhTabRow row;
    row.title = facts.tabNames[tab];
    row.hint = tabHint (tab);
    row.active = tab == facts.currentTab && ! facts.shootoutShown;
    row.tab = tab;
    return row;
}

VhTabRow shootoutRow (const VhTabRowFacts& facts)
{
    VhTabRow row;
    row.title = "SHOOTOUT";
    row.hint = "A against B on every count, scored - one run measures both";
    row.active = facts.shootoutShown;
    row.shootout = true;
    if (facts.loadedSlots < 2)
        row.disabledReason = "load a plugin into both slots first";
    else if (facts.anySlotIsInstrument)
        row.disabledReason = "an instrument has no audio input to compare";
    return row;
}

juce::String testSignalName (int signal)
{
    switch (signal)
    {
        case 1: return "pink noise";
        case 2: return "white noise";
        case 3: return "resonances";
        default: return "your file";
    }
}

void addYourAudioRows (const VhTabRowFacts& facts, std::vector<VhTabRow>& rows)
{
    struct ViewRow
    {
        const char* title;
        const char* hint;
        int view;
    };
    static const ViewRow views[] = {
        { "BEFORE / AFTER", "your audio and the processed one, each in its own lane", 0 },
        { "OVERLAID", "both on one axis - compare their height directly", 1 },
        { "WHAT IT ADDED", "only the difference between them: what the plugin added or took", 2 },
        { "TONE CHANGE", "how the plugin moved the tone of your audio, low to high", 3 },
        { "SPECTRUM", "the spectrum going in and coming out, and what was cut - live while you turn its knobs", 5 },
        { "PITCH", "the singer's notes and what the plugin made of them - click the chart to listen", 4 },
    };
    constexpr int spectrumView = 5;
    for (const auto& entry : views)
    {
        VhTabRow row;
        row.title = entry.title;
        row.hint = entry.hint;
        row.view = entry.view;
        if (facts.materialSignal != 0 && entry.view != spectrumView)
            row.disabledReason = "this view needs your own file - INPUT is " + testSignalName (facts.materialSignal);
        row.active = facts.materialView == entry.view && ! row.isDisabled();
        rows.push_back (row);
    }
}
} // namespace

std::vector<VhTabRow> buildTabRows (const VhTabRowFacts& facts)
{
    std::vector<VhTabRow> rows;
    switch (facts.group)
    {
        case 0:
            for (const auto tab : { 0, 1, 2, 3 })
                rows.push_back (measuringTabRow (facts, tab));
            break;
        case 1:
            for (const auto tab : { 6, 7, 8, 5 })
                rows.push_back (measuringTabRow (facts, tab));
            break;
        case 2:
            rows.push_back (measuringTabRow (facts, 4));
            rows.push_back (shootoutRow (facts));
            break;
        default: addYourAudioRows (facts, rows); break;
    }
    return rows;
}
