/*
 * Builds the rows of the tab strip from a plain set of facts, so the same facts give the same
 * rows. buildTabRows chooses by rail group: the first two list their measuring tabs, the third
 * adds the shootout to its own, and any other number gives the views of the user's audio. A row
 * that cannot be used is still built, but carries a reason, and that text alone marks it as
 * disabled.
 */
#include "mainwindow/VhTabRows.h"

#include "signal/VhMaterialStimuli.h"

const std::array<VhRailGroup, 4>& railGroups()
{
    // The position in this array is the group number that buildTabRows switches on, so reordering
    // the entries means changing the cases there as well. COMPARE, for example, is 2.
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

namespace
{
VhTabRow measuringTabRow (const VhTabRowFacts& facts, VhTab tab)
{
    VhTabRow row;
    row.title = tabTitle (tab);
    row.hint = vhTabEntry (tab).hint;
    // The current tab stays set while the shootout is shown, so without the second condition two
    // buttons would be highlighted at once.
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
    // The missing plug-in is reported first: with only an instrument loaded, the hint asks for a
    // second plug-in and does not mention the instrument.
    if (facts.loadedSlots < 2)
        row.disabledReason = "load a plugin into both slots first";
    else if (facts.anySlotIsInstrument)
        row.disabledReason = "an instrument has no audio input to compare";
    return row;
}

void addYourAudioRows (const VhTabRowFacts& facts, std::vector<VhTabRow>& rows)
{
    struct ViewRow
    {
        const char* title;
        const char* hint;
        VhAudioView view;
    };
    using View = VhAudioView;
    static const ViewRow views[] = {
        { "BEFORE / AFTER", "your audio and the processed one, each in its own lane", View::beforeAfter },
        { "OVERLAID", "both on one axis - compare their height directly", View::overlaid },
        { "WHAT IT ADDED", "only the difference between them: what the plugin added or took", View::whatItAdded },
        { "TONE CHANGE", "how the plugin moved the tone of your audio, low to high", View::toneChange },
        { "SPECTRUM", "the spectrum going in and coming out, and what was cut - live while you turn its knobs", View::spectrum },
        { "PITCH", "the singer's notes and what the plugin made of them - click the chart to listen", View::pitch },
    };
    for (const auto& entry : views)
    {
        VhTabRow row;
        row.title = entry.title;
        row.hint = entry.hint;
        row.view = entry.view;
        // The spectrum works with any input signal. With a signal other than the user's file, the
        // other five views are disabled and only SPECTRUM stays usable.
        if (facts.materialSignal != VhAudioSignal::yourFile && entry.view != View::spectrum)
            row.disabledReason = "this view needs your own file - INPUT is " + sourceName ((int) facts.materialSignal);
        // Has to follow the reason above, since isDisabled reads it. A disabled view is not
        // highlighted even while it is still the selected one, so the strip may show no active
        // row.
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
        case 1:
            for (const auto tab : vhRailGroupTabs (facts.group))
                rows.push_back (measuringTabRow (facts, tab));
            break;
        case 2:
            for (const auto tab : vhRailGroupTabs (facts.group))
                rows.push_back (measuringTabRow (facts, tab));
            // Added after the loop so that the shootout is the rightmost button of its group.
            rows.push_back (shootoutRow (facts));
            break;
        default: addYourAudioRows (facts, rows); break;
    }
    return rows;
}
