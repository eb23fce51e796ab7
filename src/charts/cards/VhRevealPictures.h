#pragma once

#include "charts/cards/VhH264Picture.h"
#include "charts/cards/VhMeasurementCard.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** The reveal video's frames as encoder pictures, drawn and converted ahead on worker threads and
    handed out in frame order. A frame whose reveal equals the frame before's shares its picture,
    drawn once. At most a few pictures are in flight; when the object ends, each worker stops after
    the card it is drawing. */
class VhRevealPictures
{
public:
    /** reveals: each frame's reveal, in frame order. workers: threads that draw (at least 1). */
    VhRevealPictures (const VhMeasurementCardContent& content, VhReportCard::Shape shape, float scale, juce::Point<int> frameSize,
                      const std::vector<float>& reveals, int workers);
    ~VhRevealPictures();

    struct Frame
    {
        VhH264Picture* picture = nullptr; // valid until a later frame is asked for
        juce::String error;               // why the frame could not be drawn; then picture is null
    };
    /** The picture of frame k. Frames are asked for in order from 0, on one thread. */
    Frame frame (int k);

    /** Draw threads for a machine of that many hardware threads: one fewer, from 2 up to 7. Drawing
        the cards is the video's longest chain of work, so even on two cores two threads draw and
        the encoder's threads take the time the drawing leaves. */
    static int workersFor (unsigned hardwareThreads) noexcept;

private:
    struct Slot
    {
        std::unique_ptr<VhH264Picture> picture;
        int card = -1;
        bool ready = false;
        juce::String error;
    };

    void drawCard (int card, Slot& slot, VhMeasurementCardContent& scratch) const;
    void work();
    Slot& slotOf (int card) { return slots[static_cast<size_t> (card) % slots.size()]; }

    const VhMeasurementCardContent& content;
    const VhRevealCards cards;
    std::vector<float> cardReveals; // one per distinct card, in order
    std::vector<int> cardOfFrame;

    std::mutex lock;
    std::condition_variable drawn, freed;
    std::vector<Slot> slots;
    int nextCard = 0;    // the next card a worker takes
    int currentCard = 0; // the card being encoded: it and those after it may not be overwritten
    bool stopping = false;
    std::vector<std::thread> threads;
    JUCE_DECLARE_NON_COPYABLE (VhRevealPictures)
};
