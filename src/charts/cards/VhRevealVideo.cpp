/*
 * Turns a measurement card into a video of its traces drawing themselves. writeRevealVideo has the
 * replacing writer supply a temporary file, and encodeRevealVideo fills it: it opens the encoder,
 * works out the reveal of each frame, loads the glyphs, starts the drawing workers and appends
 * their pictures in frame order. Errors travel as text, where empty means success, and
 * writeRevealVideo picks which text the caller sees.
 */
#include "charts/cards/VhRevealVideo.h"

#include "charts/cards/VhH264File.h"
#include "charts/cards/VhRevealPictures.h"
#include "core/VhBinaryFileReplace.h"
#include "core/VhUsableCores.h"
#include "uikit/ZuFonts.h"

#include <cmath>
#include <thread>
#include <vector>

int VhVideoSettings::totalFrames() const
{
    // 25 frames per second for 1.5 seconds is 37.5, which rounds to 38; revealFrames then
    // truncates 22.8 to 22.
    return static_cast<int> (std::lround (static_cast<double> (framesPerSecond) * static_cast<double> (seconds)));
}

int VhVideoSettings::revealFrames() const
{
    return static_cast<int> (static_cast<double> (totalFrames()) * 0.6);
}

float VhVideoSettings::cardScale() const
{
    // The height plays no part: a portrait video 1080 wide has scale 2 and a canvas of 1080 x
    // 1920. With a height of another aspect, VhH264Picture cuts the card or leaves black below it.
    return static_cast<float> (width) / static_cast<float> (VhReportCard::baseSize (shape).x);
}

int64_t VhVideoSettings::bitRate() const
{
    return width >= 3000 ? 40000000 : 16000000;
}

float revealAt (int frame, int revealFrames)
{
    // The lower bound of 1 avoids a division by zero in a very short video. Frame 72 of 288 has p
    // = 0.25 and a reveal of 1 - 0.75^3 = 0.578; from frame 288 on it is exactly 1.
    const auto p = juce::jlimit (0.0, 1.0, static_cast<double> (frame) / static_cast<double> (std::max (1, revealFrames)));
    return static_cast<float> (1.0 - std::pow (1.0 - p, 3.0));
}

namespace
{
// The caller owns the video, so that it can still ask for writeCause after a failure here.
juce::String encodeRevealVideo (VhH264File& video, const VhMeasurementCardContent& content, const VhVideoSettings& settings,
                                const juce::File& file, std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    auto error = video.open (file, { settings.width, settings.height, settings.framesPerSecond, settings.bitRate() });
    if (error.isNotEmpty())
        return error;

    const auto total = settings.totalFrames();
    const auto reveal = settings.revealFrames();
    // VhRevealPictures needs the whole list in advance to find equal neighbours. Of 480 frames,
    // 288 to 479 all have reveal 1 and share one picture.
    std::vector<float> reveals;
    for (int k = 0; k < total; ++k)
        reveals.push_back (revealAt (k, reveal));
    // The workers draw text while the others do: every glyph they need is loaded before they start.
    preloadCardGlyphs (content);
    const auto workers = settings.drawThreads > 0 ? settings.drawThreads
                                                  : VhRevealPictures::workersFor ((unsigned) vhUsableCores());
    // Keeps a reference to content, which must outlive it. Its destructor joins the workers, so
    // each return below also ends the drawing.
    VhRevealPictures pictures (content, settings.shape, settings.cardScale(), { settings.width, settings.height }, reveals, workers);
    for (int k = 0; k < total; ++k)
    {
        if (cancel && cancel())
            return "aborted";
        // The picture is valid until a later frame is asked for, so it is appended before the loop
        // goes on.
        const auto frame = pictures.frame (k);
        if (frame.picture == nullptr)
            return frame.error;
        error = video.appendFrame (*frame.picture, k);
        if (error.isNotEmpty())
            return error;
        // Stays below 1: the last of 480 frames stores 479/480, with finish() still to come.
        if (progress != nullptr)
            progress->store (static_cast<float> (k) / static_cast<float> (total));
    }
    return video.finish();
}
} // namespace

juce::String writeRevealVideo (const VhMeasurementCardContent& content, const VhVideoSettings& settings, const juce::File& file,
                               std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    // The earlier file stays until the new video is complete. A failed write of the file itself
    // is told as any other failed write; the encoder's own failures in its words.
    juce::String error;
    const auto written = writeBinaryFileReplacing (file,
                                                   [&] (const juce::File& temporary)
                                                   {
                                                       // Lives inside the callback, so it is destroyed
                                                       // before the writer carries on with the temporary
                                                       // file.
                                                       VhH264File video;
                                                       error = encodeRevealVideo (video, content, settings, temporary, progress, cancel);
                                                       if (error.isEmpty())
                                                           return VhFileWrite::written();
                                                       return VhFileWrite::failed (video.writeCause());
                                                   });
    if (written)
        return {};
    // A known cause, or a failure without an encoder error, is told with the target's path;
    // otherwise the encoder's text is returned, "aborted" included.
    return written.cause().isNotEmpty() || error.isEmpty() ? written.failureText (file.getFullPathName()) : error;
}

void preloadCardGlyphs (const VhMeasurementCardContent& content)
{
    juce::String text;
    for (juce::juce_wchar c = 32; c < 127; ++c)
        text += juce::String::charToString (c);
    // A text the card newly draws has to be added here, unless it is printable ASCII.
    const auto& h = content.header;
    text << h.title << h.names << h.subtitle << h.date << content.chart.xAxis.title << content.chart.yAxis.title
         << content.chart.notice;
    for (const auto& trace : content.chart.traces)
        text << trace.label;
    for (const auto& marker : content.chart.markers)
        text << marker.label;
    for (const auto& group : content.metricGroups)
    {
        text << group.name << group.error;
        for (const auto& m : group.metrics)
            text << m.label << m.value << m.detail;
    }
    for (const auto& v : content.verdicts)
        text << v.verdict.headline << v.verdict.detail;
    // Titles and metric details are drawn in upper case, so an "é" in the content needs "É" loaded
    // as well.
    text = text.toUpperCase() + text;

    // Measuring the text is what loads its glyphs; the width itself is not used.
    for (int weight = 100; weight <= 900; weight += 100)
        if (auto typeface = ZuFonts::instance (static_cast<float> (weight), 0.0f))
            typeface->getStringWidth (text);
    if (auto code = ZuFonts::codeTypeface())
        code->getStringWidth (text);
}
