/*
 * Checks how plug-ins are sorted into types: the display name of a type number, the type meant by
 * a typed word, and the type detected from a plug-in's name and controls. Detection runs first on
 * fake plug-ins made of just a name and a parameter list, so that near misses and the precedence
 * of the rules can be set up freely, then on real bundles. General is the answer wherever no rule
 * matches.
 */
#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "support/FakePluginInstance.h"
#include "support/TestPlugins.h"

using namespace testfakes;

TEST (PluginType, NamesAndOutOfRangeValues)
{
    // Valid types run from 0 to 8; -1 and 9 lie just outside and fall back to General.
    const std::pair<int, const char*> cases[] = {
        { 0, "General" },   { 1, "Clipper" }, { 2, "Saturator" },
        { 3, "Limiter" },   { 4, "Compressor" }, { 5, "EQ" },
        { 6, "Resonance suppressor" }, { 7, "Reverb / delay" }, { 8, "Pitch correction" },
        { -1, "General" },  { 9, "General" },
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ (pluginTypeName (type), name) << type;
}

TEST (PluginType, TypeWordsByPrefix)
{
    // Case and surrounding spaces do not matter, and a longer word counts by its beginning: "
    // Clipper " starts with "clip" and gives 1, while "cl" is too short and gives 0. Several
    // beginnings can share a type, as "rev" and "delay" do with 7.
    const std::pair<const char*, int> cases[] = {
        { "clip", 1 },    { " Clipper ", 1 }, { "sat", 2 },      { "Saturation", 2 },
        { "lim", 3 },     { "LIMITER", 3 },   { "comp", 4 },     { "eq", 5 },
        { "equaliser", 5 }, { "sup", 6 },     { "res", 6 },      { "Resonance", 6 },
        { "rev", 7 },     { "delay", 7 },     { "pit", 8 },      { "tune", 8 },
        { "auto", 0 },    { "general", 0 },   { "", 0 },         { "cl", 0 },
    };
    for (const auto& [word, type] : cases)
        EXPECT_EQ (parsePluginType (word), type) << "'" << word << "'";
}

namespace
{
struct DetectionCase
{
    const char* name;
    std::vector<ParamSpec> params;
    int expected;
};
} // namespace

// Both the name and the kind of control matter. "Clip Limiter" with only "Ceiling Lock" ends as
// General and not as Limiter, because a clipper's name closes the search even when its ceiling is
// lacking. Chorus has both compressor knobs but not the name, so it stays General too.
TEST (PluginType, DetectionFromNameAndControls)
{
    // A toggle or a control of two steps does not count as a knob. EQ must stand as a word of its
    // own: "ProEQ", "EQ8" and "my_eq.v2" pass, while "Sequencer", "EQA" and "EQ8b" run on into
    // other letters.
    const DetectionCase cases[] = {
        // A clipper needs a continuous ceiling control; otherwise no later rule is tried.
        { "SoftClipper", { knob ("Drive"), knob ("Output Ceiling") }, VhPluginType::Clipper },
        { "SoftClipper", { knob ("Drive") }, VhPluginType::General },
        { "SoftClipper", { toggle ("Output Ceiling") }, VhPluginType::General },
        { "SoftClipper", { stepped ("Ceiling", 2) }, VhPluginType::General },
        { "SoftClipper", { knob ("Ceiling Lock") }, VhPluginType::General },
        { "Clip Limiter", { knob ("Ceiling Lock") }, VhPluginType::General },
        { "Clip Limiter", { knob ("ceiling") }, VhPluginType::Clipper },
        // Limiters by name alone.
        { "BrickLimiter", {}, VhPluginType::Limiter },
        { "ZaMaximX2", {}, VhPluginType::Limiter },
        // A compressor needs both a threshold and a ratio knob.
        { "BusComp", { knob ("Threshold"), knob ("Ratio") }, VhPluginType::Compressor },
        { "BusComp", { knob ("Threshold") }, VhPluginType::General },
        { "BusComp", { toggle ("Threshold"), knob ("Ratio") }, VhPluginType::General },
        { "Compander", { knob ("Comp Threshold dB"), knob ("Ratio:1") }, VhPluginType::Compressor },
        // EQ by word.
        { "ProEQ", {}, VhPluginType::EQ },
        { "Pro-EQ", {}, VhPluginType::EQ },
        { "EQ8", {}, VhPluginType::EQ },
        { "Equalizer", {}, VhPluginType::EQ },
        { "my_eq.v2", {}, VhPluginType::EQ },
        { "Sequencer", {}, VhPluginType::General },
        { "EQA", {}, VhPluginType::General },
        { "EQ8b", {}, VhPluginType::General },
        // The rest, in order of precedence.
        { "Soothe Smoother", {}, VhPluginType::ResonanceSuppressor },
        { "Resonance Suppressor", {}, VhPluginType::ResonanceSuppressor },
        { "TapeDelay", {}, VhPluginType::ReverbDelay },
        { "ZamVerb", {}, VhPluginType::ReverbDelay },
        { "Echoes", {}, VhPluginType::ReverbDelay },
        { "AutoTune", {}, VhPluginType::PitchCorrection },
        { "PitchFix", {}, VhPluginType::PitchCorrection },
        { "TubeWarmth", {}, VhPluginType::Saturator },
        { "Overdrive", {}, VhPluginType::Saturator },
        { "Fuzz Face", {}, VhPluginType::Saturator },
        { "Chorus", { knob ("Threshold"), knob ("Ratio") }, VhPluginType::General },
        { "", {}, VhPluginType::General },
    };

    for (const auto& c : cases)
    {
        FakePluginInstance plugin (c.name, c.params);
        // The number of controls is printed too, since several rows share one name.
        EXPECT_EQ (detectPluginType (plugin), c.expected) << c.name << " with " << c.params.size() << " controls";
    }
}

TEST (PluginType, DetectionOnRealPlugins)
{
    // ZamCompX2 is the row that depends on real parameters: by the rules above it needs a
    // threshold and a ratio knob besides its name. ZamGateX2 fits no rule.
    const std::pair<const char*, int> cases[] = {
        { "ZaMaximX2", VhPluginType::Limiter },
        { "ZamCompX2", VhPluginType::Compressor },
        { "ZamVerb", VhPluginType::ReverbDelay },
        { "ZamGateX2", VhPluginType::General },
    };
    for (const auto& [bundle, expected] : cases)
    {
        juce::String error;
        auto plugin = testplugins::load (testplugins::zam (bundle), 48000.0, 512, error);
        // Stops here with the loader's message, as the next line dereferences the pointer.
        ASSERT_NE (plugin, nullptr) << error;
        EXPECT_EQ (detectPluginType (*plugin), expected) << bundle;
    }
}
