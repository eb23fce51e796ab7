/*
 * Looks up the hover text for one of the window's buttons by its component ID. The texts are
 * constants in this file, and buttonTip walks a small table that pairs each ID with its text, then
 * copies title and body into the returned entry. Nothing is kept between calls.
 */
#include "mainwindow/VhButtonTips.h"

#include <utility>

namespace
{
// A fixed text as two pointers to string literals, which live as long as the program, so nothing
// here has to be freed.
struct TipText
{
    const char* title;
    const char* body;
};

const TipText measureTip { "MEASURE",
                           "Runs the full-precision measurement for this tab. LIVE pauses for the run, then resumes "
                           "with the precise result kept as a grey MEASURED ghost. While a measurement is running, "
                           "this button cancels it." };
const TipText liveTip { "LIVE", "While it runs, the chart keeps measuring as you turn the plugin's knobs. Click it (or press "
                                "L) to switch it off and on. MEASURE pauses it for a full-precision run; its result then "
                                "stays as a grey MEASURED ghost while live carries on (remove it under STORE)." };
const TipText storeTip { "STORE - keep curves for comparison",
                         "Stores the current traces as a reference curve. Store as many as you like: once there is "
                         "one, this opens the list - rename, recolour, hide or delete each. A finished MEASURE keeps "
                         "its own MEASURED curve." };
const TipText deckTip { "PARAMETER DECK",
                        "The plugin's knobs beside the chart: search, drag a value (SHIFT = fine), double-click to "
                        "reset. STASH freezes the whole setup, RECALL brings it back. Pick a knob's ring and hit SWEEP "
                        "to measure the frequency response at five positions of that knob - a fan of curves showing "
                        "what it really does." };
const TipText shortcutsTip { "Keyboard shortcuts",
                             "Every action in KELDARA has a key: ENTER measures, K runs a checkup, H stores a "
                             "reference, SPACE listens. This opens the full list - or press ? at any time." };
const TipText exportTip { "EXPORT",
                          "Saves what you see: a share-ready PNG report card (1080p or 4K), an animated MP4 reveal for "
                          "posts, or the raw numbers as CSV/JSON. COPY FOR AI puts everything KELDARA has measured - "
                          "every tab, both slots - on the clipboard as one text written for an AI chat "
                          "(Cmd/Ctrl+Shift+C). Tip: Cmd/Ctrl+C copies the report card." };

} // namespace

VhHelpEntry buttonTip (const juce::String& buttonId)
{
    // The ID is the lookup key and need not resemble the title: "params" leads to PARAMETER DECK
    // and "help" to Keyboard shortcuts. A new tip needs its constant above and a row here.
    const std::pair<const char*, const TipText*> tips[] = {
        { "measure", &measureTip }, { "live", &liveTip }, { "store", &storeTip },
        { "params", &deckTip },     { "help", &shortcutsTip }, { "export", &exportTip },
    };
    // The comparison is on the exact text, case included, so "Live" finds nothing while "live"
    // returns the LIVE tip.
    for (const auto& [id, tip] : tips)
        if (buttonId == id)
            return { tip->title, tip->body };
    // An ID that matches no row, the empty one included, ends up here and yields a default entry.
    return {};
}
