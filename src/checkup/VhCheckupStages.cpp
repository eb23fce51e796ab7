/*
 * Maps a plug-in type to the checkup stages it adds and the words shown while they run. Two
 * predicates tell whether a type has a measurement before the standard stages or a check after
 * them, and checkupStageText picks the label, passing the two type-dependent stages to their own
 * helpers. Everything is a pure function of its arguments, with no shared state.
 */
#include "checkup/VhCheckupStages.h"

#include "core/VhPluginType.h"

bool hasTypePreMeasurement (int type)
{
    switch (type)
    {
        case VhPluginType::Clipper:
        case VhPluginType::Saturator:
        case VhPluginType::Limiter:
        case VhPluginType::Compressor:
        case VhPluginType::ReverbDelay: return true;
        default: return false;
    }
}

bool hasTypeFollowUp (int type)
{
    switch (type)
    {
        case VhPluginType::Limiter:
        case VhPluginType::Compressor:
        case VhPluginType::EQ:
        case VhPluginType::ResonanceSuppressor: return true;
        default: return false;
    }
}

// Covers the same types as hasTypePreMeasurement; the two switches must change together, or a
// measured type would show an empty label.
juce::String preMeasurementStageText (int type)
{
    switch (type)
    {
        case VhPluginType::Clipper:
        case VhPluginType::Saturator: return "CLIP POINT";
        case VhPluginType::Limiter:
        case VhPluginType::Compressor: return "COMPRESSION";
        case VhPluginType::ReverbDelay: return "REVERB TAIL";
        default: return {};
    }
}

// Never empty: a type without a follow-up gets "MIX" too, so ask hasTypeFollowUp first.
juce::String followUpStageText (int type)
{
    return type == VhPluginType::EQ ? "LINEAR PHASE" : "MIX";
}

juce::String checkupStageText (VhCheckupStage stage, int type)
{
    switch (stage)
    {
        case VhCheckupStage::typeMeasurement: return preMeasurementStageText (type);
        case VhCheckupStage::distortion: return "DISTORTION";
        case VhCheckupStage::frequency: return "FREQUENCY";
        case VhCheckupStage::honesty: return "HONESTY";
        case VhCheckupStage::followUp: return followUpStageText (type);
        case VhCheckupStage::stress: return "STRESS";
        case VhCheckupStage::software: return "SOFTWARE";
    }
    return {};
}
