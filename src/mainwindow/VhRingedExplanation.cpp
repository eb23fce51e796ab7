/*
 * Looks up a readout's label in a fixed table and returns the sentence filed under it.
 * ringedExplanation does the lookup; explanationSentence wraps it and swaps in a fallback when the
 * sentence speaks of ringed markers and the chart has none. The wording of the table steers that
 * choice, since the word "ringed" is searched for in the sentence itself.
 */
#include "mainwindow/VhRingedExplanation.h"

juce::String ringedExplanation (const juce::String& label)
{
    struct Entry
    {
        // Labels that share the sentence. A label belongs in one entry, because the search stops
        // at the first that holds it.
        juce::StringArray labels;
        const char* sentence;
    };
    static const Entry entries[] = {
        { { "ALIAS" },
          "The ringed marker on the chart is the worst spur - the junk itself. Flip the VIEW chip to 'spurs only' to see "
          "nothing but the junk." },
        { { "WORST ALIAS" },
          "The ringed marker on the chart is the worst spur - the junk itself, at the point of the sweep where it was found." },
        { { "WORST THD" },
          "The ringed marker on the chart is the point of the sweep with the most distortion - where this number was read." },
        { { "THD", "THD dB", "WORST THD+N" },
          "The ringed markers above the tone are its harmonics (H2, H3, ...) - their stack is what this number adds up." },
        { { "THRESH", "RATIO", "KNEE" },
          "The ringed THR marker is where the measured curve bends away from the diagonal - the slope above it is the ratio." },
        { { "IMD", "D2", "D3" },
          "The ringed markers are the intermodulation products - tones that are in neither of the two test signals." },
        { { "NULL" },
          "The filled trace is what remains after A and B cancel - the difference itself. Press N to HEAR it." },
        { { "MEASURED" },
          "Compare LAT (what the plugin claims) with MEASURED (what actually happened) - they should agree within a few "
          "samples." },
        { { "REPEAT" },
          "The sweep ran twice back to back; this is how much run two differed from run one. A fixed EQ reads near zero." },
        { { "PHASE", "GRP DELAY" },
          "Flip the VIEW chip to 'phase' or 'group delay' to see this behaviour drawn across the frequency range." },
        { { "ATTACK", "RELEASE" },
          "Flip the VIEW chip to 'attack/release' to watch the gain move around the burst these numbers were read from." },
    };

    // The whole label has to match, case aside: "thd" finds the THD entry, "THD %" finds none.
    for (const auto& entry : entries)
        if (entry.labels.contains (label, false))
            return entry.sentence;
    return {};
}

juce::String explanationSentence (const juce::String& label, bool chartHasRingedMarker)
{
    const auto sentence = ringedExplanation (label);
    // An unknown label's empty sentence passes through here unchanged, as does the NULL one, which
    // mentions no ring. The test is case-sensitive, so a marker sentence has to spell "ringed" in
    // lower case.
    if (chartHasRingedMarker || ! sentence.contains ("ringed"))
        return sentence;
    return "Nothing is ringed on the chart: nothing rose far enough above the noise floor to mark. That absence IS the "
           "measurement.";
}
