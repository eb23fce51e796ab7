#pragma once

#include "charts/cards/VhMeasurementCard.h"

#include <atomic>
#include <functional>

/** The reveal video's size, pace and length, the card shape of its frames and how many threads draw them. */
struct VhVideoSettings
{
    int width = 1920;
    int height = 1080;
    int framesPerSecond = 60;
    float seconds = 8.0f;
    VhReportCard::Shape shape = VhReportCard::Shape::wide;
    /** Threads that draw frames ahead of the encoder; 0 lets the machine's cores decide. The frames
        are the same for any count. */
    int drawThreads = 0;

    /** Frames per second times seconds, rounded. */
    int totalFrames() const;
    /** The frames over which the traces draw themselves: 0.6 of the total, truncated. */
    int revealFrames() const;
    /** The width over the shape's base width. */
    float cardScale() const;
    /** 16 Mbit/s, 40 Mbit/s from a width of 3000. */
    int64_t bitRate() const;
};

/** The chart's reveal at frame k: an ease-out 1 - (1 - p)^3 with p = k / revealFrames, clamped. */
float revealAt (int frame, int revealFrames);

/** Writes the MP4 in which the measurement card's traces draw themselves from left to right over
    the first 0.6 of the video and then hold. Sets progress (when given) to the share of frames
    written and stops with "aborted" when cancel (when given) returns true. Returns the error text,
    empty on success. The file at the target, if any, stays until the new video is complete
    and is never replaced by more than a complete one; a character device or a FIFO is given the
    video, a folder is refused. The frames are drawn on worker threads once the content's glyphs
    are loaded on this one (see preloadCardGlyphs). */
juce::String writeRevealVideo (const VhMeasurementCardContent& content, const VhVideoSettings& settings, const juce::File& file,
                               std::atomic<float>* progress, const std::function<bool()>& cancel);

/** Loads every glyph the card can draw (printable ASCII and the content's texts) of each house
    typeface, so a card may then be drawn on another thread while this one draws text too. Call it
    on the message thread before handing the content to a worker. */
void preloadCardGlyphs (const VhMeasurementCardContent& content);
