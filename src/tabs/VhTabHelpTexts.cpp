/*
 * Holds the help paragraphs of the tabs and of the chips whose meaning follows the view, and picks
 * the one that fits. The texts are compile-time constants; a lookup chooses one by tab, distortion
 * kind or audio view and only then builds the strings of a VhHelpEntry. tabHelp reads the tab
 * table directly, while vhViewChipHelp goes through listenHelp or viewHelp, and viewHelp falls
 * back on the same table. A chip name that is not handled here yields an empty entry, which
 * callers can tell from real help by its empty heading.
 */
#include "tabs/VhTabHelpTexts.h"

#include <iterator>

namespace
{
// Plain character pointers keep the texts constexpr, which a juce::String member would not allow.
// juce::String reads a const char* as ASCII, so the wording keeps to plain characters, such as
// "+-180" for a plus-minus sign.
struct HelpText
{
    const char* heading;
    const char* explanation;
};

// The one place where a chip's constant text becomes juce::String objects; the lookups before it
// pass references and copy nothing.
VhHelpEntry entryOf (const HelpText& text)
{
    return { text.heading, text.explanation };
}

// The chips whose meaning changes with the view.
constexpr HelpText listenComparison { "Audition the comparison",
    "Hear it instead of seeing it. Keys: 1 = plugin A, 2 = plugin B, N = only the difference between them (what the null test measures), 0 = the untouched signal. Space stops." };
// LISTEN on YOUR AUDIO while the pitch view is shown. This view has its own text because its keys
// differ: there is no N for the difference, and 0 is the dry singer.
constexpr HelpText listenRenders { "Hear the renders",
    "Plays the renders back, lined up: click the chart to start from that moment. Keys: 1 = plugin A, 2 = plugin B, 0 = the singer, dry. All three run together, so a key switches at the same moment of the take. Each plugin plays at the dry file's loudness. Space stops." };
// LISTEN on YOUR AUDIO in every view but pitch. Here N does play the difference, so the key list
// must stay separate from the one for the renders.
constexpr HelpText listenYourFile { "Hear your file through it",
    "Plays your audio file in a loop through the loaded plugins, live. Keys: 1 = plugin A, 2 = plugin B, 0 = the dry file, N = the difference. Space stops. This is a real-time preview - MEASURE still does the precision offline render." };
// MODE on the FREQUENCY tab, where the chip chooses between one sweep level and several.
constexpr HelpText sweepMode { "Sweep mode",
    "'Single' runs the frequency sweep at one loudness. 'Multi-level' repeats it at several loudness levels: a clean EQ draws the exact same curve every time, while saturators and compressors fan out into separate curves." };
// MODE on any tab other than FREQUENCY. The lookup does not check that the tab has such a chip, so
// a new tab with a MODE of its own needs a case in vhViewChipHelp or it gets this text.
constexpr HelpText measurementType { "Measurement type",
    "'Single tone' shows the full distortion spectrum of one note. 'THD vs freq' tracks distortion across the whole frequency range; 'THD vs level' tracks it from quiet to loud. The IMD modes play TWO tones at once and measure the false frequencies created by their interaction - often more audible than plain harmonic distortion." };
// One text for all the views of YOUR AUDIO: viewHelp does not look at materialView, so a new view
// has to be explained in this paragraph.
constexpr HelpText viewYourAudio { "What the chart shows",
    "'Before / after' stacks the dry waveform above the processed one in their own lanes, on one shared scale and lined up sample-accurately - so what the plugin did to the shape is obvious at a glance. 'Overlaid' puts them on top of each other instead, for comparing heights directly. 'What it added' subtracts the dry signal from the processed one after matching their loudness - what is left IS the plugin's contribution, and you can export it as a WAV and listen to it. 'Tone change' shows how much of each frequency the plugin added or removed on THIS audio - for a saturator or compressor that is more honest than a swept-tone response, because a sweep smears distortion into the curve. 'Pitch' is for pitch correctors: the singer's notes in grey, each plugin's in its colour, over the notes of the key - every line read by the same meter, so no plugin is judged by its own tracker. Click anywhere on it to listen from there. 'Spectrum' shows the spectrum in and out, and below it the cut per frequency - clearest on a test INPUT (noise, or the resonance test with its scorecard). With LIVE on it streams the input through the plugins in real time, silently, so it can be held next to the plugin's o" };
// Reached through the FREQUENCY row of tabTexts, and also what a default VhChipHelpContext gives
// for VIEW, since its tab starts as frequency.
constexpr HelpText viewFrequency { "What the chart shows",
    "Magnitude = how loud each frequency comes out (the classic EQ curve). Phase = how each frequency is shifted in time, wrapped at +-180 degrees (the usual convention - a vertical fold means the phase passed a half turn). Group delay = how much certain frequencies are DELAYED relative to others - audible as smearing when large. All three work live; MEASURE gives the precision version." };
// Reached through the COMPRESSION row of tabTexts; it explains both the static curve and the burst
// view, as the chip switches between them.
constexpr HelpText viewCompression { "What the chart shows",
    "'Transfer' plots loudness-in versus loudness-out - threshold, ratio and knee are read from this curve. 'Attack/release' shows the gain moving over time around a loud burst." };
// Chosen by viewHelp ahead of the table when the distortion kind is the exponential sweep. The
// text's level example comes from the n-th power changing by n - 1 times the level: for G3 at -12
// dB that is 2 x -12 = -24 dB.
constexpr HelpText viewExponentialSweep { "What the chart shows",
    "One fast sweep instead of many stepped tones. 'Harmonics' shows THD and the H2..H5 overtones at every input frequency. 'Kernels' shows the Hammerstein model: the filter that follows each power of the input (G1 the linear response, G2 the square, G3 the cube...). SCALE 'absolute' is the model itself, the same at any test level; 'at level' shows each power at the level you played (at -12 dB, G3 reads 24 dB lower). It assumes a plugin that distorts the same way at every moment - for compressors and other dynamic plugins use THD VS FREQ instead." };
// Chosen by viewHelp ahead of the table for the single tone, which is also the distortion kind a
// default VhChipHelpContext starts with.
constexpr HelpText viewSingleTone { "What the chart shows",
    "'Spectrum' overlays the full output spectra - the cleaner plugin is drawn on top and the gap between two floors is shaded. 'Spurs only' hides the tone and its legitimate overtones so ONLY aliasing and noise remain: a transparent plugin shows an almost empty chart. 'Mirror A|B' draws slot A upward and slot B downward from a shared midline, so two similar spectra can never cover each other." };
// Reached through the WAVEFORM row of tabTexts. It names the WAVE and DELAY chips, so it has to
// follow any renaming of them.
constexpr HelpText viewWaveform { "What the chart shows",
    "'Time' draws the test wave going in (grey) and what comes out (in the plugin's colour) against time, live - flattened tops are clipping, rounded corners are smoothing, and the WAVE chip picks the shape that shows it best. 'Waveshaper' plots the output against the input over one sine cycle, the plugin's transfer curve: a clean plugin draws a straight diagonal, a saturator bends its ends, a hard clipper cuts them flat. A loop instead of a line means the output is shifted in time against the input (a delay it does not report, or a filter's phase shift) - DELAY moves it back in whole samples. The waveshaper always plays a sine." };
// The DISTORTION row of tabTexts points here, so it serves the distortion kinds without a text of
// their own. viewHelp also returns it for a tab that has no VIEW text.
constexpr HelpText viewDistortionTotals { "What the chart shows",
    "'Totals' shows overall distortion (THD), distortion-plus-noise, and the worst ALIAS spur - the junk that separates a transparent design from a folding one. 'H2..H5' splits distortion into the individual overtones: even ones (H2, H4) tend to sound warm and smooth, odd ones (H3, H5) harder and more aggressive. The balance IS the sound of a saturator." };

// The help of each tab: its heading is the tab's title, " - " and the subtitle. viewText is what
// the VIEW chip's help says in the tab; DISTORTION's single tone and exponential sweep have texts
// of their own (viewHelp), and a tab without a VIEW chip names none.
struct TabHelpText
{
    // The key tabTextOf searches by, so the rows may stand in any order.
    VhTab tab;
    const char* subtitle;
    const char* explanation;
    // Points at one of the constants above. They have static storage, so their addresses are
    // allowed in a constexpr table, but each must be declared before the row that names it. Null
    // marks a tab without a VIEW text.
    const HelpText* viewText = nullptr;
};

// One row per tab. Rows that stop after the explanation, such as the one for A vs B, leave
// viewText at its null default. The subtitle holds no tab title, because tabHelp puts that in
// front.
constexpr TabHelpText tabTexts[] = {
    { VhTab::frequency, "what it does to tone",
      "Shows which frequencies the plugin makes louder or quieter. A flat line means the tone is untouched; bumps and dips are EQ-like coloring. The VIEW chip also shows phase and group delay (timing shifts per frequency). If the response changes with the signal - dynamic EQ, de-essing, resonance suppression, or an LFO - the chart gets a TIME-VARIANT flag, because one fixed curve cannot fully describe it; read it as a snapshot.",
      &viewFrequency },
    { VhTab::distortion, "what it adds to a clean tone",
      "Plays one clean test tone through the plugin and shows every extra frequency that comes out. The stack of peaks above the tone are overtones (harmonics) - that is the 'character' of saturation. Peaks anywhere else are aliasing: digital junk that does not belong to the note. The MODE chip switches to distortion-vs-frequency, distortion-vs-loudness, and two-tone (IMD) tests.",
      &viewDistortionTotals },
    { VhTab::compression, "what it does to level",
      "Measures what the plugin does to LEVEL. The curve shows loudness-in versus loudness-out: where it bends is the real threshold, how steep it continues is the real ratio - measured, not what the knobs claim. The attack/release view shows how fast the gain moves around a sudden loud burst.",
      &viewCompression },
    { VhTab::waveform, "the shape coming out",
      "Watch the actual waveform: the grey trace is the clean test tone going in, the colored trace is what comes out - live, while you turn knobs. Flattened tops mean clipping; the shape of the flattening is the clipper's character.",
      &viewWaveform },
    { VhTab::ab, "are they really different?",
      "Runs the same audio through plugin A and plugin B, matches their loudness, lines them up sample-accurately and subtracts. Whatever is LEFT is the true difference. -60 dB or deeper means practically identical; the spectrum shows WHERE they differ. The LISTEN chip lets you hear A, B or the difference." },
    { VhTab::cpu, "what it really costs",
      "How much CPU the plugin actually costs, measured at several buffer sizes. Separates the true per-sample work from fixed per-buffer overhead, and checks whether CPU use explodes when the audio goes silent (a common plugin bug called denormals)." },
    { VhTab::honesty, "is the plugin telling the truth?",
      "Four trust tests: does it report its delay (latency) correctly so the DAW can compensate? Is its bypass really untouched audio? Does it add a constant DC offset? And does it output hiss or tones when fed pure silence? Bad answers here cause real problems in sessions." },
    { VhTab::stress, "does it survive a real DAW session?",
      "Five tests a sweep never shows, and the bugs a plugin built without real testing ships with. BUFFER SIZES: the same audio in big, small and uneven buffers must sound the same. SAMPLE RATES: the sound must not shift at 44.1 vs 96 kHz. KNOB MOVES: every control jumps while a tone plays - unsmoothed controls click under automation. EXTREMES: every control at its minimum and maximum - no blow-ups, no silence that stays. RECALL: the settings are saved, scrambled and loaded back, like a DAW reopening the session. Every control is put back afterwards." },
    { VhTab::software, "is it built properly?",
      "Five tests of the program, not the sound, run in a separate process so a plugin that crashes takes only its own test down. NEW SESSION: settings loaded into a brand-new copy, before and after it starts: hosts reopen a project either way. TWO INSTANCES: a second copy plays other audio, moves its knobs, then closes - nothing of it may reach the first. AUTOSAVE: settings saved over and over while it plays. TRANSPORT: no DAW transport, other tempos, jumps, stop. BIG BUFFERS: up to 8192 samples, the size bounces use, 0-sample buffers and 192 kHz. An instrument is played notes instead of test signals and gets a sixth test, NOTES: nothing may stick, notes must land where they were played. Your loaded plugin is not touched." },
    { VhTab::yourAudio, "your own file through it",
      "Every other tab plays test tones. This one renders a real audio file - drop a loop, a mix, a drum bus anywhere on the window - through the plugin, exactly like a bounce, and shows the before and after. The waveform view overlays dry and processed; the second view shows only what the plugin ADDED (with the loudness change taken back out) so you can see it and export it as audio; the third shows the tone change it applied to THIS audio - which for saturators and compressors is more honest than a swept-tone response. The numbers are the ones that matter on a real track: loudness, loudness range, true peak, and how much transient headroom the loudness cost you. A transport runs during the render, so tempo-synced delays and LFOs behave as they would in the DAW. For a pitch corrector, drop a dry vocal and pick VIEW > PITCH: how far off the note each one lands, how often it sits on the scale, wrong notes, flicker, how fast it lands on a new note, and clicks it adds.",
      &viewYourAudio },
};

// Stops the build when a tab is added without a help row. It compares counts only: a tab listed
// twice in place of another would still pass, so check the tab of a new row by hand.
static_assert (std::size (tabTexts) == (size_t) vhTabCount);

// A linear search that returns the first row of the tab, or null when there is none. The pointer
// refers to the constant table and stays valid for the whole program.
const TabHelpText* tabTextOf (VhTab tab)
{
    for (const auto& text : tabTexts)
        if (text.tab == tab)
            return &text;
    return nullptr;
}

// Tests the two special distortion kinds first, because the table has just one VIEW text per tab.
// The tab is checked along with the kind: distortionKind keeps a value on other tabs too, and must
// not decide their help.
const HelpText& viewHelp (const VhChipHelpContext& view)
{
    if (view.tab == VhTab::distortion && view.distortionKind == VhDistortionKind::exponentialSweep)
        return viewExponentialSweep;
    if (view.tab == VhTab::distortion && view.distortionKind == VhDistortionKind::singleTone)
        return viewSingleTone;
    const auto* text = tabTextOf (view.tab);
    // Both the row and its viewText may be null, and the row has to be tested first. The final
    // fallback exists because the function returns a reference and must name some text.
    return text != nullptr && text->viewText != nullptr ? *text->viewText : viewDistortionTotals;
}

// Only YOUR AUDIO looks at the view; other tabs share the comparison text whatever materialView
// holds.
const HelpText& listenHelp (const VhChipHelpContext& view)
{
    if (view.tab != VhTab::yourAudio)
        return listenComparison;
    return view.materialView == VhAudioView::pitch ? listenRenders : listenYourFile;
}

} // namespace

// Matches the chip's label exactly, capitals included, so a renamed chip loses its help without a
// build error. Each label has its own rule: LISTEN follows the tab and audio view, MODE the tab
// alone, VIEW the tab and distortion kind.
VhHelpEntry vhViewChipHelp (const juce::String& chip, const VhChipHelpContext& view)
{
    if (chip == "LISTEN")
        return entryOf (listenHelp (view));
    if (chip == "MODE")
        return entryOf (view.tab == VhTab::frequency ? sweepMode : measurementType);
    if (chip == "VIEW")
        return entryOf (viewHelp (view));
    // An empty entry tells the caller that this chip's help does not depend on the view, or that
    // the label is unknown.
    return {};
}

VhHelpEntry tabHelp (VhTab tab)
{
    // Joins title and subtitle at the time of the call, so the heading follows tabTitle: a title X
    // with "what it really costs" reads "X - what it really costs".
    if (const auto* text = tabTextOf (tab))
        return { tabTitle (tab) + " - " + text->subtitle, text->explanation };
    return {};
}
