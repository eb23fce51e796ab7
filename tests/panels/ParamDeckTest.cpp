/*
 * Drives the parameter deck with a real test effect or a fake plug-in in a slot, and compares what
 * the user does with what the plug-in's parameters receive. The slot manager owns the plug-ins and
 * the deck shows one of them, so the deck has to go before the slots. The deck's rows are a
 * filtered list: visibleParams leads from a row to the plug-in's own parameter index, and the ring
 * and the sweep work with that index. Edits in the list and RECALL first ask isBusy, and the tests
 * flip its answer between steps. Text changes and closing editors take effect through posted
 * messages, which have to be delivered before the result is checked.
 */
#include <gtest/gtest.h>

#include "panels/VhParamDeck.h"
#include "panels/VhValueBar.h"
#include "support/FakePluginInstance.h"
#include "support/MouseEvents.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "uikit/VhSlotLooks.h"
#include "uikit/ZuColours.h"
#include "uikit/ZuFonts.h"

#include "uikit/KitProbes.h"

using testsupport::Pointer;

namespace
{
// Counts the change gestures of one hosted parameter.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Registers on construction and leaves on destruction, so a counter must not outlive the
    // plug-in that owns the parameter.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // Begins and ends are counted apart, so a gesture left open shows up as two unequal numbers.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// A reference has to be returned even when the name is missing. The failure is recorded and the
// first parameter stands in, which lets the test run on without a null pointer. The plug-in must
// have at least one parameter.
juce::AudioProcessorParameter& parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (128) == name)
            return *p;
    ADD_FAILURE() << "no parameter " << name;
    return *plugin.getParameters()[0];
}

// Returns the row on screen, not the parameter's index in the plug-in, or -1 when the filter hides
// the name. The deck must be showing a plug-in.
int rowOf (VhParamDeck& deck, const juce::String& name)
{
    auto* plugin = deck.shownInstance();
    for (size_t row = 0; row < deck.visibleParams.size(); ++row)
        if (plugin->getParameters()[deck.visibleParams[row]]->getName (128) == name)
            return (int) row;
    return -1;
}

// A point 16 px below the row's top, in the list's coordinates. The bar starts at x = 22, so the
// default of 60 is on it, while the tests pass 8 or 9 to hit the ring.
juce::Point<float> barPoint (int row, float x = 60.0f)
{
    return { x, (float) (VhParamDeck::ListComp::rowHeight * row + 16) };
}

// Our test effect in slot A and a deck of the panel's usual size over it.
struct EffectDeck : ::testing::Test
{
    VhSlotManager slots;
    std::unique_ptr<VhParamDeck> deck;
    juce::AudioPluginInstance* effect = nullptr;

    void SetUp() override
    {
        juce::String error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // effect without checking it for null.
        ASSERT_TRUE (slots.getSlot (0)->loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1))
            << error;
        effect = slots.getSlot (0)->firstPlugin();
        // The deck is made after the effect is loaded, so it shows the effect from the start and
        // needs no tick.
        deck = std::make_unique<VhParamDeck> (slots);
        deck->setSize (272, 628);
    }
    // The deck works on the slots and has to go while they still exist.
    void TearDown() override { deck.reset(); }

    juce::AudioProcessorParameter& gain() { return parameterNamed (*effect, "Gain"); }
};
} // namespace

// A text that reads as a number as a whole is rounded to two decimals and loses trailing zeros and
// a plus sign. A rounded -0.001 becomes 0 and not -0. A unit or a second point leaves the text as
// the plug-in wrote it.
TEST (ParamRows, ValueTextsAreTidiedOnlyWhenTheyArePlainNumbers)
{
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "0.000001", "0" }, { "1e3", "1000" },  { "+3", "3" },          { "2.50", "2.5" },
        { "2.00", "2" },     { "-0.001", "0" },  { "-12 dB", "-12 dB" }, { "On", "On" },
        { "", "" },          { "-", "-" },       { "1.2.3", "1.2.3" },   { "-3.14159", "-3.14" },
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ (formatValueText (text), shown) << text;
}

// The distance is dx - dy over 140 px for the whole range, or 480 px with SHIFT, so 70 px upwards
// give 0.5. It is the distance that counts and not the place: the last case starts at x = 60 and
// ends at -420, far outside the list.
TEST_F (EffectDeck, DragsMoveTheValueByTheirDistanceInsideOneGesture)
{
    const int row = rowOf (*deck, "Gain");
    ASSERT_GE (row, 0);
    auto& list = deck->list();

    struct Case
    {
        float dx, dy;
        juce::ModifierKeys mods;
        float start, expected;
        int gestures;
    };
    const std::vector<Case> cases {
        { 2.0f, 0.0f, testsupport::leftButton, 0.0f, 0.0f, 0 },            // inside the dead zone
        { 140.0f, 0.0f, testsupport::leftButton, 0.0f, 1.0f, 1 },          // the full range to the right
        { 0.0f, -70.0f, testsupport::leftButton, 0.0f, 0.5f, 1 },          // up counts as right
        { 240.0f, 0.0f, testsupport::shiftLeft, 0.0f, 0.5f, 1 },           // SHIFT: 480 px for the range
        { -480.0f, 0.0f, testsupport::shiftLeft, 1.0f, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        // The start value is set before the counter is attached, so the counter sees the drag
        // alone.
        gain().setValueNotifyingHost (c.start);
        GestureCounter counter (gain());
        const auto from = barPoint (row);
        testsupport::dragBy (list, from, from + juce::Point<float> (c.dx, c.dy), c.mods);
        EXPECT_NEAR (gain().getValue(), c.expected, 1.0e-4f) << c.dx << " " << c.dy;
        EXPECT_EQ (counter.begun, c.gestures) << c.dx;
        EXPECT_EQ (counter.ended, c.gestures) << c.dx;
    }
}

TEST_F (EffectDeck, TypingAValueUsesThePluginsParserAndBusyRefusesEdits)
{
    const int row = rowOf (*deck, "Gain");
    auto& list = deck->list();
    GestureCounter counter (gain());

    list.startTypeIn (row);
    ASSERT_NE (list.typeInEditor(), nullptr);
    list.typeInEditor()->setText ("-6");
    // True applies the text and false drops it. The text goes through the plug-in's own
    // conversion, so the expected value is also asked of the plug-in, and the edit counts as one
    // complete gesture.
    list.finishTypeIn (true);
    EXPECT_EQ (gain().getText (gain().getValue(), 64).upToFirstOccurrenceOf (" ", false, false), "-6.00");
    EXPECT_FLOAT_EQ (gain().getValue(), gain().getValueForText ("-6"));
    EXPECT_EQ (counter.begun, 1);
    EXPECT_EQ (counter.ended, 1);
    // The editor still exists when finishTypeIn returns. Delivering the messages lets the deferred
    // removal run.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (list.typeInEditor(), nullptr) << "the editor goes once its own callback has returned";

    // An empty text changes nothing.
    const float before = gain().getValue();
    list.startTypeIn (row);
    list.typeInEditor()->setText ("  ");
    list.finishTypeIn (true);
    EXPECT_EQ (gain().getValue(), before);

    // A right-click on the ring opens no editor; on the bar it does.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    // x = 8 lies left of the bar, which starts at 22, and so on the ring.
    list.mouseDown (testsupport::mouseEvent (list, { barPoint (row, 8.0f), barPoint (row, 8.0f), testsupport::rightButton }));
    EXPECT_EQ (list.typeInEditor(), nullptr);
    list.mouseDown (testsupport::mouseEvent (list, { barPoint (row), barPoint (row), testsupport::rightButton }));
    EXPECT_NE (list.typeInEditor(), nullptr);
    list.finishTypeIn (false);
    ASSERT_TRUE (testsupport::deliverQueuedMessages());

    // While busy: drags, typing and double-click change nothing.
    bool busy = true;
    deck->isBusy = [&] { return busy; };
    // 0.25 is exact in binary, so the checks below can ask for equality and would catch the
    // smallest change.
    gain().setValueNotifyingHost (0.25f);
    testsupport::dragBy (list, barPoint (row), barPoint (row) + juce::Point<float> (100.0f, 0.0f));
    EXPECT_EQ (gain().getValue(), 0.25f);
    list.startTypeIn (row);
    EXPECT_EQ (list.typeInEditor(), nullptr);
    list.mouseDoubleClick (testsupport::mouseEvent (list, { barPoint (row), barPoint (row), testsupport::leftButton, 2 }));
    EXPECT_EQ (gain().getValue(), 0.25f);

    // Open the editor, then a measurement starts: the typed value is not applied.
    busy = false;
    list.startTypeIn (row);
    list.typeInEditor()->setText ("3");
    // The editor opened while editing was allowed. The flag has to be asked again when the text is
    // applied, not just when the editor opens.
    busy = true;
    list.finishTypeIn (true);
    EXPECT_EQ (gain().getValue(), 0.25f);

    busy = false;
    list.mouseDoubleClick (testsupport::mouseEvent (list, { barPoint (row), barPoint (row), testsupport::leftButton, 2 }));
    EXPECT_FLOAT_EQ (gain().getValue(), gain().getDefaultValue());
}

// A click on the ring toggles it, and SWEEP reports the slot with the ringed parameter. The test
// goes from no ring to a ring and back, then turns to STASH and RECALL on the same deck.
TEST_F (EffectDeck, TheRingPicksTheSweptParameterAndStashRecallRestoresValues)
{
    auto& list = deck->list();
    const int row = rowOf (*deck, "Gain");
    // The sweep reports the plug-in's parameter index. It can differ from the row because hidden
    // parameters take up an index but no row.
    const int gainIndex = deck->visibleParams[(size_t) row];

    int sweeps = 0;
    deck->onSweep = [&] (int slot, int parameter)
    {
        EXPECT_EQ (slot, 0);
        EXPECT_EQ (parameter, gainIndex);
        ++sweeps;
    };
    testsupport::clickAt (*deck, deck->sweepBounds().getCentre().toFloat());
    EXPECT_EQ (sweeps, 0) << "no ring, no sweep";

    testsupport::clickAt (list, barPoint (row, 9.0f));
    EXPECT_EQ (deck->ringedParam, gainIndex);
    testsupport::clickAt (*deck, deck->sweepBounds().getCentre().toFloat());
    EXPECT_EQ (sweeps, 1);
    deck->isBusy = [] { return true; };
    testsupport::clickAt (*deck, deck->sweepBounds().getCentre().toFloat());
    EXPECT_EQ (sweeps, 1) << "refused while busy";
    deck->isBusy = nullptr;

    // A press on the ring that became a drag changes neither ring nor value.
    const float value = gain().getValue();
    // The drag covers 51 px. Had it been taken as a drag of the bar, the value would have moved by
    // 51 / 140, about 0.36 of the range.
    testsupport::dragBy (list, barPoint (row, 9.0f), barPoint (row, 60.0f));
    EXPECT_EQ (deck->ringedParam, gainIndex);
    EXPECT_EQ (gain().getValue(), value);
    testsupport::clickAt (list, barPoint (row, 9.0f));
    EXPECT_EQ (deck->ringedParam, -1) << "a second click clears the ring";

    // STASH, move three knobs, RECALL.
    const juce::StringArray knobs { "Gain", "Right Gain", "Clip Level" };
    // The knobs get 0.2, 0.3 and 0.4. With different values, a recall that mixed up the parameters
    // would be noticed.
    for (int i = 0; i < knobs.size(); ++i)
        parameterNamed (*effect, knobs[i]).setValueNotifyingHost (0.2f + 0.1f * (float) i);
    testsupport::clickAt (*deck, deck->stashBounds().getCentre().toFloat());
    for (const auto& name : knobs)
        parameterNamed (*effect, name).setValueNotifyingHost (0.9f);

    deck->isBusy = [] { return true; };
    testsupport::clickAt (*deck, deck->recallBounds().getCentre().toFloat());
    EXPECT_EQ (parameterNamed (*effect, "Gain").getValue(), 0.9f) << "RECALL is refused while busy";
    deck->isBusy = nullptr;

    // The refused click must not have used up or changed the stash, since this second one still
    // brings back the stashed values.
    testsupport::clickAt (*deck, deck->recallBounds().getCentre().toFloat());
    for (int i = 0; i < knobs.size(); ++i)
        EXPECT_NEAR (parameterNamed (*effect, knobs[i]).getValue(), 0.2f + 0.1f * (float) i, 1.0e-6f) << knobs[i];
}

// Four of the eight names are held back before any search: those with ChannelBalance, SignalPath
// in either case, and MIDI CC. The last knob, signalpath gain, contains the searched word and must
// still stay hidden.
TEST (ParamDeck, TheFilterShowsMatchingNamesButNeverTheHostsOwn)
{
    VhSlotManager slots;
    auto fake = std::make_unique<testfakes::FakePluginInstance> (
        "Filtered", std::vector<testfakes::ParamSpec> { testfakes::knob ("ChannelBalance L"), testfakes::knob ("SignalPath"),
                                                        testfakes::knob ("MIDI CC 1|0"), testfakes::knob ("Input Gain"),
                                                        testfakes::knob ("Gain"), testfakes::knob ("Right Gain"),
                                                        testfakes::knob ("Mix"), testfakes::knob ("signalpath gain") });
    juce::PluginDescription description;
    // The description is filled in while the fake is still held here, because the next step moves
    // it into the slot.
    fake->fillInPluginDescription (description);
    ASSERT_TRUE (slots.getSlot (0)->addInstance (std::move (fake), description, {}, -1));

    VhParamDeck deck (slots);
    deck.setSize (272, 628);
    // Reads visibleParams afresh on each call, so it gives the names and their order at that
    // moment.
    const auto shownNames = [&]
    {
        juce::StringArray names;
        for (int i : deck.visibleParams)
            names.add (deck.shownInstance()->getParameters()[i]->getName (128));
        return names.joinIntoString (",");
    };
    EXPECT_EQ (shownNames(), "Input Gain,Gain,Right Gain,Mix");
    deck.searchBox().setText ("gain", true);
    ASSERT_TRUE (testsupport::deliverQueuedMessages()); // the editor reports a change by a posted message
    EXPECT_EQ (shownNames(), "Input Gain,Gain,Right Gain");
    // The list is as high as its rows, so its height has to shrink with the filter.
    EXPECT_EQ (deck.list().getHeight(), 3 * VhParamDeck::ListComp::rowHeight);

    // Escape clears the filter.
    deck.searchBox().onEscapeKey();
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (deck.searchBox().getText(), "");
    EXPECT_EQ (shownNames(), "Input Gain,Gain,Right Gain,Mix");
}

// The deck starts on slot A, which is empty, while B holds a plug-in. The change to B is the
// tick's work: before it, the shown instance is null.
TEST (ParamDeck, ShowsTheOtherSlotWithinOneTickWhenTheSelectedOneIsEmpty)
{
    VhSlotManager slots;
    testfakes::addFakeToSlot (*slots.getSlot (1), nullptr, "In B");
    VhParamDeck deck (slots);
    deck.setBounds (0, 0, 272, 628);
    // A component counts as showing only when it is visible inside a real window, so the deck is
    // put on the desktop for this test.
    deck.addToDesktop (0);
    deck.setVisible (true);
    ASSERT_TRUE (deck.isShowing());
    EXPECT_EQ (deck.shownInstance(), nullptr);

    deck.tick();
    EXPECT_EQ (deck.selectedSlot, 1);
    EXPECT_EQ (deck.shownInstance(), slots.getSlot (1)->firstPlugin());

    // The empty A selector does nothing; clicking the selected one keeps the ring.
    deck.ringedParam = 0;
    testsupport::clickAt (deck, deck.slotSelectorBounds (0).getCentre().toFloat());
    EXPECT_EQ (deck.selectedSlot, 1);
    testsupport::clickAt (deck, deck.slotSelectorBounds (1).getCentre().toFloat());
    EXPECT_EQ (deck.ringedParam, 0);

    // A plug-in arriving in A: clicking A selects it and clears the ring.
    testfakes::addFakeToSlot (*slots.getSlot (0), nullptr, "In A");
    // No tick runs between the plug-in's arrival and this click, so the click itself has to find
    // that A is no longer empty.
    testsupport::clickAt (deck, deck.slotSelectorBounds (0).getCentre().toFloat());
    EXPECT_EQ (deck.selectedSlot, 0);
    EXPECT_EQ (deck.ringedParam, -1);
    deck.removeFromDesktop();
}

// The value is read back from the picture. With a list 272 px wide and the value at 0.5, the fill
// would end at 22 + 250 * 0.5 = 147.
TEST_F (EffectDeck, RendersBarsFilledToTheParametersFraction)
{
    ZuFonts::load();
    gain().setValueNotifyingHost (0.5f);
    const int row = rowOf (*deck, "Gain");
    auto image = deck->createComponentSnapshot (deck->getLocalBounds(), true, 1.0f);
    kitprobes::savePng (image, "param-deck");

    auto listImage = deck->list().createComponentSnapshot (deck->list().getLocalBounds(), true, 1.0f);
    // The bar spans x 22 .. width; its fill ends at 22 + (width - 22) * fraction, where the end
    // marker (the slot colour mixed towards white) stands unless a text is in the way. Along the
    // bar's lowest line no text is drawn: there the fill's tint ends at the fraction.
    const int y = VhParamDeck::ListComp::rowHeight * row + 3 + 24;
    const float barWidth = (float) deck->list().getWidth() - 22.0f;
    const float fillEnd = 22.0f + barWidth * gain().getValue();
    // The samples are taken 4 px to each side of the end, which keeps them off the marker itself.
    const auto filled = listImage.getPixelAt ((int) fillEnd - 4, y);
    const auto unfilled = listImage.getPixelAt ((int) fillEnd + 4, y);
    EXPECT_GT (filled.getBrightness(), unfilled.getBrightness() + 0.02f);
    // Keeps the last column where red exceeds blue by more than 4, which is how the fill's tint
    // differs from the empty part of the bar. With no tinted column it stays at -1 and the check
    // below fails.
    int lastTinted = -1;
    for (int x = 24; x < deck->list().getWidth() - 6; ++x)
        if (listImage.getPixelAt (x, y).getRed() > listImage.getPixelAt (x, y).getBlue() + 4)
            lastTinted = x;
    EXPECT_NEAR ((float) lastTinted, fillEnd, 2.0f);
}
