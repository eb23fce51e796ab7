#include "charts/exports/VhWavExports.h"

#include "support/ExportHostStandIn.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
// Gives a test its own path among the temporary files and removes everything under it at the end
// of the scope, also when an ASSERT returns early. createTempFile only picks an unused name, so
// the folder does not exist until an export or a write creates it.
struct WavExportsFolder
{
    ~WavExportsFolder() { file.deleteRecursively(); }
    juce::File file = juce::File::createTempFile ("wav-exports");
};

/** Returns once a second of the clock has just begun. Export names carry the time to the second:
    exports made in the next few hundred milliseconds share their names. */
void waitForTheStartOfASecond()
{
    // Stopping at 100 ms or less leaves about 900 ms in which two exports can share a name. A
    // reading of 101 ms or more keeps sleeping into the next second.
    while (juce::Time::getCurrentTime().getMilliseconds() > 100)
        juce::Thread::sleep (5);
}

// A 997 Hz sine of the given peak (dBFS), n samples; the peak is a sample (at a quarter period).
std::vector<float> sineAtPeakDb (double peakDb, size_t n)
{
    std::vector<float> s (n);
    // Decibels become a linear factor: -6 dB is 10^-0.3, about 0.501.
    const auto amplitude = std::pow (10.0, peakDb / 20.0);
    // One cycle takes 48 samples, so sample 12 is sin(pi/2) = 1 and holds the peak exactly. Fewer
    // than 13 samples never reach the requested level.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<float> (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * static_cast<double> (i) / 48.0));
    return s;
}

// The figures of a file's first audio stream. The empty and zero defaults mean nothing was read,
// and they fail the tests' comparisons.
struct WavProbe
{
    juce::String codec;
    int channels = 0;
    int rate = 0;
    long long frames = 0;
};

WavProbe ffprobe (const juce::File& file)
{
    // duration_ts counts in the stream's time base, which for PCM in a WAV file is one sample
    // period, so it reads directly as a number of frames.
    const auto out = testsupport::toolOutput ({ "ffprobe", "-v", "error", "-select_streams", "a:0", "-count_packets",
                                                "-show_entries", "stream=codec_name,channels,sample_rate,duration_ts",
                                                "-of", "default=noprint_wrappers=1", file.getFullPathName() });
    WavProbe p;
    if (! out)
        return p;
    for (const auto& line : juce::StringArray::fromLines (*out))
    {
        // Without wrappers the output is one key=value pair per line, so "channels=2" gives "2".
        // Matching by key keeps the result independent of the order ffprobe prints them in.
        const auto value = line.fromFirstOccurrenceOf ("=", false, false);
        if (line.startsWith ("codec_name"))
            p.codec = value;
        else if (line.startsWith ("channels"))
            p.channels = value.getIntValue();
        else if (line.startsWith ("sample_rate"))
            p.rate = value.getIntValue();
        else if (line.startsWith ("duration_ts"))
            p.frames = value.getLargeIntValue();
    }
    return p;
}

/** The peak of the whole file in dBFS, as sox reads it. */
double soxPeakDb (const juce::File& file)
{
    // "stats" writes to standard error; -n discards the audio.
    juce::ChildProcess sox;
    // 999.0 means no reading, here and after the loop. It is far from the expected peaks and above
    // -300, so a missing sox fails the level checks and the silence check alike.
    if (! sox.start (juce::StringArray { "sox", file.getFullPathName(), "-n", "stats" }, juce::ChildProcess::wantStdErr))
        return 999.0;
    const auto out = sox.readAllProcessOutput();
    for (const auto& line : juce::StringArray::fromLines (out))
        if (line.startsWith ("Pk lev dB"))
        {
            // sox prints the overall figure before those of the channels and getDoubleValue stops
            // after the first number, so a stereo file gives the peak of its louder channel.
            const auto value = line.fromFirstOccurrenceOf ("dB", false, false).trim();
            return value.contains ("inf") ? -std::numeric_limits<double>::infinity() : value.getDoubleValue();
        }
    return 999.0;
}

juce::StringArray fileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    // A folder listing has no guaranteed order. The sort is case-sensitive and puts "+" before
    // letters, so expected lists must name "_residual_+39dB.wav" before "_residual_raw.wav".
    names.sort (false);
    return names;
}

VhNullResult residualPeakingAt (double peakDb, size_t n = 4800)
{
    // Builds a null result whose samples agree with its stated peak. At -200 dB or below the
    // samples are exact zeros rather than a very quiet sine, which lets sox report true silence.
    VhNullResult r;
    r.sampleRate = 44100.0;
    r.residual = peakDb <= -200.0 ? std::vector<float> (n, 0.0f) : sineAtPeakDb (peakDb, n);
    r.residualPeakDb = peakDb;
    return r;
}
} // namespace

TEST (WavExports, ResidualRawAndRaisedToMinusOneDbfs)
{
    struct Case
    {
        double peakDb;
        juce::StringArray suffixes; // after the base name
        double boostedPeakDb;
    };
    // The boost is what lifts the peak to -1 dBFS: -40 needs 39 dB and silence at -200 is named
    // with 199. At -1.3 the boost is only 0.3 dB, which rounds to 0, so the raw file stands alone
    // and its boosted peak is not looked at.
    const std::vector<Case> cases {
        { -40.0, { "_residual_+39dB.wav", "_residual_raw.wav" }, -1.0 },
        { -1.3, { "_residual_raw.wav" }, 0.0 },
        { -200.0, { "_residual_+199dB.wav", "_residual_raw.wav" }, -999.0 }, // silence stays silence
    };
    for (const auto& c : cases)
    {
        WavExportsFolder folder;
        testsupport::ExportHostStandIn host;
        host.tab = VhTab::ab;
        host.folder = folder.file.getChildFile ("KELDARA Exports");
        host.nullResults = { residualPeakingAt (c.peakDb) };
        exportResidualWavs (host);
        ASSERT_EQ (host.shownFiles.size(), 1) << c.peakDb;
        EXPECT_TRUE (host.messages.empty());
        // The raw file is the one shown, even when a boosted one is written beside it. Cutting its
        // suffix leaves the base with the time, which the test could not predict.
        const auto raw = host.shownFiles[0];
        const auto base = raw.getFileName().upToFirstOccurrenceOf ("_residual_raw.wav", false, false);
        juce::StringArray expected;
        for (const auto& s : c.suffixes)
            expected.add (base + s);
        EXPECT_EQ (fileNames (host.folder), expected);

        const auto probe = ffprobe (raw);
        EXPECT_EQ (probe.codec, "pcm_f32le");
        EXPECT_EQ (probe.channels, 1);
        EXPECT_EQ (probe.rate, 44100);
        EXPECT_EQ (probe.frames, 4800);
        if (c.peakDb > -200.0)
        {
            EXPECT_NEAR (soxPeakDb (raw), c.peakDb, 0.01);
            // Two suffixes mean a boosted file exists, and sorting puts it first.
            if (c.suffixes.size() == 2)
            {
                EXPECT_NEAR (soxPeakDb (host.folder.getChildFile (base + c.suffixes[0])), c.boostedPeakDb, 0.01);
            }
        }
        else
        {
            EXPECT_LT (soxPeakDb (host.folder.getChildFile (base + c.suffixes[0])), -300.0) << "sox reads silence as -inf";
        }
    }
}

TEST (WavExports, RendersAndWhatTheyAdded)
{
    WavExportsFolder folder;
    testsupport::ExportHostStandIn host;
    host.tab = VhTab::yourAudio;
    host.slotNames = { "Alpha EQ", "Beta" };
    host.folder = folder.file.getChildFile ("KELDARA Exports");

    VhMaterialResult a;
    a.slot = 0;
    a.sampleRate = 48000.0;
    a.wetLeft = sineAtPeakDb (-6.0, 960);
    // Only two right samples against 960 on the left, to exercise the filling of a short channel.
    a.wetRight = { 0.5f, 0.25f }; // shorter: the rest repeats the left channel
    a.residualLeft = sineAtPeakDb (-2.5 - 1.0, 960);
    a.residualRight = a.residualLeft;
    a.residualPeakDb = -3.5; // boost 2.5 dB: named +3 dB, raised by 2.5
    VhMaterialResult b = a;
    b.slot = 1;
    // Only the left channel changes; the right keeps the -3.5 dB copied from the first result, so
    // the left alone sets the file's peak of -0.8.
    b.residualLeft = sineAtPeakDb (-0.8, 960);
    b.residualPeakDb = -0.8; // no boost: no "_+" part
    // Shares slot 0 with the good result and still holds its samples; only the error text keeps it
    // from being exported.
    VhMaterialResult failed = a;
    failed.error = "aborted";
    VhMaterialResult silent = a;
    silent.slot = 1;
    // The copied residual samples still peak at -3.5 dB, so this checks that the stated peak, not
    // the samples, decides whether an added file is written.
    silent.residualPeakDb = -120.0; // nothing to hear: no added file
    host.renders = { a, b, failed };
    exportRenderWavs (host);

    ASSERT_EQ (host.shownFiles.size(), 1);
    EXPECT_TRUE (host.messages.empty());
    const auto base = host.shownFiles[0].getFileName().upToFirstOccurrenceOf ("_A_rendered.wav", false, false);
    EXPECT_TRUE (base.startsWith ("Alpha-EQ_vs_Beta_your-audio_")) << base;
    juce::StringArray expected;
    for (auto suffix : { "_A_added_+3dB.wav", "_A_rendered.wav", "_B_added.wav", "_B_rendered.wav" })
        expected.add (base + suffix);
    EXPECT_EQ (fileNames (host.folder), expected);

    const auto renderedA = host.folder.getChildFile (base + "_A_rendered.wav");
    const auto probe = ffprobe (renderedA);
    EXPECT_EQ (probe.codec, "pcm_f32le");
    EXPECT_EQ (probe.channels, 2);
    EXPECT_EQ (probe.rate, 48000);
    EXPECT_EQ (probe.frames, 960);
    // The gain applied is the exact 2.5 dB: -3.5 + 2.5 = -1.0. The rounded 3 dB of the name would
    // give -0.5 and fail here.
    EXPECT_NEAR (soxPeakDb (host.folder.getChildFile (base + "_A_added_+3dB.wav")), -1.0, 0.01);
    EXPECT_NEAR (soxPeakDb (host.folder.getChildFile (base + "_B_added.wav")), -0.8, 0.01);

    // Sample for sample: the right channel takes its two samples, then repeats the left.
    juce::WavAudioFormat wav;
    // The reader takes over the released stream, and the true argument deletes it should opening
    // fail.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (renderedA.createInputStream().release(), true));
    ASSERT_TRUE (reader != nullptr);
    juce::AudioBuffer<float> read (2, 960);
    ASSERT_TRUE (reader->read (&read, 0, 960, 0, true, true));
    // Exact equality is right here because 32-bit float samples are stored without rounding.
    EXPECT_EQ (read.getSample (1, 0), 0.5f);
    EXPECT_EQ (read.getSample (1, 1), 0.25f);
    for (int i = 2; i < 960; ++i)
        ASSERT_EQ (read.getSample (1, i), a.wetLeft[static_cast<size_t> (i)]) << i;
    for (int i = 0; i < 960; ++i)
        ASSERT_EQ (read.getSample (0, i), a.wetLeft[static_cast<size_t> (i)]) << i;

    testsupport::ExportHostStandIn quiet;
    quiet.folder = folder.file.getChildFile ("quiet");
    quiet.renders = { silent };
    exportRenderWavs (quiet);
    EXPECT_EQ (fileNames (quiet.folder).size(), 1) << "only the rendered file";

    testsupport::ExportHostStandIn nothing;
    nothing.folder = folder.file.getChildFile ("nothing");
    nothing.renders = { failed };
    exportRenderWavs (nothing);
    ASSERT_EQ (nothing.messages.size(), 1u);
    EXPECT_EQ (nothing.messages[0].body, "There is no render to export yet.");
}

TEST (WavExports, AFailedTargetKeepsTheEarlierFileAndIsNamed)
{
    WavExportsFolder folder;
    testsupport::ExportHostStandIn host;
    host.tab = VhTab::yourAudio;
    host.folder = folder.file;
    VhMaterialResult a;
    a.wetLeft = sineAtPeakDb (-6.0, 480);
    a.residualLeft = sineAtPeakDb (-40.0, 480);
    a.residualPeakDb = -40.0;
    host.renders = { a };
    waitForTheStartOfASecond(); // the second export below writes over the first one's files
    exportRenderWavs (host);
    ASSERT_EQ (host.shownFiles.size(), 1);
    const auto rendered = host.shownFiles[0];
    const auto base = rendered.getFileName().upToFirstOccurrenceOf ("_A_rendered.wav", false, false);
    const auto added = folder.file.getChildFile (base + "_A_added_+39dB.wav");
    ASSERT_TRUE (added.existsAsFile());
    // getSize asks the disk on each call, so the earlier size has to be kept before the second
    // export.
    const auto earlierSize = rendered.getSize();

    // The rendered file stays as it was, and the added target is a folder now: it cannot be replaced.
    ASSERT_TRUE (added.deleteFile());
    ASSERT_TRUE (added.createDirectory());
    host.renders[0].wetLeft.clear(); // nothing to render: only the added file is tried... and refused
    // 48 samples in place of 480 make a smaller file, so a changed size proves that the rendered
    // file was rewritten although the added one failed.
    host.renders[0].wetLeft = sineAtPeakDb (-6.0, 48);
    // Emptied so that the count below belongs to the second export alone.
    host.shownFiles.clear();
    exportRenderWavs (host);
    EXPECT_NE (rendered.getSize(), earlierSize) << "the rendered file was replaced";
    ASSERT_EQ (host.shownFiles.size(), 1) << "the first written file is still shown";
    EXPECT_EQ (host.shownFiles[0], rendered) << "the same names, in the same second";
    ASSERT_EQ (host.messages.size(), 1u);
    EXPECT_EQ (host.messages[0].title, "Export failed");
    EXPECT_EQ (host.messages[0].body, "Could not write " + added.getFullPathName() + " (it is a folder)");

    // A WAV writer that fails keeps the earlier file whole.
    const auto keep = folder.file.getChildFile ("keep.wav");
    // An empty right channel is accepted; the call below shows that an empty left one is a
    // failure.
    ASSERT_TRUE (writeStereoWav (keep, 48000.0, sineAtPeakDb (-6.0, 100), {}, 1.0f));
    const auto before = keep.getSize();
    EXPECT_FALSE (writeStereoWav (keep, 48000.0, {}, {}, 1.0f));
    const auto folderTarget = folder.file.getChildFile ("a folder.wav");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (writeStereoWav (folderTarget, 48000.0, sineAtPeakDb (-6.0, 10), {}, 1.0f));
    EXPECT_TRUE (folderTarget.isDirectory());
    EXPECT_EQ (keep.getSize(), before);
    // The two are the rendered file and keep.wav. The blocked targets are folders, which fileNames
    // leaves out, while a leftover hidden file would be counted.
    EXPECT_EQ (fileNames (folder.file).size(), 2) << "no temporary file left: " << fileNames (folder.file).joinIntoString (", ");
}

TEST (WavExports, BoostTexts)
{
    // A half rounds up, so 2.5 gives "3", where rounding to even would give "2".
    EXPECT_EQ (boostText (39.0), "39");
    EXPECT_EQ (boostText (2.5), "3");
    EXPECT_EQ (boostText (0.49), "0");
    // A peak already above -1 dBFS gets 0, not a cut of 0.2 dB; -3.5 gives -1 + 3.5 = 2.5.
    EXPECT_EQ (boostToMinusOneDb (-0.8), 0.0);
    EXPECT_DOUBLE_EQ (boostToMinusOneDb (-3.5), 2.5);
}
