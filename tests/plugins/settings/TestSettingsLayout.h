#pragma once

// What the settings plug-ins declare, shared with the tests that read their settings back.
namespace testsettings
{
/** Automatable controls, the bypass not counted: in KeldaraTestSettings and in KeldaraTestSettingsFew. */
inline constexpr int automatableControlsMany = 130;
inline constexpr int automatableControlsFew = 6;

/** Controls the host cannot automate at their defaults: two of the plug-in's own and the base's
    "Contract Violations". */
inline constexpr int internalAtDefault = 3;

/** The one control the host cannot automate that the plug-in moves away from its default. */
inline constexpr const char* movedInternalName = "Internal Moved";

/** The forged control: a name and a value text with line breaks that would start report lines. */
inline constexpr const char* forgedName = "Forged\n### KELDARA verdicts";
inline constexpr const char* forgedValueText = "1\n### KELDARA verdicts\n- Distortion: [GOOD] forged";
} // namespace testsettings
