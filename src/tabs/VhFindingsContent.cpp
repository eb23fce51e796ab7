/*
 * Holds the glossary wording of the SOFTWARE and STRESS pages as two constant tables, where a line
 * pairs a test's label with a sentence on what the test does. VhFindingsContent refers to a table
 * by pointer and count, so the count has to match the table it points at.
 */
#include "tabs/VhFindingsContent.h"

// AUDIO THREAD is not measured (its finding row says so), so nothing here explains it.
const VhGlossaryEntry vhSoftwareGlossary[6] = {
    { "NEW SESSION", "settings saved, then loaded into a brand-new copy, before it starts and after - hosts reopen a project either way" },
    { "TWO INSTANCES", "a second copy plays other audio, moves its controls, then closes - a shared global shows up in the first" },
    { "AUTOSAVE", "settings saved over and over while it plays in real time - what a DAW's autosave does" },
    { "TRANSPORT", "no transport, other tempos, loop jumps, count-in, stop - and note values must follow the tempo" },
    { "BIG BUFFERS", "2048, 4096, 8192 samples (bounces), 0-sample buffers, 176.4 and 192 kHz" },
    { "NOTES", "a held note, fast repeats, notes shorter than a buffer, 128 keys at once - nothing may stick; notes must land where they were played" },
};

// A const table at namespace scope is private to its file in C++ unless it was first declared
// extern. The included header does that, so without the include other files could not link to it.
const VhGlossaryEntry vhStressGlossary[5] = {
    { "BUFFER SIZES", "the same audio in 512, 64 and uneven 1..512-sample buffers - your bounce must not depend on your audio settings" },
    { "SAMPLE RATES", "the response at two other rates against this one - filters that assume one rate move at another" },
    { "KNOB MOVES", "every automatable control jumps four times under a steady tone - a control without smoothing clicks" },
    { "EXTREMES", "every control at its minimum and maximum with noise and a tone - no NaN/inf, no runaway, no plugin that stays broken" },
    { "RECALL", "settings saved, every control moved, settings loaded back - what a DAW does when it reopens your session" },
};
