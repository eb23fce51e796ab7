// The plug-in's own ceiling, true-peak switch and auto-gain control, found by name.

#include "analyzers/VhChecksRun.h"
#include "core/VhParameterTraits.h"

namespace
{
// Both ends count as valid: a control reading -40 or +6 dB can still be the ceiling, one reading
// -60 dB cannot.
constexpr double lowestCeilingDb = -40.0;
constexpr double highestCeilingDb = 6.0;

bool containsAnyWord (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (text.contains (word))
            return true;
    return false;
}

// Expects trimmed lower-case text. The raw value decides only for boolean parameters, so any other
// switch has to show one of these words to count as on.
bool readsOn (const juce::AudioProcessorParameter& parameter, const juce::String& ltext)
{
    if (ltext == "on" || ltext == "1" || ltext == "true" || ltext == "yes" || ltext == "enabled")
        return true;
    return parameter.isBoolean() && parameter.getValue() >= 0.5f;
}

/** The number a ceiling's value text starts with; false when the text holds no number at all
    ("Off", "-inf dB"), which is no ceiling rather than 0 dB. */
bool leadingNumber (const juce::String& ltext, double& number)
{
    // The signs are stripped only for the digit test: "-0.3 db" leaves "0.3 db" and passes, "-inf
    // db" leaves letters and fails. The number itself is read from the unstripped text and so
    // keeps its sign.
    const auto digits = ltext.trimStart().trimCharactersAtStart ("+-").trimStart();
    if (! (juce::CharacterFunctions::isDigit (digits[0])
           || (digits[0] == '.' && juce::CharacterFunctions::isDigit (digits[1]))))
        return false;
    number = ltext.getDoubleValue();
    return true;
}
} // namespace

// Goes over the parameters once and returns the first automatable auto-gain switch, or null when
// there is none. The ceiling is the matching control with the shortest name: "Ceiling" (7 letters)
// beats "Output Ceiling" (14) in either order, and a tie keeps the earlier one.
juce::AudioProcessorParameter* searchOwnControls (juce::AudioProcessor& processor, VhChecksResult& result)
{
    juce::AudioProcessorParameter* autoGain = nullptr;
    int bestCeilingLength = 1000;

    for (auto* parameter : processor.getParameters())
    {
        if (isHostParameter (*parameter))
            continue;

        const auto name = parameterName (*parameter).trim();
        const auto lname = name.toLowerCase();
        const auto ltext = parameter->getCurrentValueAsText().trim().toLowerCase();
        const bool isSwitch = isSwitchParameter (*parameter);

        double number = 0.0;
        // leadingNumber has to stand before the range test, because it fills number.
        if (lname.contains ("ceiling") && ! lname.contains ("lock") && ! isSwitch
            && (ltext.contains ("db") || parameter->getLabel().toLowerCase().contains ("db"))
            && name.length() < bestCeilingLength && leadingNumber (ltext, number)
            && number >= lowestCeilingDb && number <= highestCeilingDb)
        {
            result.ceilingFound = true;
            result.ceilingControl = name;
            result.ceilingDb = number;
            bestCeilingLength = name.length();
        }

        if (containsAnyWord (lname, { "true peak", "truepeak", "true-peak" }) && isSwitch)
        {
            // With several such switches, the last one that is on gives truePeakControl and the
            // first one that is off gives truePeakOffControl, so both names can be set at once.
            if (readsOn (*parameter, ltext))
            {
                result.truePeakMode = true;
                result.truePeakControl = name;
            }
            else if (result.truePeakOffControl.isEmpty())
            {
                result.truePeakOffControl = name;
            }
        }

        if (containsAnyWord (lname, { "auto gain", "autogain", "auto-gain", "gain match", "loudness match", "level match" })
            && isSwitch && parameter->isAutomatable() && autoGain == nullptr)
        {
            autoGain = parameter;
            result.autoGainControl = name;
        }
    }
    return autoGain;
}
