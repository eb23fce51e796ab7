#include "charts/cards/VhRevealPictures.h"

#include <algorithm>
#include <system_error>

VhRevealPictures::VhRevealPictures (const VhMeasurementCardContent& cardContent, VhReportCard::Shape cardShape, float cardScale,
                                    juce::Point<int> frameSize, const std::vector<float>& reveals, int workers)
    : content (cardContent), cards (cardContent, cardShape, cardScale)
{
    for (const auto reveal : reveals)
    {
        if (cardReveals.empty() || reveal != cardReveals.back())
            cardReveals.push_back (reveal);
        cardOfFrame.push_back (static_cast<int> (cardReveals.size()) - 1);
    }
    const auto threadCount = std::max (1, workers);
    // A card in each worker's hands, the one being encoded and one drawn ahead.
    slots.resize (static_cast<size_t> (threadCount) + 2);
    for (auto& slot : slots)
        slot.picture = std::make_unique<VhH264Picture> (frameSize.x, frameSize.y);
    if (cardReveals.empty())
        return;

    // The first card is drawn here before any worker starts: its text brings up the renderer's
    // shared glyph cache, which is made on first use without a lock.
    auto scratch = content;
    drawCard (0, slots.front(), scratch);
    slots.front().card = 0;
    slots.front().ready = true;
    nextCard = 1;
    for (int i = 0; i < threadCount; ++i)
    {
        try
        {
            threads.emplace_back ([this] { work(); });
        }
        catch (const std::system_error&)
        {
            break; // the cards no worker takes are drawn by frame()
        }
    }
}

VhRevealPictures::~VhRevealPictures()
{
    {
        const std::scoped_lock held (lock);
        stopping = true;
    }
    freed.notify_all();
    for (auto& thread : threads)
        thread.join();
}

int VhRevealPictures::workersFor (unsigned hardwareThreads) noexcept
{
    return static_cast<int> (std::clamp (hardwareThreads, 3u, 8u)) - 1;
}

void VhRevealPictures::drawCard (int card, Slot& slot, VhMeasurementCardContent& scratch) const
{
    scratch.chart.reveal = cardReveals[static_cast<size_t> (card)];
    slot.error = slot.picture->fill (cards.render (scratch));
}

void VhRevealPictures::work()
{
    auto scratch = content;
    std::unique_lock held (lock);
    const auto cardCount = static_cast<int> (cardReveals.size());
    const auto slotCount = static_cast<int> (slots.size());
    for (;;)
    {
        // A slot is drawn into again only once the frames of its earlier card are all encoded.
        freed.wait (held, [&] { return stopping || nextCard >= cardCount || nextCard < currentCard + slotCount; });
        if (stopping || nextCard >= cardCount)
            return;
        const auto card = nextCard++;
        auto& slot = slotOf (card);
        slot.card = card;
        slot.ready = false;
        held.unlock();
        drawCard (card, slot, scratch);
        held.lock();
        slot.ready = true;
        drawn.notify_all();
    }
}

VhRevealPictures::Frame VhRevealPictures::frame (int k)
{
    const auto card = cardOfFrame[static_cast<size_t> (k)];
    std::unique_lock held (lock);
    if (card != currentCard)
    {
        currentCard = card;
        freed.notify_all();
    }
    auto& slot = slotOf (card);
    if (threads.empty() && slot.card != card)
    {
        nextCard = card + 1;
        slot.card = card;
        auto scratch = content;
        drawCard (card, slot, scratch);
        slot.ready = true;
    }
    drawn.wait (held, [&] { return slot.ready && slot.card == card; });
    if (slot.error.isNotEmpty())
        return { nullptr, slot.error };
    return { slot.picture.get(), {} };
}
