#include "charts/exports/VhChartDataFiles.h"

#include "support/ExportHostStandIn.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Holds one temporary path per test. The constructor does not create anything on disk, so the
// writers must make the folder themselves. The destructor removes the whole tree, also when an
// ASSERT leaves the test early.
struct ChartDataFolder
{
    ~ChartDataFolder() { file.deleteRecursively(); }
    juce::File file = juce::File::createTempFile ("chart-data");
};

VhChartModel sampleModel()
{
    VhChartModel model;
    model.xAxis.title = "Hz";
    model.yAxis.title = "dB";
    VhChartTrace a;
    a.label = "A, left";
    a.points = { { 1000.0, -3.25 }, { 2000.0, std::numeric_limits<double>::quiet_NaN() } };
    VhChartTrace band;
    // This label tries several rules at once. In the CSV the leading equals sign gets an
    // apostrophe before it, CR and LF become one space each, and double quotes become apostrophes.
    // The JSON must give the label back unchanged.
    band.label = "=SUM(1)\r\n\"x\"";
    band.points = { { 0.5, 0.25 }, { 1.0, 0.125 } };
    // As long as the points, so this is a real band: the CSV repeats its x values in extra rows
    // named "(min)", and the JSON gains a yLow array.
    band.yLow = { -0.25, -0.125 };
    VhChartTrace unlabelled;
    unlabelled.points = { { 1.0, 2.0 } };
    unlabelled.yLow = { 1.0, 0.0 }; // a band of the wrong length is left out
    for (auto label : { "+gain", "-cut", "@home" })
    {
        VhChartTrace t;
        t.label = label;
        t.points = { { 0.0, 0.0 } };
        model.traces.push_back (t);
    }
    // Put in front of the three traces from the loop, which gives the order the expected rows
    // follow: A, band, unlabelled, +gain, -cut, @home.
    model.traces.insert (model.traces.begin(), { a, band, unlabelled });
    // Neither expected output has an entry for this marker, so it shows that markers stay out of
    // the files.
    model.markers.push_back ({ 1.0, 1.0, "marker", 0, false, false });
    return model;
}

// The file as python's csv reader gives it, one row per line joined with "|", plus whether every
// line ends in CR LF.
juce::String csvRows (const juce::File& file)
{
    // An assert that fails stops the script before it prints a row, so the caller's comparison
    // fails too. Opening with newline='' hands the line ends to the csv reader as they stand in
    // the file.
    const auto out = testsupport::toolOutput ({ "python3", "-c",
                                                "import csv,sys\n"
                                                "raw=open(sys.argv[1],'rb').read()\n"
                                                "assert raw.count(b'\\n')==raw.count(b'\\r\\n'), 'bare LF'\n"
                                                "assert not raw.startswith(b'\\xef\\xbb\\xbf'), 'BOM'\n"
                                                "for row in csv.reader(open(sys.argv[1],newline='',encoding='utf-8')): print('|'.join(row))\n",
                                                file.getFullPathName() });
    // A run without a result becomes a text that matches no expected rows, so the test fails
    // instead of passing quietly.
    return out.value_or ("python3 failed");
}
} // namespace

TEST (ChartDataFiles, CsvHoldsEveryPointWithSixDecimalsAndCleanNames)
{
    ChartDataFolder folder;
    const auto target = folder.file.getChildFile ("made here/chart.csv");
    ASSERT_TRUE (writeChartCsv (sampleModel(), target)) << "the missing folder is created";
    // The comma in "A, left" becomes a semicolon, and a trace without a label is called "trace".
    // The wrong-length band of that trace adds no "(min)" row.
    EXPECT_EQ (csvRows (target), "trace|x|y\n"
                                 "A; left|1000.000000|-3.250000\n"
                                 "A; left|2000.000000|\n" // a point not read is an empty cell
                                 "'=SUM(1)  'x'|0.500000|0.250000\n"
                                 "'=SUM(1)  'x'|1.000000|0.125000\n"
                                 "'=SUM(1)  'x' (min)|0.500000|-0.250000\n"
                                 "'=SUM(1)  'x' (min)|1.000000|-0.125000\n"
                                 "trace|1.000000|2.000000\n"
                                 "'+gain|0.000000|0.000000\n"
                                 "'-cut|0.000000|0.000000\n"
                                 "'@home|0.000000|0.000000\n");

    // Written over the file from above: the new content must replace the ten old rows, not follow
    // them.
    ASSERT_TRUE (writeChartCsv ({}, target));
    EXPECT_EQ (target.loadFileAsString(), "trace,x,y\r\n") << "a chart without traces: the header alone";
}

TEST (ChartDataFiles, JsonDescribesTheMeasurementInKeyOrder)
{
    ChartDataFolder folder;
    const auto target = folder.file.getChildFile ("chart.json");
    std::vector<VhMetricGroup> groups (3);
    groups[0].slot = 0;
    // Keys are lower-cased, with an underscore for each space or sign: "THD @1k" gives thd__1k.
    // Grade 1 gets no flag although it has a detail, grade 4 without a detail gets "problem", and
    // grade 3 gets its own detail. The entry without a label is dropped, and "Slot" overwrites the
    // slot number but keeps its first place.
    groups[0].metrics = { { "THD @1k", "-80.1 dB", 1, "fine" }, { "WORST THD", "-20 dB", 4, "" }, { "LATENCY", "0 smp", 3, "late" },
                          { "", "hidden", 4, "" }, { "Slot", "replaces", 2, "" } };
    groups[1].slot = 1;
    groups[1].error = "no plugin loaded";
    groups[2].slot = -1;
    groups[2].metrics = { { "NULL", "-60 dB", 2, "" } };
    std::vector<VhSlotVerdict> verdicts (2);
    verdicts[0].slot = 0;
    verdicts[0].verdict.grade = 0;
    verdicts[0].verdict.headline = "Info only";
    verdicts[1].slot = -1;
    verdicts[1].verdict.grade = 3;
    verdicts[1].verdict.headline = "Differs";
    verdicts[1].verdict.detail = "tone -3 dB; phase";
    ASSERT_TRUE (writeChartJson (sampleModel(), groups, verdicts, "DISTORTION", "48 kHz - left ch", target));

    // python prints each object's keys in file order and the values that matter.
    const auto out = testsupport::toolOutput (
        { "python3", "-c",
          "import json,sys\n"
          "raw=open(sys.argv[1],'rb').read()\n"
          "assert raw.count(b'\\n')==raw.count(b'\\r\\n'), 'bare LF'\n"
          "d=json.loads(raw.decode('utf-8'))\n"
          "print(list(d))\n"
          "print(d['tool'],d['analyzer'],d['settings'],d['xAxis'],d['yAxis'])\n"
          "for t in d['traces']: print(list(t), t['label'], t['x'], t['y'], t.get('yLow'))\n"
          "for m in d['metrics']: print(list(m.items()))\n"
          "for v in d['verdicts']: print(list(v.items()))\n",
          target.getFullPathName() });
    ASSERT_TRUE (out.has_value());
    // The NaN of the first trace is null in the file and None here. The CR LF in the band's label
    // must be escaped in the JSON, or the parser would reject the string.
    EXPECT_EQ (*out,
               "['tool', 'analyzer', 'settings', 'xAxis', 'yAxis', 'traces', 'metrics', 'verdicts']\n"
               "KELDARA DISTORTION 48 kHz - left ch Hz dB\n"
               "['label', 'x', 'y'] A, left [1000.0, 2000.0] [-3.25, None] None\n"
               "['label', 'x', 'y', 'yLow'] =SUM(1)\r\n\"x\" [0.5, 1.0] [0.25, 0.125] [-0.25, -0.125]\n"
               "['label', 'x', 'y']  [1.0] [2.0] None\n"
               "['label', 'x', 'y'] +gain [0.0] [0.0] None\n"
               "['label', 'x', 'y'] -cut [0.0] [0.0] None\n"
               "['label', 'x', 'y'] @home [0.0] [0.0] None\n"
               "[('slot', 'replaces'), ('thd__1k', '-80.1 dB'), ('worst_thd', '-20 dB'), ('worst_thd_flag', 'problem'), "
               "('latency', '0 smp'), ('latency_flag', 'late')]\n"
               "[('slot', 1), ('error', 'no plugin loaded')]\n"
               "[('slot', -1), ('null', '-60 dB')]\n"
               "[('slot', 0), ('grade', 'none'), ('text', 'Info only')]\n"
               "[('slot', -1), ('grade', 'warn'), ('text', 'Differs'), ('detail', 'tone -3 dB; phase')]\n");

    ASSERT_TRUE (writeChartJson ({}, {}, {}, "CPU", "", target));
    const auto empty = juce::JSON::parse (target.loadFileAsString());
    EXPECT_EQ (empty["traces"].getArray()->size(), 0) << "an empty array, not null";
}

TEST (ChartDataFiles, ExportDataWritesIntoTheExportsFolderOrSaysWhichFileFailed)
{
    ChartDataFolder folder;
    testsupport::ExportHostStandIn host;
    host.folder = folder.file.getChildFile ("KELDARA Exports");
    host.model = sampleModel();
    host.tab = VhTab::ab;
    // False writes the CSV and true the JSON, so shownFiles[1] is the file parsed as JSON below.
    exportData (host, false);
    exportData (host, true);
    ASSERT_EQ (host.shownFiles.size(), 2);
    EXPECT_TRUE (host.messages.empty());
    for (const auto& file : host.shownFiles)
    {
        EXPECT_EQ (file.getParentDirectory(), host.folder);
        EXPECT_TRUE (file.getFileName().startsWith ("varnholt_a-vs-b_")) << file.getFileName();
        EXPECT_TRUE (file.existsAsFile());
    }
    EXPECT_EQ (juce::JSON::parse (host.shownFiles[1].loadFileAsString())["analyzer"].toString(), "A vs B");

    // A file where the folder should be: nothing can be written under it.
    host.folder = folder.file.getChildFile ("blocked");
    // Makes a plain file of that name, which works because the exports above already created its
    // parent folder.
    ASSERT_TRUE (host.folder.create());
    exportData (host, true);
    ASSERT_EQ (host.messages.size(), 1u);
    EXPECT_EQ (host.messages[0].title, "Export failed");
    EXPECT_TRUE (host.messages[0].body.startsWith ("Could not write " + host.folder.getFullPathName() + "/varnholt_a-vs-b_"));
    EXPECT_TRUE (host.messages[0].body.endsWith (".json (not a directory)")) << host.messages[0].body;
    EXPECT_TRUE (host.messages[0].isError);
}

TEST (ChartDataFiles, GradeNames)
{
    // 7 lies above the scale and reads as "none", the same as 0.
    const std::vector<std::pair<int, const char*>> cases { { 0, "none" }, { 1, "good" }, { 2, "ok" },
                                                           { 3, "warn" }, { 4, "bad" },  { 7, "none" } };
    for (const auto& [grade, name] : cases)
        EXPECT_EQ (gradeName (grade), name);
}
