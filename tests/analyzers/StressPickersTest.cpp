// Which parameters the stress tests move as controls and which they flip as switches: the rules
// on fakes whose flags, names and value texts are chosen per case, and the host's own MIDI
// controller parameters of a real instrument.

#include "analyzers/VhStressPickers.h"
#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
using TextOf = std::function<juce::String (float)>;

/** A parameter with the flags and texts a case needs. */
class ShapedParameter : public juce::HostedAudioProcessorParameter
{
public:
    // The argument order differs from the field order of StressShape: boolean comes before
    // automatable, and discrete is last, after the text function. The flags are plain bools, so
    // two swapped arguments still compile.
    ShapedParameter (juce::String n, int s, bool b, bool a, TextOf t, bool d)
        : name (std::move (n)), steps (s), boolean (b), automatable (a), discrete (d), textOf (std::move (t)) {}

    float getValue() const override { return value; }
    // Keeps the value as given, with no clamping to 0 .. 1 and no snapping to the step count.
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    // The name doubles as the ID, so two shapes with the same name in one fake would also share an
    // ID.
    juce::String getParameterID() const override { return name; }
    bool isBoolean() const override { return boolean; }
    bool isDiscrete() const override { return discrete; }
    bool isAutomatable() const override { return automatable; }
    // Steps, isBoolean() and isDiscrete() are not derived from each other, so a case can combine
    // them freely, such as 1000 steps with the discrete flag set.
    int getNumSteps() const override { return steps; }
    // The text follows from the v passed in, not from the stored value, so the text at any
    // position can be read without moving the parameter.
    juce::String getText (float v, int maximumLength) const override { return textOf (v).substring (0, maximumLength); }
    float getValueForText (const juce::String&) const override { return 0.0f; }

private:
    juce::String name;
    int steps;
    bool boolean, automatable, discrete;
    TextOf textOf;
    float value = 0.0f;
};

const TextOf plainNumber = [] (float v) { return juce::String (v, 2); };   // "0.10": decimals are not whole numbers
// Maps 0 .. 1 linearly onto from .. to and rounds: with 0 and 16, v = 0.25 reads "4". The lambda
// outlives this call, so it must capture both ends by value.
TextOf wholeNumbers (int from, int to)
{
    return [=] (float v) { return juce::String (juce::roundToInt (from + v * (float) (to - from))); };
}

// An aggregate that the cases fill by position: StressShape { "Steps", true, 11 } sets the first
// three fields and leaves the rest at their defaults. A field inserted in the middle would shift
// the meaning of those lists.
struct StressShape
{
    juce::String name;
    bool automatable = true;
    // The largest 32-bit int, far above the 129 steps that the knob rules already count as
    // continuous.
    int steps = 0x7fffffff;
    bool boolean = false;
    bool discrete = false;
    TextOf text = plainNumber;
};

StressShape knob (const char* name, TextOf text = plainNumber) { return { name, true, 0x7fffffff, false, false, std::move (text) }; }
// Differs from knob() with its default text only in the automatable flag, so "Filter Mode" made
// both ways shows that the name rules apply to internal parameters alone.
StressShape internal (const char* name) { return { name, false, 0x7fffffff, false, false, plainNumber }; }
StressShape toggle (const char* name, bool automatable = true) { return { name, automatable, 2, true, true, [] (float v) { return v < 0.5f ? "Off" : "On"; } }; }

// Adds the parameters in the order of the shapes, which the order checks below rely on. The fake
// owns them, so picked pointers are valid only while it lives.
std::unique_ptr<testfakes::FakePluginInstance> fakeWith (const std::vector<StressShape>& shapes)
{
    auto fake = std::make_unique<testfakes::FakePluginInstance> ("Fake");
    for (const auto& s : shapes)
        fake->addHostedParameter (std::make_unique<ShapedParameter> (s.name, s.steps, s.boolean, s.automatable, s.text, s.discrete));
    return fake;
}

// Dereferences every entry, so the list must hold no null pointers.
juce::StringArray namesOf (const juce::Array<juce::AudioProcessorParameter*>& list)
{
    juce::StringArray names;
    for (auto* p : list)
        names.add (p->getName (64));
    return names;
}
} // namespace

// Each case gets a fake with a single parameter, so a list size of 1 or 0 is the verdict on that
// shape alone.
TEST (StressPickers, KnobRules)
{
    struct Case
    {
        const char* rule;
        StressShape shape;
        bool picked;
    };
    // Cases that test one rule are shaped to pass the others. "Voices" has eight different texts,
    // enough for the text count, and falls only on its span of 7. "Four" reads 0, 100, 200, 300:
    // the span of 300 is wide, so only the number of texts can reject it, and "Five" adds just one
    // more text, 400. The step and span cases lie on either side of a limit without pinning it: 11
    // against 129 steps, a span of 16 against 48.
    const Case cases[] = {
        { "a continuous automatable control", knob ("Drive"), true },
        { "11 steps is not continuous", StressShape { "Steps", true, 11 }, false },
        { "129 steps is", StressShape { "Fine Steps", true, 129 }, true },
        { "a discrete parameter is not", StressShape { "Discrete", true, 1000, false, true }, false },
        { "a boolean is not", toggle ("Enable"), false },
        { "automatable: the name's last word does not matter", knob ("Filter Mode"), true },
        { "internal: last word mode", internal ("Filter Mode"), false },
        { "internal: the word after the underscore is on", internal ("Drive_On"), false },
        { "internal: on matches only exactly", internal ("Button"), true },
        { "internal: long keywords match as endings", internal ("Xoversampling"), false },
        { "internal: in any case", internal ("Filter TYPE"), false },
        { "internal: an ordinary name", internal ("Tone"), true },
        { "whole numbers 1 .. 8 span too little", knob ("Voices", wholeNumbers (1, 8)), false },
        { "whole numbers 0 .. 16 span too little", knob ("Semis", wholeNumbers (0, 16)), false },
        { "whole numbers -24 .. +24 span enough", knob ("Gain dB", [] (float v)
          { const int n = juce::roundToInt (-24.0f + 48.0f * v); return (n > 0 ? "+" : "") + juce::String (n) + " dB"; }), true },
        { "a decimal point is not a whole number", knob ("Boost", [] (float v) { return juce::String (6.0f * v, 1) + " dB"; }), true },
        { "four distinct texts are too few", knob ("Four", [] (float v) { return juce::String (juce::roundToInt (v * 3.0f) * 100); }), false },
        { "five distinct texts are enough", knob ("Five", [] (float v) { return juce::String (juce::roundToInt (v * 4.0f) * 100); }), true },
        { "empty texts", knob ("Blank", [] (float) { return juce::String(); }), false },
        { "the host's MIDI controller", knob ("MIDI CC 0|7"), false },
        { "MIDI CC without a bar is judged like any other", knob ("MIDI CC 7"), true },
        { "channel balance", knob ("ChannelBalance"), false },
        { "signal path", knob ("SignalPath 2"), false },
    };
    for (const auto& c : cases)
    {
        auto fake = fakeWith ({ c.shape });
        juce::Array<juce::AudioProcessorParameter*> list;
        // Starts at a value no count can have, so the 0 expected for a rejected shape proves that
        // the picker wrote it.
        int automatable = -1;
        pickKnobsToTest (list, *fake, &automatable);
        EXPECT_EQ (list.size(), c.picked ? 1 : 0) << c.rule;
        // A picked internal parameter, such as "Button", is in the list but must leave this count
        // at 0.
        EXPECT_EQ (automatable, c.picked && c.shape.automatable ? 1 : 0) << c.rule;
    }
}

TEST (StressPickers, AutomatableKnobsComeFirstAndTheListStartsEmpty)
{
    // Internal and automatable parameters alternate, so the expected list shows both the grouping
    // and that each group keeps the plug-in's order.
    auto fake = fakeWith ({ internal ("Hidden A"), knob ("Drive"), toggle ("Switch"), internal ("Hidden B"), knob ("Tone") });
    juce::Array<juce::AudioProcessorParameter*> list;
    list.add (nullptr); // left over from an earlier use
    int automatable = 0;
    // The returned reference must be the caller's own list, which lets a call be passed straight
    // to namesOf().
    EXPECT_EQ (&pickKnobsToTest (list, *fake, &automatable), &list);
    EXPECT_EQ (namesOf (list), (juce::StringArray { "Drive", "Tone", "Hidden A", "Hidden B" }));
    EXPECT_EQ (automatable, 2);
    // The list still holds four entries from the first call; without clearing, it would end up
    // with eight.
    pickKnobsToTest (list, *fake); // the count is optional
    EXPECT_EQ (list.size(), 4);
}

TEST (StressPickers, SwitchRules)
{
    // "Two Steps" and "Three Steps" are both discrete and not flagged boolean, so only the step
    // count separates the one picked from the one left out.
    std::vector<StressShape> shapes = {
        toggle ("Mute L"), toggle ("Solo"), toggle ("Bypass"), toggle ("Delta Listen"), toggle ("MIDI CC 1|64"),
        toggle ("Hidden Switch", false), knob ("Drive"), StressShape { "Two Steps", true, 2, false, true, plainNumber },
        StressShape { "Three Steps", true, 3, false, true, plainNumber },
    };
    // With "Two Steps" this makes ten eligible switches, more than are picked. The temporary
    // string behind toRawUTF8() lives until the end of the statement, and toggle() has copied the
    // name by then.
    for (int i = 1; i <= 9; ++i)
        shapes.push_back (toggle (juce::String ("Switch " + juce::String (i)).toRawUTF8()));
    auto fake = fakeWith (shapes);

    // Eight entries in the plug-in's order: the list is full before "Switch 8" and "Switch 9".
    EXPECT_EQ (namesOf (pickSwitchesToTest (*fake)),
               (juce::StringArray { "Two Steps", "Switch 1", "Switch 2", "Switch 3", "Switch 4", "Switch 5", "Switch 6", "Switch 7" }));
}

TEST (StressPickers, SkipTheHostsMidiControllersOfARealInstrument)
{
    juce::String error;
    auto instrument = testplugins::load (testplugins::ours ("KeldaraTestInstrument"), 48000.0, 512, error);
    ASSERT_NE (instrument, nullptr) << error;

    int hostControllers = 0;
    for (auto* p : instrument->getParameters())
        if (p->getName (64).startsWith ("MIDI CC ") && p->getName (64).contains ("|"))
            ++hostControllers;
    // With no such parameter present, the loop at the end would pass without having tested
    // anything.
    ASSERT_GT (hostControllers, 0) << "the host adds its MIDI controller parameters to an instrument";

    juce::Array<juce::AudioProcessorParameter*> knobs;
    pickKnobsToTest (knobs, *instrument);
    auto picked = namesOf (knobs);
    picked.addArray (namesOf (pickSwitchesToTest (*instrument)));
    // An empty result would also satisfy the loop below, so something must have been picked.
    EXPECT_FALSE (picked.isEmpty());
    for (const auto& name : picked)
        EXPECT_FALSE (name.startsWith ("MIDI CC ")) << name;
}

TEST (StressPickers, SkipTheOutputsARealPluginMarksReadOnly)
{
    // Both mark their meters read-only; ZaMultiCompX2 marks its three gain-reduction meters
    // automatable as well, which the framework's host passes on as automatable controls.
    const struct
    {
        const char* plugin;
        // Compared as whole names with case, so the spelling must be exactly the plug-in's: a
        // mistyped output would never be found in the list and its check would pass unnoticed.
        juce::StringArray outputs;
        // An ordinary control that must be picked, so that a picker returning nothing cannot pass.
        const char* setting;
    } cases[] = {
        { "ZaMultiCompX2", { "Gain Reduction 1", "Gain Reduction 2", "Gain Reduction 3", "Output Left", "Output high" }, "Threshold 1" },
        { "ZaMaximX2", { "Gain Reduction", "Output Level" }, "Release" },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        auto plugin = testplugins::load (testplugins::zam (c.plugin), 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        juce::Array<juce::AudioProcessorParameter*> knobs;
        const auto picked = namesOf (pickKnobsToTest (knobs, *plugin));
        EXPECT_TRUE (picked.contains (c.setting)) << c.plugin << ": " << picked.joinIntoString (", ");
        for (const auto& output : c.outputs)
            EXPECT_FALSE (picked.contains (output)) << c.plugin << ": " << output;
    }
}
