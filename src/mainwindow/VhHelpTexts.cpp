/*
 * Answers what a label on screen means. Readout labels and chip labels each have a table of fixed
 * texts, searched by the same exact-match lookup, while a tab's question comes from that tab's own
 * entry. A readout label goes straight to its table. A chip label is first offered to a
 * view-dependent lookup and falls back to the table when that gives no heading. The variant that
 * takes the tabs gathers the view state and passes it on. The code keeps no state of its own, so
 * its functions can be called in any order once the tabs exist.
 */
#include "mainwindow/VhHelpTexts.h"

#include <array>
#include <span>

namespace
{
// Holds bare pointers to string literals rather than string objects, which keeps the type usable
// in constexpr tables: the rows are laid out at build time, with no allocation and no construction
// order to think about at startup. Both pointers must refer to text that lives as long as the
// program, as literals do, because nothing here owns or frees it.
struct HelpText
{
    // Must not be empty: chipHelpFor takes an empty heading to mean no answer, and a row without
    // one would look the same as a failed lookup.
    const char* heading;
    // Adjacent literals are joined without a space, so a text split over several lines needs its
    // own blanks. The texts keep to plain ASCII, with "->" for an arrow and " - " for a dash,
    // because a juce::String made from a const char* expects ASCII and would misread UTF-8 bytes.
    const char* explanation;
};

// Two labels share a row where the window shows one thing under two names.
struct HelpRow
{
    // A row with a single name holds nullptr in the second place, which lookUp skips; leaving it
    // out would give the same nullptr, since missing array elements are zero-initialised. A third
    // name does not fit and fails to compile, so it needs a wider array or a row of its own. Each
    // name must be spelled exactly as the window spells it, "THD" and "THD dB" for instance,
    // because no trimming or case folding happens.
    std::array<const char*, 2> labels;
    // Stored once for the row, so two names such as "LOUDER" and "QUIETER" cannot drift apart; the
    // wording has to fit both of them.
    HelpText text;
};

// The one place where the table's form turns into the public entry; a field added to HelpText
// reaches callers only when it is passed on here.
VhHelpEntry entryOf (const HelpText& text)
{
    // The entry is filled by position, heading first, and since both sources are const char* the
    // compiler would not notice them swapped. The pointers lead to literals, so the entry stays
    // valid after the return whether it copies the characters or keeps the pointers.
    return { text.heading, text.explanation };
}

// Walks the rows in order and returns at the first name equal to the label, so if a name stood in
// two rows the later one would never show. The comparison covers the whole string and is
// case-sensitive: "WORST" does not catch "WORST THD", whichever row comes first, and "thd" finds
// nothing. The span takes its length from the array passed in, so a new row needs no count to be
// updated.
VhHelpEntry lookUp (std::span<const HelpRow> rows, const juce::String& label)
{
    // For "LUFS B" the first name of the shared row fails, the second matches and the Loudness
    // text is returned; plain "LUFS" passes over that row and matches its own further down. The
    // null test has to come before the comparison, because a row with one name holds nullptr in
    // its second place.
    for (const auto& row : rows)
        for (const auto* name : row.labels)
            if (name != nullptr && label == name)
                return entryOf (row.text);
    // An unknown label is not an error: the caller gets a default entry. An empty label ends here
    // too, as no row has an empty name. Nothing marks the miss, so a label renamed in the window
    // but not in the tables shows up only as help that is gone.
    return {};
}

// Texts for the readouts. Their figures are plain words tied to no constant, so a changed limit,
// such as the 4x of DENORM or the 30 degrees of L/R DPHASE, has to be changed here by hand. Some
// can be checked: -60 dB is 10^(-60/20) = 0.001, the 0.1 % of THD; one second over 48000 is about
// 20833 ns, of which 800 ns is 3.8 %; 48000 / 32 gives the 1500 of PER BUFFER; 2 x 19 - 20 = 18
// and 2 x 20 - 19 = 21 give the tones of D3.
constexpr HelpRow readoutRows[] = {
    { { "BUFFER SIZES", nullptr },
      { "Buffer sizes",
        "The same audio is rendered three times: in 512-sample buffers, in 64-sample buffers, and in uneven buffers from 1 to 512 samples (what DAWs send around automation, loops and offline bounces). A well-built plugin gives the same output every time - the difference should be far below -60 dB. More means your bounce depends on your audio settings." } },
    { { "SAMPLE RATES", nullptr },
      { "Sample rates",
        "The frequency response is measured at two other sample rates and compared, 30 Hz to 10 kHz, with the same noise spectrum at every rate. Filters whose maths assumes one rate move at another: an EQ band set to 1 kHz lands somewhere else at 96 kHz. Within 1 dB passes." } },
    { { "KNOB MOVES", nullptr },
      { "Knob moves",
        "Every automatable control jumps while a steady tone plays, four times at different points of the waveform. A control without smoothing makes a click (zipper noise) every time automation moves it. Shown: how loud the click is next to the tone. Mode switches are skipped - they are allowed to click." } },
    { { "EXTREMES", nullptr },
      { "Extreme settings",
        "Every control goes to its minimum and its maximum while noise and a tone play. Fails on NaN/inf (broken numbers that silence or explode the whole mix bus), on output running away above +30 dBFS, and on a plugin that stays broken after the control comes back." } },
    { { "RECALL", nullptr },
      { "Session recall",
        "The plugin's settings are saved, every control is moved, and the settings are loaded back - what a DAW does when you reopen a project. Every control must come back where it was and the sound must be identical." } },
    { { "VERDICT", nullptr },
      { "Plain-language verdict",
        "The one-line summary every measurement earns, colour-graded so you can read it at a glance: green = clean / transparent, gold = coloured but fine, orange = worth a second look, red = a real problem. The numbers below back it up; the tab tooltips explain each metric. Green is not always 'best' - a saturator is SUPPOSED to add colour; the verdict tells you whether it does so cleanly." } },
    { { "THD", "THD dB" },
      { "Total Harmonic Distortion",
        "How much of the output is added overtones instead of the original tone - shown in percent and in dB below the tone. Lower is cleaner: -60 dB (0.1 %) is clearly audible territory for sustained tones, -100 dB is very clean." } },
    { { "WORST THD", nullptr },
      { "Worst distortion in the sweep",
        "The highest distortion found anywhere in the sweep, and where it happened. A plugin can be clean at 1 kHz and ugly at 40 Hz - this points you at the spot." } },
    { { "WORST THD+N", nullptr },
      { "Worst distortion + noise",
        "Like worst THD but including noise, so hiss and hum count too." } },
    { { "WORST ALIAS", nullptr },
      { "Worst aliasing in the sweep",
        "The loudest non-harmonic spur found anywhere in the sweep, counted only where it stands clear of the noise around it, and where it happened. Harmonic distortion is what a saturator is SUPPOSED to add - aliasing never is. Two clippers with identical THD can differ by 40+ dB here, and that difference is the transparency story." } },
    { { "ALIAS", nullptr },
      { "Aliasing",
        "Digital distortion that lands at frequencies unrelated to the note - it sounds gritty and dissonant because it does not move musically with the pitch. Caused by processing without enough oversampling. The closer to silence, the better; -100 dB or deeper is excellent." } },
    { { "TP", nullptr },
      { "True peak",
        "The real peak level after the signal is turned back into a waveform - it can be higher than any single sample. Above 0 dBTP risks audible clipping in converters, MP3/AAC encoders and streaming services." } },
    { { "LAT", nullptr },
      { "Reported latency",
        "The delay (in samples) the plugin tells the DAW it has, so the DAW can compensate and keep everything in time." } },
    { { "MEASURED", nullptr },
      { "Measured latency",
        "The delay we actually measured through the plugin. It should match what the plugin reports - a MISMATCH flag means the plugin is lying about its latency, which knocks parallel and grouped tracks out of alignment in a DAW." } },
    { { "CPU", nullptr },
      { "Processor cost",
        "Median processing time per audio sample, in nanoseconds. For scale: at 48 kHz about 20800 ns pass between samples - so 800 ns/smp means roughly 4 % of one core just for this plugin." } },
    { { "GAIN@1K", nullptr },
      { "Overall gain",
        "How much louder or quieter the plugin makes a 1 kHz tone - simple make-up gain, separate from any tonal shaping." } },
    { { "LEVELS", nullptr },
      { "Sweep levels",
        "How many loudness levels were measured and overlaid. If the curves differ per level, the plugin is nonlinear (saturation, compression)." } },
    { { "REPEAT", nullptr },
      { "Repeatability",
        "The sweep is run twice in a row and compared. A tiny number means a fixed, trustworthy curve. A big number (flagged) means the response reacts to the signal - dynamic EQ, de-essing, resonance suppression, or an LFO - so the curve is a snapshot, not a fixed EQ. Small differences (well under a dB) are normal and are not flagged." } },
    { { "PHASE", nullptr },
      { "Phase character",
        "HOW the plugin creates its frequency curve. 'Minimum' = analog-style: frequencies are shifted in time exactly as an analog circuit with this curve would - no pre-ringing. 'Linear' = all frequencies stay time-aligned, at the cost of a symmetric pre-echo on sharp transients. 'Mixed' = some of both. Neither is better - but it defines how the plugin behaves when layered with others." } },
    { { "POLARITY", nullptr },
      { "Polarity",
        "Whether the output waveform is upside-down compared to the input. An inverted plugin sounds identical alone but CANCELS the dry signal in parallel chains and when stacked with an un-inverted copy - a classic 'why does my parallel bus sound thin' bug." } },
    { { "L/R DPHASE", nullptr },
      { "Left/right phase match",
        "The biggest timing (phase) difference between the two channels. Near 0: the channels stay aligned. Large values smear the stereo center and hurt mono compatibility - a MONO RISK flag marks more than 30 degrees." } },
    { { "L/R DMAX", nullptr },
      { "Left/right difference",
        "The biggest loudness difference between the left and right channel response. Near 0 dB = perfectly symmetric; larger values mean the plugin treats the two channels differently (or has a bug)." } },
    { { "L/R DTHD", nullptr },
      { "Left/right distortion difference",
        "How differently the two channels distort. Analog-modeled plugins sometimes do this on purpose; large differences on a digital plugin are usually a bug." } },
    { { "CH", nullptr },
      { "Channel",
        "Which channel this row was measured through (L = left, R = right)." } },
    { { "NULL", nullptr },
      { "Null depth",
        "What is left after subtracting B from A, loudness-matched and time-aligned, from 20 Hz to 20 kHz. Deeper than -60 dB: practically identical. -30 to -60 dB: subtle differences. Shallower: audibly different plugins." } },
    { { "FULL BAND", nullptr },
      { "Null over the whole band",
        "The same null with everything above 20 kHz counted too. Far shallower than the NULL beside it means most of the difference sits up there, usually an oversampling filter." } },
    { { "LUFS A", "LUFS B" },
      { "Loudness",
        "The perceived loudness of each plugin's output, measured like streaming services do (LUFS). Used to match both fairly - so 'louder' cannot masquerade as 'better'." } },
    { { "MATCH", nullptr },
      { "Loudness match",
        "The gain that was applied to B so both plugins are equally loud before subtracting them." } },
    { { "LATENCY DIFF", nullptr },
      { "Latency difference",
        "How many samples one plugin was shifted to line both up before subtracting." } },
    { { "THRESH", nullptr },
      { "Threshold (measured)",
        "The input level where the plugin actually starts reducing gain - read from the measured curve, not from a knob." } },
    { { "RATIO", nullptr },
      { "Ratio (measured)",
        "How strongly level is reduced above the threshold. 4:1 means the input rises 4 dB but the output only 1 dB. 'inf:1' is a brick wall - nothing gets past." } },
    { { "KNEE", nullptr },
      { "Knee width",
        "How gradually compression fades in around the threshold. 0 dB is a hard corner; a wide knee starts gently early and sounds smoother." } },
    { { "ATTACK", nullptr },
      { "Attack time",
        "How quickly the plugin pulls gain down when the signal suddenly gets loud (measured to 63 % of the full reduction). Fast = tight but can dull transients; slow = punchy but lets peaks through." } },
    { { "RELEASE", nullptr },
      { "Release time",
        "How quickly the gain comes back up after the loud part ends. Too fast can sound distorted on low notes, too slow pumps." } },
    { { "MAKEUP", nullptr },
      { "Make-up gain",
        "The static gain the plugin adds to everything, typically to compensate for the level lost to compression." } },
    { { "SC", nullptr },
      { "Sidechain",
        "This measurement drove the plugin's external sidechain (key) input - the curve shows how the MAIN signal ducks as the KEY signal gets louder." } },
    { { "PER SAMPLE", nullptr },
      { "Cost per sample",
        "The plugin's true processing cost for each audio sample, independent of buffer size - the number to compare plugins by." } },
    { { "PER BUFFER", nullptr },
      { "Cost per buffer",
        "A fixed amount of work the plugin does once per audio buffer no matter how small it is - bookkeeping, parameter handling. This is what hurts at low-latency settings: at a 32-sample buffer it repeats 1500 times per second." } },
    { { "BUDGET", nullptr },
      { "Realtime budget used",
        "The share of available processing time this plugin uses at a 512-sample buffer. At 100 % a single core could no longer keep up and audio would crackle." } },
    { { "WORST", nullptr },
      { "Worst single buffer",
        "The slowest single buffer seen during the test. Occasional spikes cause crackles even when the average looks fine." } },
    { { "DENORM", nullptr },
      { "Silence behavior",
        "Processing cost on silence compared to normal audio. It should be about 1x. Much higher (flagged BUG above 4x) is a 'denormal' problem: the plugin's CPU use explodes when audio stops - a classic cause of mysterious CPU spikes in quiet passages." } },
    { { "BYPASS", nullptr },
      { "Bypass honesty",
        "With the plugin's own bypass switched on, the output is compared to the input. Deeper than about -60 dB: bypass really is untouched audio. Shallower (flagged NOT TRUE BYPASS): the 'bypass' still changes the sound." } },
    { { "DC", nullptr },
      { "DC offset",
        "A constant shift added to the waveform. It is inaudible by itself but eats headroom, thumps on edits, and stresses speakers. Should be practically absent (very negative dB)." } },
    { { "NOISE", nullptr },
      { "Self-noise",
        "What the plugin outputs when fed pure silence. 'silent' is the passing grade. A number means it adds hiss, dither or idle tones on its own - the chart shows exactly what and where." } },
    { { "IMD", nullptr },
      { "Intermodulation distortion",
        "Distortion created by two tones interacting - the false frequencies land at unmusical places (not on the overtone series), which makes IMD often more audible and uglier than the same amount of harmonic distortion." } },
    { { "D2", nullptr },
      { "2nd-order product",
        "The intermodulation tone at the DIFFERENCE of the two test frequencies (19 and 20 kHz create a tone at 1 kHz - right in the sensitive midrange)." } },
    { { "D3", nullptr },
      { "3rd-order products",
        "Intermodulation tones right next to the test tones (18 and 21 kHz). These grow fast with level in anything that clips." } },
    { { "POINTS", nullptr },
      { "Measurement points",
        "How many separate tones were measured across the sweep." } },
    { { "IN", nullptr },
      { "Input peak",
        "Peak level of the test signal going in." } },
    { { "OUT", nullptr },
      { "Output peak",
        "Peak level of what comes back out of the plugin." } },
    { { "RMS", nullptr },
      { "Output RMS",
        "The average energy of the output - closer to perceived loudness than the peak." } },
    { { "GAIN", nullptr },
      { "Gain",
        "Output peak minus input peak - what the plugin adds or removes in level." } },
    { { "LUFS", nullptr },
      { "Loudness, before and after",
        "Integrated loudness of your file (left) and of the render (right), the same broadcast/streaming measure a mastering meter shows. -14 LUFS is the rough streaming target; -9 is a loud modern master." } },
    { { "LOUDER", "QUIETER" },
      { "Loudness change",
        "How much louder or quieter the plugin made this audio overall, in LU (the same scale as dB, for loudness). Compare it against the PLR number: loudness that costs you no transients is free, loudness that eats them is a trade." } },
    { { "RANGE", nullptr },
      { "Loudness range (LRA)",
        "How much the loudness moves around over the file, before and after - quiet verse to loud chorus, soft hits to hard ones. A compressor or limiter pulls this number down; that is its job. Watch how far." } },
    { { "PLR", nullptr },
      { "Peak to loudness (transient headroom)",
        "The distance between the loudest peak and the average loudness, before and after. It is the most honest single number for 'how punchy is this': high PLR means the hits still stick out, low PLR means the track is flat and dense. Losing 6 dB or more of it is a real squash - flagged, not wrong." } },
    { { "PEAK", nullptr },
      { "True peak of the render",
        "The real peak of the processed audio, measured between samples the way a converter or an MP3 encoder would see it. Above 0 dBTP it will distort on export even though no single sample reads over - that is what the OVER flag means." } },
    { { "CHANGE", nullptr },
      { "How much it changed the audio",
        "The processed render is loudness-matched to the dry file and subtracted from it; this is what is left, relative to the original. Around -60 dB or deeper means practically nothing happened; -10 dB means the plugin is a big part of the sound. Switch the VIEW chip to 'what it added' to see - and export - that difference." } },
    { { "ALIGN", nullptr },
      { "How the two waveforms were lined up",
        "Normally the dry and processed signals are matched by correlation, which lines them up exactly even when the plugin does not report its delay. A plugin that modulates or rewrites the signal (tremolo, gate, pitch work) has no single delay - there the render is lined up on the latency the plugin itself reports, the same alignment your DAW would use." } },
    { { "OFF THE NOTE", nullptr },
      { "Distance from the note",
        "How far the output's pitch sits from the note the singer meant, in cents (100 cents = one semitone), the median over every 10 ms of held voice. Both the singer's pitch and the output's are read from the same render, so this is what the plugin leaves of the singer's drift: a hard-tuned corrector sits within a few cents, a plugin that does not touch pitch keeps the singer's own drift." } },
    { { "ON THE SCALE", nullptr },
      { "On the scale",
        "The share of the output's voiced moments that lie within 25 cents of a note of the key set on the KEY chip. A corrector set to that key should bring this close to 100 %." } },
    { { "WRONG NOTE", nullptr },
      { "Wrong notes",
        "The share of held moments where the output lands more than 50 cents from the note the singer meant - the corrector pulled the voice to a neighbouring note. A key setting that does not match the song is the usual cause." } },
    { { "FLICKER", nullptr },
      { "Note flicker",
        "How often per second the output jumps to another note where the singer did not change note. A corrector warbling between two notes on a held tone shows up here." } },
    { { "LANDS IN", nullptr },
      { "Time to land",
        "After the singer moves to a new note, how long the output takes to settle on it - the median over every note change. Short times are the hard, robotic correction; long ones sound natural but let more of the slide through." } },
    { { "NEW CLICKS", nullptr },
      { "New clicks",
        "Clicks in the output that the input does not have: short jumps in the waveform a pitch shifter can leave where it splices its grains." } },
    { { "DELAY", nullptr },
      { "Reported delay",
        "The delay the plugin reports to the DAW, in milliseconds. Pitch correction needs some look-ahead; a DAW compensates what is reported, but live monitoring hears all of it." } },
    { { "ITS KEY", nullptr },
      { "The plugin's own key",
        "The key and scale the plugin's own controls are set to. When they differ from the KEY chip, the scores above judge it against a key it was not told to use." } },
    { { "PITCH", nullptr },
      { "Pitch",
        "How the plugin moves the pitch of a voice. It needs enough clearly sung, held notes to score; spoken or breathy material leaves too little to read." } },
    { { "TILT", nullptr },
      { "Tone tilt",
        "How much brighter (+) or darker (-) the render is: the average change above 2 kHz minus the average change below 200 Hz, measured on THIS audio. The 'tone change' view draws the whole curve behind this one number." } },
};

// Texts for the chips, which are settings to choose rather than results to read. Being a separate
// table, it could give a name that is also a readout a different text. A row here serves the views
// for which vhViewChipHelp has no answer, so editing it changes nothing where that lookup already
// answers for the same chip. The INPUT text quotes pitches and start times of a test signal, such
// as 1.25 kHz from 8 s and the glide at 16 s; they are copied words and must change along with the
// signal.
constexpr HelpRow chipRows[] = {
    { { "SETUP", nullptr },
      { "Measurement setup",
        "The settings you rarely need to change for this view: which channel is measured, the sample rate, how fast LIVE runs and the test's finer timing. The chip shows the channel and rate the numbers on screen were measured at. Click it, then pick the setting to change." } },
    { { "CHANNEL", nullptr },
      { "Measured path",
        "Which way through the stereo plugin the test signal is measured. Left or right catch differences between the two channels. Stereo measures both in one go and shows them as separate traces. Mid feeds both channels the same signal (like a centered mono source); side feeds them opposite signals - that is what stereo wideners actually act on." } },
    { { "RATE", nullptr },
      { "Sample rate",
        "The sample rate the measurement runs at. Plugins can behave differently at 44.1, 48 or 96+ kHz - especially their aliasing and filters. Tip: measure, press STORE, switch the rate and measure again to overlay the two." } },
    { { "SETTLE", nullptr },
      { "Time per loudness step",
        "How long each loudness step is held before reading the result, so slow compressors have time to fully react. Longer is more accurate for slow attack and release settings but the measurement takes longer." } },
    { { "BURST", nullptr },
      { "Test burst loudness",
        "The loud burst used to measure attack and release. 'Auto' places it safely above the threshold that was just measured - so even mastering limiters with very high thresholds get real attack/release numbers." } },
    { { "SIDECHAIN", nullptr },
      { "External sidechain",
        "Sends the changing test signal into the plugin's external sidechain (key) input instead of the main input, while the main input holds a steady tone. Use this for compressors that duck to another channel. The plugin must actually have a sidechain input." } },
    { { "SIGNAL", nullptr },
      { "Test signal",
        "What gets played through both plugins for the comparison: pink noise (a fair, full-range test) or an audio file of your own - real music often reveals differences noise hides." } },
    { { "FREQ", nullptr },
      { "Test tone pitch",
        "The frequency of the clean test tone. 1 kHz is the standard reference; low tones reveal different behavior (more harmonics fit below the audible limit), high tones expose aliasing more brutally." } },
    { { "LEVEL", nullptr },
      { "Test loudness",
        "How loud the test signal is. 0 dBFS is the digital maximum. Distortion usually grows with level - measure quiet AND loud to see a plugin's whole personality." } },
    { { "INPUT", nullptr },
      { "What goes in",
        "Your own file, or a test signal KELDARA makes itself (never heard, only measured). PINK NOISE has equal energy per octave like most music; WHITE NOISE has far more top end. RESONANCES is pink noise with resonances we planted ourselves: 350 Hz, 2.5 kHz and 6.3 kHz from 3 s, 1.25 kHz from 8 s, a lone 440 Hz note at 13 s, a resonance gliding 800 Hz -> 3.2 kHz at 16 s. Because we know where they are, the cut on them and the loss on everything else are read apart. Every plugin's amount means something else, so compare PRECISION (how much deeper the resonances went than the rest), or set both to lose the same on THE REST first. REACTS IN = the 1.25 kHz one, HOLDS = how much the cut moves, MOVING = the glide, PLAIN NOISE = nothing planted, LONE NOTE = a synth note, which a suppressor may well cut." } },
    { { "FILE", nullptr },
      { "Your audio",
        "The file that gets rendered through the plugin. Drop a loop, a mix or a drum bus anywhere on the window, or pick one here. It is remembered between launches, so the loop stays: render, tweak the plugin, render again." } },
    { { "TEMPO", nullptr },
      { "Transport tempo",
        "The render pretends to be a DAW playing at this tempo, from bar 1, in 4/4. That matters for anything that syncs: tempo-locked delays, LFO tremolos, sequenced gates. Without a transport those plugins fall back to a default rate and the render would be silently wrong. Set it to the tempo of your file." } },
    { { "LENGTH", nullptr },
      { "How much to render",
        "The render is capped at this many seconds from the start of the file - long files cost render time and memory. Ten seconds of a loop usually tells you everything; raise it for a full-mix check. At high sample rates the cap is shortened to keep memory sane, and the readout always states the length actually rendered." } },
};

} // namespace

// Takes no view, unlike chipHelpFor: a readout label has the same text wherever it appears.
// Figures that mean different things therefore need labels of their own, as "LAT" for the reported
// delay and "MEASURED" for the one found by measuring.
VhHelpEntry helpFor (const juce::String& label)
{
    // Searches the readout rows only. A chip label such as "TEMPO" has no row there and comes back
    // as a default entry, so the caller must know which kind of label it holds.
    return lookUp (readoutRows, label);
}

// Works in two steps, the view's own text first and the shared table second, so the special text
// wins wherever both know the chip. It needs just the label and a small description of the view,
// not the tabs themselves, so a caller that already knows the view can use it directly.
VhHelpEntry chipHelpFor (const juce::String& chip, const VhChipHelpContext& view)
{
    // Only the heading decides: an answer with an explanation but no heading is dropped and the
    // table is asked instead. The result is declared inside the condition, so the lookup runs once
    // and its entry is returned as it is.
    if (const auto followsTheView = vhViewChipHelp (chip, view); followsTheView.heading.isNotEmpty())
        return followsTheView;
    // Reached when the view has no text of its own. For "RATE" the table then gives "Sample rate";
    // a chip without a row gives a default entry, which the caller has to take as no help.
    return lookUp (chipRows, chip);
}

// Collects the view state for chipHelpFor from the live tabs. Two tabs are read on each call,
// whichever one is shown, so both must already stand in the array: their pointers are dereferenced
// without a test. The array is borrowed for the call and only read; no reference to a tab is kept
// afterwards.
VhHelpEntry chipHelpIn (const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs, VhTab shownTab,
                        const juce::String& chip)
{
    // The static_cast is not checked at run time. It holds as long as the array is filled in
    // vhTabIndex order, so that the element at a tab's own id really has that tab's type; a tab
    // stored in another place would be read as the wrong class.
    const auto& yourAudio = static_cast<const VhYourAudioTab&> (*tabs[(size_t) vhTabIndex (VhYourAudioTab::id)]);
    // Found by id rather than by a fixed number, so reordering the tabs needs no change here,
    // provided the array and vhTabIndex move together.
    const auto& distortion = static_cast<const VhDistortionTab&> (*tabs[(size_t) vhTabIndex (VhDistortionTab::id)]);
    // The shown tab goes along because the other two values are filled in even while their tabs
    // are hidden; without it the lookup could not tell which view the chip sits in. Designated
    // initialisers must follow the order in which VhChipHelpContext declares its members, so a
    // reordering there stops the build here instead of silently swapping values.
    return chipHelpFor (chip, { .tab = shownTab, .materialView = yourAudio.materialView(), .distortionKind = distortion.kind() });
}

// The question lives with the tab's entry and not in the tables above, so a new tab brings its own
// and this function needs no new case. It is returned by value, which leaves the caller with a
// string of its own.
juce::String tabQuestion (VhTab tab)
{
    return vhTabEntry (tab).question;
}
