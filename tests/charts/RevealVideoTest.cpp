// The reveal video as a player sees it: ffprobe reads its stream, ffmpeg decodes its frames.
#include "charts/cards/VhCodecLibraries.h"
#include "charts/cards/VhRevealPictures.h"
#include "charts/cards/VhRevealVideo.h"
#include "support/CardPictures.h"
#include "support/ToolOutput.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuHouseTheme.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <thread>

namespace
{
// Both the card and the pixel searches use this colour: flatTraceCard draws its trace in it, and
// the column and pixel counts look for it. Change it here alone, or the searches find nothing.
const juce::Colour videoTraceColour (0xffe0ad48);

/** A card whose chart is one flat, thick trace across the whole x range. */
VhMeasurementCardContent flatTraceCard()
{
    VhMeasurementCardContent card;
    card.chart.xAxis = { .log = true, .min = 20.0, .max = 20000.0, .title = "Hz" };
    card.chart.yAxis = { .log = false, .min = -60.0, .max = 6.0, .title = "dB" };
    VhChartTrace trace;
    trace.label = "A  Flat";
    trace.colour = videoTraceColour.getARGB();
    trace.lineWidth = 4.0f;
    trace.glow = false;
    // Equal ratios between points make equal steps on the log axis: i = 0 gives 20 Hz, i = 100
    // about 632 Hz and i = 200 gives 20000 Hz, the two ends of xAxis.
    for (int i = 0; i <= 200; ++i)
        trace.points.emplace_back (20.0 * std::pow (1000.0, i / 200.0), -30.0);
    card.chart.traces.push_back (std::move (trace));
    card.metricGroups.push_back ({ .slot = 1, .name = "B", .metrics = { { "THD", "0.1 %", 1, {} } }, .error = {} });
    card.header = { "Distortion", "Flat", "48 kHz", "2026-01-01" };
    return card;
}

struct VideoProbe
{
    juce::StringPairArray fields;
};

/** One wide video at scale 1 (960 x 540), written once for every check that reads it. */
class RevealVideo : public ::testing::Test
{
protected:
    // googletest runs this once, before the suite's first test. The writer's result is only stored
    // here, so the tests that read the video assert on error first.
    static void SetUpTestSuite()
    {
        ZuFonts::load();
        // TemporaryFile only picks an unused path; createDirectory makes a folder of it, which
        // then holds the video and the decoded frames.
        folder = std::make_unique<juce::TemporaryFile>();
        folder->getFile().createDirectory();
        // Frame rate, length and shape keep their defaults, which give 480 frames with the reveal
        // over the first 288.
        VhVideoSettings settings;
        settings.width = 960;
        settings.height = 540;
        std::atomic<float> progress { 0.0f };
        error = writeRevealVideo (flatTraceCard(), settings, videoFile(), &progress, {});
        lastProgress = progress.load();
    }
    static void TearDownTestSuite()
    {
        // The folder has to go with its contents first: the destructor of TemporaryFile deletes a
        // single file and cannot remove a directory that still holds some.
        folder->getFile().deleteRecursively();
        folder.reset();
    }
    static juce::File videoFile() { return folder->getFile().getChildFile ("reveal.mp4"); }

    /** Frames 0, 144, 300 and 479, decoded in one pass. */
    static std::vector<juce::Image> probedFrames()
    {
        const auto pattern = folder->getFile().getChildFile ("frame%d.png").getFullPathName();
        // The sum is non-zero for just the four wanted frames. The commas are escaped because a
        // bare comma would end the filter, and -vsync 0 keeps ffmpeg from filling the gaps between
        // the chosen frames with duplicates.
        testsupport::toolOutput ({ "ffmpeg", "-v", "error", "-y", "-i", videoFile().getFullPathName(), "-vf",
                                   "select=eq(n\\,0)+eq(n\\,144)+eq(n\\,300)+eq(n\\,479)", "-vsync", "0", pattern });
        std::vector<juce::Image> frames;
        // ffmpeg numbers its pictures from 1. A picture that was not written loads as an invalid
        // image, so the list still has four entries and the caller must check isValid before
        // reading pixels.
        for (int i = 1; i <= 4; ++i)
            frames.push_back (juce::ImageFileFormat::loadFrom (folder->getFile().getChildFile ("frame" + juce::String (i) + ".png")));
        return frames;
    }

    // Static because the suite's set-up has no test object to write to. The tests share these
    // values and only read them.
    static inline std::unique_ptr<juce::TemporaryFile> folder;
    static inline juce::String error;
    static inline float lastProgress = 0.0f;
};

// Peak signal-to-noise ratio in dB over the three colour channels, alpha left out. The size comes
// from a, so b should match it. If every channel is off by 1, the mean square error is 1 and the
// result is about 48.1 dB.
double psnr (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                sum += d * d;
        }
    const auto mse = sum / (3.0 * a.getWidth() * a.getHeight());
    // Identical images would divide by zero, so they get a fixed 99 dB, well above the limit
    // tested here.
    return mse == 0.0 ? 99.0 : 10.0 * std::log10 (255.0 * 255.0 / mse);
}

/** True when the two yuv420p frames of one size hold the same bytes in all three planes. */
bool samePlanes (const AVFrame& a, const AVFrame& b)
{
    for (int plane = 0; plane < 3; ++plane)
    {
        // Chroma planes have half the size in both directions, rounded up: a 320 x 180 frame has
        // 160 x 90 samples in planes 1 and 2, and a width of 5 would give 3.
        const auto width = plane == 0 ? a.width : (a.width + 1) / 2;
        const auto height = plane == 0 ? a.height : (a.height + 1) / 2;
        // Rows are compared one at a time, each frame with its own linesize, because the padding
        // after a row's visible bytes may differ between equal pictures.
        for (int row = 0; row < height; ++row)
            if (std::memcmp (a.data[plane] + row * a.linesize[plane], b.data[plane] + row * b.linesize[plane], static_cast<size_t> (width)) != 0)
                return false;
    }
    return true;
}

/** The MD5 of every decoded frame of the video, in order, as ffmpeg's own decoder reads it. */
juce::StringArray decodedFrameDigests (const juce::File& video)
{
    // framemd5 writes one comma-separated line per frame with the hash last, after header lines
    // that start with #. If the tool gives no output the list stays empty, so callers must check
    // its size before comparing two lists.
    const auto out = testsupport::toolOutput ({ "ffmpeg", "-v", "error", "-i", video.getFullPathName(), "-f", "framemd5", "-" });
    juce::StringArray digests;
    if (out.has_value())
        for (const auto& line : juce::StringArray::fromLines (*out))
            if (line.isNotEmpty() && ! line.startsWith ("#"))
                digests.add (line.fromLastOccurrenceOf (",", false, false).trim());
    return digests;
}
} // namespace

TEST_F (RevealVideo, IsAnEightSecondSixtyFrameHighProfileStream)
{
    ASSERT_EQ (error, "");
    // The last value stored is that of frame index 479, about 0.9979. Progress does not reach 1,
    // so the function's return, not this number, tells that the file is finished.
    EXPECT_NEAR (lastProgress, 479.0f / 480.0f, 1e-6f);
    // With -count_frames ffprobe decodes the stream and fills nb_read_frames with what it really
    // read. The nw=1 option drops the section lines, which leaves plain key=value lines.
    const auto out = testsupport::toolOutput ({ "ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                                "-show_entries", "stream=codec_name,profile,pix_fmt,width,height,r_frame_rate,nb_read_frames,duration",
                                                "-of", "default=nw=1", videoFile().getFullPathName() });
    ASSERT_TRUE (out.has_value());
    juce::StringPairArray f;
    for (const auto& line : juce::StringArray::fromLines (*out))
        f.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    EXPECT_EQ (f["codec_name"], "h264");
    EXPECT_EQ (f["profile"], "High");
    EXPECT_EQ (f["pix_fmt"], "yuv420p");
    EXPECT_EQ (f["width"], "960");
    EXPECT_EQ (f["height"], "540");
    EXPECT_EQ (f["r_frame_rate"], "60/1");
    EXPECT_EQ (f["nb_read_frames"], "480");
    // 480 frames at 60 per second last 8 s; the tolerance is a little more than one frame, 0.0167
    // s.
    EXPECT_NEAR (f["duration"].getDoubleValue(), 8.0, 0.02);
}

TEST_F (RevealVideo, TracesDrawThemselvesFromTheLeftThenHold)
{
    ASSERT_EQ (error, "");
    const auto frames = probedFrames();
    const auto &first = frames[0], &partial = frames[1], &held = frames[2], &last = frames[3];
    ASSERT_TRUE (first.isValid() && partial.isValid() && held.isValid() && last.isValid());

    // The chart's well: below the header, above the verdict-less numbers block.
    const juce::Rectangle<int> plot (24, 64, 912, 380);
    // The last frame holds the finished trace, so its columns serve as the full width against
    // which frames 0 and 144 are measured.
    const auto whole = cardpictures::columnsNear (last, plot, videoTraceColour, 24);
    // The chart keeps a margin of a few pixels at the plot's left edge where a line's round cap
    // may show; right of it frame 0 holds no trace.
    EXPECT_EQ (cardpictures::countNear (first, plot.withLeft (whole.getStart() + 4), videoTraceColour, 24), 0);

    const auto part = cardpictures::columnsNear (partial, plot, videoTraceColour, 24);
    // A reference of more than 400 columns keeps the ratio below from dividing by zero or resting
    // on a few stray pixels.
    ASSERT_GT (whole.getLength(), 400);
    ASSERT_GE (part.getStart(), 0);
    // 1 - (1 - 144 / 288)^3 = 0.875 of the plot's width.
    EXPECT_NEAR ((double) part.getLength() / whole.getLength(), 0.875, 0.03);

    // Both frames lie past frame 288 and show the same finished card, so only encoding can part
    // them. 50 dB allows a mean square error of about 0.65.
    EXPECT_GE (psnr (held, last), 50.0);
    cardpictures::keepForLooking (first, "video-frame-0");
    cardpictures::keepForLooking (partial, "video-frame-144");
}

TEST (RevealVideoSettings, DerivedValuesAndEase)
{
    VhVideoSettings wide;
    EXPECT_EQ (wide.totalFrames(), 480);
    // The reveal takes 0.6 of the video: 0.6 x 480 = 288, and in the one-second video further down
    // 0.6 x 60 = 36.
    EXPECT_EQ (wide.revealFrames(), 288);
    EXPECT_FLOAT_EQ (wide.cardScale(), 2.0f);
    EXPECT_EQ (wide.bitRate(), 16000000);
    VhVideoSettings portrait { 1080, 1920, 60, 8.0f, VhReportCard::Shape::portrait };
    EXPECT_FLOAT_EQ (portrait.cardScale(), 2.0f);
    VhVideoSettings big { 3840, 2160, 60, 8.0f, VhReportCard::Shape::wide };
    EXPECT_EQ (big.bitRate(), 40000000);

    // The ease is 1 - (1 - k / 288)^3 with k held within 0 and 288. Without that limit, frame 479
    // would give about 1.29 and frame -5 about -0.05.
    const std::pair<int, float> cases[] { { 0, 0.0f }, { 144, 0.875f }, { 288, 1.0f }, { 479, 1.0f }, { -5, 0.0f } };
    for (const auto& [k, expected] : cases)
        EXPECT_NEAR (revealAt (k, 288), expected, 1e-6f) << k;
}

TEST (RevealVideoFailures, CancelAndUnwritableTargetKeepTheEarlierFile)
{
    ZuFonts::load();
    juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto file = folder.getFile().getChildFile ("cancelled.mp4");
    file.replaceWithText ("an earlier file");
    VhVideoSettings small { 320, 180, 60, 8.0f, VhReportCard::Shape::wide };
    int asked = 0;
    // The callback says no 100 times and yes on call 101. The exact count afterwards also shows
    // that the writer does not ask again once it was told to stop.
    EXPECT_EQ (writeRevealVideo (flatTraceCard(), small, file, nullptr, [&asked] { return ++asked > 100; }), "aborted");
    EXPECT_EQ (asked, 101);
    EXPECT_EQ (file.loadFileAsString(), "an earlier file");
    // Two counts are needed: this one skips hidden files and finds just the earlier file, the next
    // looks for names that begin with a dot.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file stayed";

    // A path below a plain file cannot be created whatever rights the user has, so this failure
    // does not depend on the account that runs the test.
    const auto blocker = folder.getFile().getChildFile ("plain-file");
    blocker.replaceWithText ("x");
    const auto unwritable = blocker.getChildFile ("v.mp4");
    const auto error = writeRevealVideo (flatTraceCard(), small, unwritable, nullptr, {});
    EXPECT_EQ (error, "could not write " + unwritable.getFullPathName() + " (not a directory)");
    EXPECT_FALSE (unwritable.exists());
    folder.getFile().deleteRecursively();
}

TEST (RevealVideoGlyphs, CardOnAWorkerEqualsOneDrawnAlone)
{
    ZuFonts::load();
    auto card = flatTraceCard();
    // The literals are split because a hex escape takes in every hex digit that follows: the c and
    // d after the accented letters would otherwise become part of the escape.
    card.header.names = juce::String::fromUTF8 ("\xc3\x9c" "n\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9   vs   \xce\xa9" "mega \xce\xa6" "ilter");
    card.verdicts.push_back ({ 0, gradedVerdict (2, juce::String::fromUTF8 ("Adds a little colour \xc2\xbd" " dB \xce\xa9")) });
    // This must follow the last change to the card's text and come before the worker starts, so
    // that the names and the verdict, accents and Greek letters included, are covered.
    preloadCardGlyphs (card);
    const auto alone = renderMeasurementCard (card, VhReportCard::Shape::wide, 1.0f);

    juce::Image onWorker;
    // The loop below reads done while the worker may be writing it, hence the atomic. onWorker is
    // a plain image and is read only after join.
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        onWorker = renderMeasurementCard (card, VhReportCard::Shape::wide, 1.0f);
        done = true;
    });
    juce::Image scratch (juce::Image::ARGB, 400, 100, true);
    // This thread keeps drawing text for as long as the worker draws its card. The sizes run from
    // 12 to 20 and the weights from 100 to 900, and the round number changes the text each time.
    for (int round = 0; ! done; ++round)
    {
        juce::Graphics g (scratch);
        g.setFont (ZuHouseTheme::font (12.0f + (float) (round % 9), 100 * (1 + round % 9)));
        ZuHouseTheme::drawTrackedText (g, juce::String::fromUTF8 ("House text \xce\xa9" "mega \xce\xa6 \xc2\xbd ") + juce::String (round), scratch.getBounds().toFloat(),
                                       juce::Justification::left, 1.0f);
    }
    worker.join();
    // The pixel loop takes its size from alone, so the sizes have to agree first.
    ASSERT_EQ (onWorker.getBounds(), alone.getBounds());
    int differing = 0;
    for (int y = 0; y < alone.getHeight(); ++y)
        for (int x = 0; x < alone.getWidth(); ++x)
            differing += alone.getPixelAt (x, y) != onWorker.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (RevealPictures, EachFrameIsItsCardDrawnAloneForAnyWorkerCount)
{
    ZuFonts::load();
    const auto card = flatTraceCard();
    preloadCardGlyphs (card);
    const juce::Point<int> size (320, 180);
    // A wide card is 960 x 540 at scale 1, so a third of that fills the 320 x 180 picture exactly.
    const auto scale = 320.0f / 960.0f;
    // The reveal rises over the first 24 frames and then holds: cards of their own, then one shared.
    std::vector<float> reveals;
    for (int k = 0; k < 40; ++k)
        reveals.push_back (revealAt (k, 24));

    // The truth: each frame's card drawn and converted alone, on this thread.
    std::vector<std::unique_ptr<VhH264Picture>> alone;
    for (const auto reveal : reveals)
    {
        auto content = card;
        content.chart.reveal = reveal;
        alone.push_back (std::make_unique<VhH264Picture> (size.x, size.y));
        ASSERT_EQ (alone.back()->fill (renderMeasurementCard (content, VhReportCard::Shape::wide, scale)), "");
    }
    // Frames during the reveal differ, so a frame handed out of order cannot pass.
    ASSERT_FALSE (samePlanes (*alone[5]->frame(), *alone[6]->frame()));

    for (const int workers : { 1, 3, 8 })
    {
        // The pool is built anew for each worker count, so no picture drawn in one round can serve
        // the next.
        VhRevealPictures pictures (card, VhReportCard::Shape::wide, scale, size, reveals, workers);
        for (int k = 0; k < 40; ++k)
        {
            const auto frame = pictures.frame (k);
            ASSERT_NE (frame.picture, nullptr) << frame.error;
            // Now and then the encoder takes its time over a picture while the workers, ahead of
            // it, wait for a free slot: none of them may draw into the picture it holds.
            if (k % 5 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (40));
            // The comparison comes after the pause, so a worker that drew into the held picture
            // meanwhile would show up here.
            EXPECT_TRUE (samePlanes (*frame.picture->frame(), *alone[(size_t) k]->frame())) << workers << " workers, frame " << k;
        }
    }
}

TEST (RevealVideoDrawThreads, OneAndSeveralGiveTheSameFile)
{
    ZuFonts::load();
    const juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    std::vector<juce::StringArray> digests;
    std::vector<juce::MemoryBlock> files;
    for (const int threads : { 1, 4 })
    {
        const VhVideoSettings settings { 320, 180, 60, 1.0f, VhReportCard::Shape::wide, threads };
        const auto file = folder.getFile().getChildFile ("threads" + juce::String (threads) + ".mp4");
        ASSERT_EQ (writeRevealVideo (flatTraceCard(), settings, file, nullptr, {}), "");
        digests.push_back (decodedFrameDigests (file));
        files.emplace_back();
        ASSERT_TRUE (file.loadFileAsData (files.back()));
    }
    // The encoder's own thread count is fixed, so how many threads draw leaves the file's bytes alone.
    EXPECT_TRUE (files[1] == files[0]);
    // This also catches a decoder that gave nothing: two empty lists would pass the equality check
    // below.
    ASSERT_EQ (digests[0].size(), 60);
    // The traces draw themselves over 36 frames: a check that could pass with one frame everywhere
    // would prove nothing.
    std::set<juce::String> distinct (digests[0].begin(), digests[0].end());
    // Fewer than 36 are asked for because the ease ends in tiny steps: frame 34 stands at 0.9998
    // and frame 35 at 0.99998, which may decode to the same picture.
    EXPECT_GT (distinct.size(), 30u);
    EXPECT_EQ (digests[1], digests[0]);
    folder.getFile().deleteRecursively();
}
