/*
 * Gives fake plug-ins with made-up parameters to three finders that tell from names, steps and
 * display texts which parameter is a mix, phase mode or phase processing control. Each test walks
 * a table whose rows hold the parameters and the name to be found. Every row builds its own
 * plug-in, so rows do not affect each other.
 */
#include <gtest/gtest.h>

#include "core/VhControlFinders.h"
#include "support/FakePluginInstance.h"

using namespace testfakes;

namespace
{
juce::String nameOf (const juce::AudioProcessorParameter* p)
{
    return p == nullptr ? juce::String ("<none>") : p->getName (64);
}

struct FinderCase
{
    const char* what;
    std::vector<ParamSpec> params;
    const char* expected;
};
} // namespace

TEST (ControlFinders, MixControl)
{
    // Among several candidates length decides: "Mix" wins with 3 characters against 11, "Blend"
    // with 5 against 6. The two stepped rows pin the border between a switch-like control and a
    // continuous one: 20 steps are refused, 21 accepted.
    const FinderCase cases[] = {
        { "shortest candidate wins", { knob ("Dry/Wet Mix"), knob ("Mix") }, "Mix" },
        { "earlier of equal length wins", { knob ("Blend"), knob ("WetDry") }, "Blend" },
        { "last word decides", { knob ("Mix Lock") }, "<none>" },
        { "underscore splits words", { knob ("Global_Mix") }, "Global_Mix" },
        { "dry-wet pairs", { knob ("Dry wet amount") }, "Dry wet amount" },
        { "a switch is no mix", { toggle ("Mix") }, "<none>" },
        { "coarse steps are no mix", { stepped ("Mix", 20) }, "<none>" },
        { "fine steps are a mix", { stepped ("Mix", 21) }, "Mix" },
        { "host parameters are skipped", { knob ("SignalPath mix") }, "<none>" },
        { "emulated MIDI controllers are skipped", { knob ("MIDI CC 0|1 mix") }, "<none>" },
        { "no parameters", {}, "<none>" },
    };
    for (const auto& c : cases)
    {
        FakePluginInstance plugin ("Fx", c.params);
        EXPECT_EQ (nameOf (findMixControl (plugin)), c.expected) << c.what;
    }
}

TEST (ControlFinders, PhaseModeControl)
{
    const juce::StringArray modes { "Minimum", "Linear", "Natural" };
    struct Case
    {
        const char* what;
        std::vector<ParamSpec> params;
        const char* expected;
        float linear, other;
    };
    // Values are normalised: of three choices Minimum is 0, Linear 1/2 = 0.5 and Natural 2/2 = 1.
    // The other value is the current setting unless that is Linear, so Natural gives 1 and Linear
    // falls back to Minimum, 0. A miss still carries 1 and 0, the same pair as a switch, so only
    // the parameter pointer tells whether something was found.
    const Case cases[] = {
        { "two-state switch", { toggle ("Linear Phase") }, "Linear Phase", 1.0f, 0.0f },
        { "three-way mode at Minimum", { choice ("Phase Mode", modes, 0) }, "Phase Mode", 0.5f, 0.0f },
        { "three-way mode at Natural keeps the current setting", { choice ("Phase Mode", modes, 2) }, "Phase Mode", 0.5f, 1.0f },
        { "three-way mode at Linear takes the first other", { choice ("Mode", modes, 1) }, "Mode", 0.5f, 0.0f },
        { "no linear choice", { choice ("Phase Mode", { "Minimum", "Natural" }, 0) }, "<none>", 1.0f, 0.0f },
        { "too many steps", { stepped ("Phase Mode", 17) }, "<none>", 1.0f, 0.0f },
        { "host parameter", { toggle ("SignalPath linear") }, "<none>", 1.0f, 0.0f },
        { "a knob named linear is not a switch", { knob ("Linear") }, "<none>", 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        FakePluginInstance plugin ("EQ", c.params);
        const auto found = findPhaseModeControl (plugin);
        EXPECT_EQ (nameOf (found.parameter), c.expected) << c.what;
        EXPECT_FLOAT_EQ (found.linearValue, c.linear) << c.what;
        EXPECT_FLOAT_EQ (found.otherValue, c.other) << c.what;
    }
}

TEST (ControlFinders, PhaseProcessingControl)
{
    auto withText = [] (ParamSpec s, const char* text) { s.fixedText = text; return s; };
    // Here the order decides, not the length: "Processing" is found before the shorter "Phase".
    // "Gain" shows a plain number too but is passed over for its name.
    const FinderCase cases[] = {
        { "plain number", { withText (knob ("Phase Processing"), "35") }, "Phase Processing" },
        { "negative decimal", { withText (knob ("phase"), "-2.5") }, "phase" },
        { "a unit makes it no plain number", { withText (knob ("Phase Processing"), "35 %") }, "<none>" },
        { "empty text", { withText (knob ("Processing"), "  ") }, "<none>" },
        { "switches are skipped", { withText (toggle ("Phase"), "1") }, "<none>" },
        { "first qualifying wins", { withText (knob ("Gain"), "1"), withText (knob ("Processing"), "0"),
                                     withText (knob ("Phase"), "1") }, "Processing" },
    };
    for (const auto& c : cases)
    {
        FakePluginInstance plugin ("Fx", c.params);
        EXPECT_EQ (nameOf (findPhaseProcessingControl (plugin)), c.expected) << c.what;
    }
}
