/*
 * Builds the whole markdown report by letting each part append to one stream, so the order of the
 * calls is the order of the text. Fixed instructions and the setup come first, then one block per
 * plug-in, then the parts that look across plug-ins. Within a block, results are looked up by slot
 * number, and a verdict lane without a result is left out. Names and other free text in the setup
 * and plug-in headers pass through reportSafeText before they reach the markdown.
 */
#include "verdicts/report/VhAiReport.h"

#include "core/VhMakerAddress.h"
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhCpuVerdict.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhHonestyVerdict.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhRobustnessVerdict.h"
#include "verdicts/VhSoftwareVerdict.h"
#include "verdicts/report/VhReportFixedTexts.h"
#include "verdicts/report/VhReportSections.h"

namespace
{
void appendSetup (VhReportOut& out, const VhReportInput& input)
{
    // The sample rate is held in Hz, so 44100 is written as "44.1 kHz".
    out << "## Setup\n"
        << "- Measured with KELDARA " << input.version << " on "
        << juce::Time::getCurrentTime().formatted ("%Y-%m-%d") << ", "
        << reportSafeText (juce::SystemStats::getOperatingSystemName()) << "\n"
        << "- Base sample rate " << formatFixed (input.sampleRate / 1000.0, 1)
        << " kHz, offline (non-realtime) rendering, stereo in/out, both inputs fed the same signal unless noted\n"
        << "- Plugins measured at the control settings listed per plugin (\"Settings during\")\n\n";
}

void appendPluginHeader (VhReportOut& out, const VhReportPlugin& plugin)
{
    // Slot 0 becomes "A" and slot 1 "B". The sum is an int, so without the cast it would not be
    // passed as a character.
    out << "## Plugin " << juce::String::charToString ((juce::juce_wchar) ('A' + plugin.slot)) << ": "
        << reportSafeText (plugin.name) << "\n"
        << "- Format: " << reportSafeText (plugin.format);
    // The optional fields continue the format bullet, each bringing its own leading comma, so a
    // missing one leaves no gap. The bullet's line break is written only with the latency below,
    // whichever fields were present.
    if (plugin.manufacturer.isNotEmpty())
        out << ", by " << reportSafeText (plugin.manufacturer);
    if (plugin.version.isNotEmpty())
        out << ", version " << reportSafeText (plugin.version);
    if (plugin.category.isNotEmpty())
        out << ", category " << reportSafeText (plugin.category);
    out << "\n- Reported latency: " << plugin.latency << " samples\n";
    if (plugin.testedAs.isNotEmpty())
        out << "- Tested as: " << reportSafeText (plugin.testedAs) << "\n";
    out << "\n";
}

// The record type ties a result to its builder, so pairing a lane with the builder of another
// record does not compile. The builder runs only when there is a record to judge.
template <typename Record>
void appendLane (VhReportOut& out, bool& wrote, const char* label, const Record* result,
                 VhVerdict (*build) (const Record&))
{
    if (result == nullptr)
        return;
    out << "- " << label << ": " << verdictLine (build (*result)) << "\n";
    // The flag is set but never cleared here, so a later lane without a result cannot undo an
    // earlier one.
    wrote = true;
}

void appendVerdicts (VhReportOut& out, const VhReportInput& input, int slot)
{
    out << "### KELDARA verdicts\n";
    bool wrote = false;
    appendLane (out, wrote, "Distortion", findResultForSlot (input.harmonics, slot), distortionVerdict);
    appendLane (out, wrote, "Frequency response", findResultForSlot (input.curves, slot), responseVerdict);
    appendLane (out, wrote, "Compression", findResultForSlot (input.dynamics, slot), compressorVerdict);
    appendLane (out, wrote, "Honesty", findResultForSlot (input.checks, slot), honestyVerdict);
    appendLane (out, wrote, "Stress", findResultForSlot (input.stress, slot), robustnessVerdict);
    appendLane (out, wrote, "Software", findResultForSlot (input.software, slot), softwareVerdict);
    appendLane (out, wrote, "CPU", findResultForSlot (input.perf, slot), cpuVerdict);
    appendLane (out, wrote, "Own audio", findResultForSlot (input.renders, slot), renderVerdict);
    // Keeps the section from standing empty under its heading when no lane had a result for this
    // slot.
    if (! wrote)
        out << "- nothing measured yet for this plugin\n";
    out << "\n";
}

void appendPlugin (VhReportOut& out, const VhReportInput& input, const VhReportPlugin& plugin)
{
    appendPluginHeader (out, plugin);
    // Written ahead of the verdicts because it changes how they are to be read: good grades at a
    // neutral setting describe the signal path alone. The lookups can give null for a measurement
    // that was not run, and isNeutralSetting is handed them as they are.
    if (isNeutralSetting (findResultForSlot (input.curves, plugin.slot), findResultForSlot (input.harmonics, plugin.slot),
                          findResultForSlot (input.dynamics, plugin.slot)))
        out << "**Measured at a NEUTRAL setting**: at these settings the plugin leaves the tone flat (0.0 dB "
               "shaping, unity gain) and adds no distortion. Its numbers below describe its SIGNAL PATH - "
               "pass-through cleanliness, latency, honesty, robustness - and say NOTHING about how well it "
               "does its actual job (EQ, compression, saturation ...).\n\n";
    appendVerdicts (out, input, plugin.slot);
    appendDistortionSections (out, input, plugin.slot);
    appendResponseSections (out, input, plugin.slot);
    appendHonestySection (out, input, plugin.slot);
    appendStressSection (out, input, plugin.slot);
    appendSoftwareSection (out, input, plugin.slot);
    appendCpuSection (out, input, plugin.slot);
    appendMaterialSections (out, input, plugin.slot);
    appendSettingsSection (out, plugin);
}
} // namespace

juce::String buildAiReport (const VhReportInput& input)
{
    VhReportOut out;
    out << reportTaskText() << reportReadingGuideText();
    appendSetup (out, input);
    for (const auto& plugin : input.plugins)
        appendPlugin (out, input, plugin);
    // A comparison needs two plug-ins. The sections after it are called whatever the count, so
    // they have to cope with a single plug-in or none.
    if (input.plugins.size() >= 2)
        appendHeadToHead (out, input);
    appendNullSections (out, input);
    out << "---\nEnd of report. Measured with KELDARA - free at " << vhMakerAddress << "\n";
    return out.toUTF8();
}
