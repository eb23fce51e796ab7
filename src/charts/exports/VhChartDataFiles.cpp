/*
 * Writes a chart, and for JSON its metrics and verdicts too, as a text file. The CSV is gathered
 * line by line in memory, while the JSON is built as a tree in which small helpers turn one trace,
 * metric group or verdict into an object. Either way the whole text exists before it is handed to
 * the replacing writer. The host-level export at the end chooses folder, name and format, and
 * passes the outcome on to be reported.
 */
#include "charts/exports/VhChartDataFiles.h"

#include "charts/exports/VhExportHost.h"
#include "charts/exports/VhExportNames.h"
#include "core/VhLineEnds.h"
#include "core/VhTextFileReplace.h"
#include "signal/VhNumberFormat.h"

namespace
{
// The CSV loop reads yLow with the index of the point, so the sizes must agree. Three points with
// two lower values count as having no band, as does a trace without points.
bool hasBand (const VhChartTrace& trace)
{
    return ! trace.yLow.empty() && trace.yLow.size() == trace.points.size();
}

/** A trace name a spreadsheet reads as one plain cell: no field or line breaks, no quotes, and no
    leading character that would start a formula. */
juce::String csvTraceName (const juce::String& label)
{
    if (label.isEmpty())
        return "trace";
    // Each character is replaced by exactly one other, and only a risky first character adds an
    // apostrophe in front. The label =A,"B" becomes '=A;'B' and so stays in one field.
    auto name = label.replaceCharacter (',', ';').replaceCharacter ('\r', ' ').replaceCharacter ('\n', ' ').replaceCharacter ('"', '\'');
    if (name.startsWithChar ('=') || name.startsWithChar ('+') || name.startsWithChar ('-') || name.startsWithChar ('@'))
        name = "'" + name;
    return name;
}

juce::String csvNumber (double value)
{
    return dataCellText (value, 6);
}

// One function serves both axes, so the x and y arrays of a trace have the same length and order
// and can be paired by index.
juce::var numbers (const std::vector<std::pair<double, double>>& points, bool ys)
{
    juce::Array<juce::var> values;
    values.ensureStorageAllocated (static_cast<int> (points.size()));
    for (const auto& p : points)
        values.add (ys ? p.second : p.first);
    return values;
}

juce::var traceObject (const VhChartTrace& trace)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("label", trace.label);
    object->setProperty ("x", numbers (trace.points, false));
    object->setProperty ("y", numbers (trace.points, true));
    if (hasBand (trace))
    {
        juce::Array<juce::var> low;
        for (auto v : trace.yLow)
            low.add (v);
        object->setProperty ("yLow", low);
    }
    // The var takes a counted reference to the object, so the unique_ptr has to give up its
    // ownership; otherwise the object would be deleted twice. The other object builders end the
    // same way.
    return object.release();
}

juce::String metricKey (const juce::String& label)
{
    // "THD @ 1 kHz" becomes "thd___1_khz", as the two spaces and the sign between them each turn
    // into an underscore. Labels that differ only in case, or in a space against an "@", share a
    // key, and the later metric replaces the earlier one in the object.
    return label.toLowerCase().replaceCharacter (' ', '_').replaceCharacter ('@', '_');
}

juce::var metricGroupObject (const VhMetricGroup& group)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("slot", group.slot);
    // An error is added beside the metrics here, not in place of them as on the scoreboard card.
    if (group.error.isNotEmpty())
        object->setProperty ("error", group.error);
    for (const auto& metric : group.metrics)
    {
        if (metric.label.isEmpty())
            continue;
        const auto key = metricKey (metric.label);
        object->setProperty (key, metric.value);
        // Only "warn" and "bad" grades get the extra key. For a label "THD" it is "thd_flag",
        // holding the detail or, when that is empty, the word "problem".
        if (metric.grade == 3 || metric.grade == 4)
            object->setProperty (key + "_flag", metric.detail.isNotEmpty() ? metric.detail : juce::String ("problem"));
    }
    return object.release();
}

juce::var verdictObject (const VhSlotVerdict& entry)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("slot", entry.slot);
    object->setProperty ("grade", gradeName (entry.verdict.grade));
    object->setProperty ("text", entry.verdict.headline);
    if (entry.verdict.detail.isNotEmpty())
        object->setProperty ("detail", entry.verdict.detail);
    return object.release();
}
} // namespace

juce::String gradeName (int grade)
{
    switch (grade)
    {
        case 1: return "good";
        case 2: return "ok";
        case 3: return "warn";
        case 4: return "bad";
        default: return "none";
    }
}

VhFileWrite writeChartCsv (const VhChartModel& model, const juce::File& file)
{
    juce::MemoryOutputStream text;
    text << "trace,x,y\r\n";
    for (const auto& trace : model.traces)
    {
        const auto name = csvTraceName (trace.label);
        for (const auto& [x, y] : trace.points)
            text << name << "," << csvNumber (x) << "," << csvNumber (y) << "\r\n";
        // The suffix is added to the cleaned name, so both traces start alike. Two points with a
        // band give four lines: two with y, then two with the lower values at the same x.
        if (hasBand (trace))
            for (size_t i = 0; i < trace.points.size(); ++i)
                text << name << " (min)," << csvNumber (trace.points[i].first) << "," << csvNumber (trace.yLow[i]) << "\r\n";
    }
    return writeTextFileReplacing (file, text.toString());
}

VhFileWrite writeChartJson (const VhChartModel& model, const std::vector<VhMetricGroup>& metricGroups,
                            const std::vector<VhSlotVerdict>& verdicts, const juce::String& analyzer,
                            const juce::String& settings, const juce::File& file)
{
    juce::Array<juce::var> traces, metrics, verdictList;
    for (const auto& trace : model.traces)
        traces.add (traceObject (trace));
    for (const auto& group : metricGroups)
        metrics.add (metricGroupObject (group));
    for (const auto& entry : verdicts)
        verdictList.add (verdictObject (entry));

    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty ("tool", "KELDARA");
    root->setProperty ("analyzer", analyzer);
    root->setProperty ("settings", settings);
    root->setProperty ("xAxis", model.xAxis.title);
    root->setProperty ("yAxis", model.yAxis.title);
    root->setProperty ("traces", traces);
    root->setProperty ("metrics", metrics);
    root->setProperty ("verdicts", verdictList);
    // The temporary var owns the released root and frees the whole tree once the text has been
    // made. Line ends are converted on the finished text, so the JSON gets the same CR LF as the
    // CSV.
    return writeTextFileReplacing (file, withCrLfLineEnds (juce::JSON::toString (juce::var (root.release()))));
}

void exportData (VhExportHost& host, bool json)
{
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + (json ? ".json" : ".csv"));
    // Only the chosen writer runs. Both use the host's chart without the view's zoom, so a zoomed
    // view does not limit the data, unlike the card, which gets the chart as shown.
    const auto written = json ? writeChartJson (host.chartModel(), host.collectMetrics(), host.collectVerdicts(),
                                                tabTitle (host.currentTab()), host.methodologyLine(), target)
                              : writeChartCsv (host.chartModel(), target);
    reportExport (host, written, target);
}
