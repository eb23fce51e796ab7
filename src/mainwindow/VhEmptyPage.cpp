/*
 * Paints one of five messages into the chart frame, chosen by the content's state. setContent and
 * place store what to say and where, and paint reads both, so either may be called first. Four
 * states are drawn in paint itself, and the tab question has its own method because it stacks an
 * icon and two texts.
 */
#include "mainwindow/VhEmptyPage.h"

#include "mainwindow/VhDropZone.h"
#include "mainwindow/VhHelpTexts.h"
#include "mainwindow/VhTrackedText.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"
#include "uikit/ZuIcons.h"

using juce::Justification;
using juce::Rectangle;

VhEmptyPage::VhEmptyPage()
{
    setComponentID ("emptyPage");
    setInterceptsMouseClicks (false, false);
}

void VhEmptyPage::setContent (VhEmptyPageContent contentToShow)
{
    content = std::move (contentToShow);
    repaint();
}

void VhEmptyPage::place (juce::Rectangle<int> parentArea, juce::Rectangle<float> frame)
{
    // A new frame can come with unchanged bounds, and setBounds alone would then not repaint, so
    // the frame change asks for it here.
    if (chartFrame != frame)
    {
        chartFrame = frame;
        repaint();
    }
    setBounds (parentArea);
}

void VhEmptyPage::paintQuestionCard (juce::Graphics& g) const
{
    const auto frame = chartFrame;
    // Leaves 40 pixels on each side until the card reaches 560: a frame 500 wide gives 420, one
    // 800 wide gives 560.
    const auto cardWidth = std::min (frame.getWidth() - 80.0f, 560.0f);
    const auto x = frame.getCentreX() - cardWidth / 2.0f;
    // 118 is the card's full height, the hint's offset of 82 plus its 36, so a frame from 0 to 400
    // starts the card at 141.
    const auto y0 = frame.getY() + (frame.getHeight() - 118.0f) / 2.0f;

    ZuIcons::draw (g, vhTabEntry (content.tab).icon, frame.getCentreX() - 14.0f, y0, 28, ZuColours::dim);

    g.setColour (ZuColours::textMuted);
    g.setFont (ZuFonts::font (13, 700));
    g.drawFittedText (tabQuestion (content.tab), Rectangle<float> (x, y0 + 40, cardWidth, 36).toNearestInt(),
                      Justification::centred, 2, 1.0f);

    g.setColour (ZuColours::dim);
    g.setFont (ZuFonts::font (13, 500));
    g.drawText (content.hint, Rectangle<float> (x, y0 + 82, cardWidth, 36), Justification::centredTop, true);
}

void VhEmptyPage::paint (juce::Graphics& g)
{
    const auto frame = chartFrame;
    // Centres a block of two 30 pixel lines: in a frame from 0 to 400 the first starts at 170 and
    // the second at 200.
    const auto top = frame.getY() + (frame.getHeight() - 60.0f) / 2.0f;
    const auto row = [&] (float y, float height) { return Rectangle<float> (frame.getX(), y, frame.getWidth(), height); };
    const auto secondLine = [&] (const juce::String& text)
    {
        g.setColour (ZuColours::dim);
        g.setFont (ZuFonts::font (13, 500));
        g.drawText (text, row (top + 30, 30), Justification::centred, true);
    };

    switch (content.shows)
    {
        case VhEmptyPageContent::Shows::dropAPlugin:
            drawTracked (g, "DROP A PLUGIN TO START", row (top, 30), 13, 700, 2.0f, ZuColours::textMuted);
            secondLine ("drag a .vst3 or .component onto a slot above - measurements land here");
            break;
        case VhEmptyPageContent::Shows::measuring:
            // A single line, so it gets the whole 60 pixel block instead of the upper half.
            drawTracked (g, "MEASURING...", row (top, 60), 13, 700, 1.6f, ZuColours::teal);
            break;
        case VhEmptyPageContent::Shows::liveStarting:
            drawTracked (g, "LIVE PREVIEW STARTING...", row (top, 30), 13, 700, 1.6f, ZuColours::teal);
            secondLine ("tweak the plugin and watch - hit MEASURE for a precision pass");
            break;
        case VhEmptyPageContent::Shows::dropAnAudioFile:
        {
            // Keeps the frame's centre; the width follows the frame less 80 and stops at 620.
            const auto box = frame.withSizeKeepingCentre (std::min (frame.getWidth() - 80.0f, 620.0f), 150.0f);
            drawDropZone (g, box, "DROP AN AUDIO FILE HERE", "a loop, a mix, a vocal - or pick a test signal under INPUT, bottom left");
            break;
        }
        case VhEmptyPageContent::Shows::tabQuestion:
            paintQuestionCard (g);
            break;
    }
}
