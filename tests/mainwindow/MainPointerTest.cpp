// The real main component clicked and hovered through its own mouse handlers: rail and tab strip
// navigation, the page elements' action codes, hover states as painted, and the first click that
// dismisses the welcome card. The pictures land in the build folder's ui-shots.
#include <gtest/gtest.h>

#include "core/VhPluginType.h"
#include "mainwindow/VhChipStrip.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhNavigation.h"
#include "mainwindow/VhOverviewPage.h"
#include "support/Appended.h"
#include "support/CardPictures.h"
#include "support/AutomaticCheckup.h"
#include "support/RepaintRecorder.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WindowPointer.h"
#include "support/WaitUntil.h"
#include "support/WindowOverlays.h"
#include "uikit/KitProbes.h"
#include "uikit/ZuFonts.h"

#include <atomic>
#include <thread>

namespace
{
using FRect = juce::Rectangle<float>;
using FPoint = juce::Point<float>;

const juce::Colour whiteColour { 0xffffffff }, goldColour { 0xffedcc8b };

double meanBrightness (const juce::Image& image, FRect area)
{
    double sum = 0.0;
    int count = 0;
    const auto r = area.toNearestInt().getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x, ++count)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    return count > 0 ? sum / count : 0.0;
}

/** How many pixels of the area differ between the two pictures. */
int differingPixels (const juce::Image& a, const juce::Image& b, FRect area)
{
    int count = 0;
    const auto r = area.toNearestInt().getIntersection (a.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (cardpictures::channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 8)
                ++count;
    return count;
}

struct MainPointer : ::testing::Test
{
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> component;
    std::unique_ptr<testsupport::WindowPointer> pointer;

    void SetUp() override
    {
        ZuFonts::load();
        component = std::make_unique<VhMainComponent>();
        testsupport::welcomeCard (*component).markSeen(); // the welcome card has a test of its own
        component->resized();
        pointer = std::make_unique<testsupport::WindowPointer> (*component);
    }

    void TearDown() override
    {
        pointer.reset();
        component.reset();
    }

    juce::MouseEvent eventAt (FPoint point) { return pointer->eventAt (point); }

    /** The middle of the window's button with that component ID. */
    FPoint buttonCentre (const juce::String& id)
    {
        EXPECT_NE (testsupport::barButton (*component, id), nullptr) << "no button " << id;
        return pointer->buttonCentre (id);
    }

    void hover (FPoint point) { pointer->hover (point); }
    void click (FPoint point) { pointer->click (point); }

    juce::Image render (const juce::String& name)
    {
        auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                         .convertedToFormat (juce::Image::ARGB);
        kitprobes::savePng (image, name);
        return image;
    }

    void loadOurEffect (int slot)
    {
        juce::String error;
        ASSERT_TRUE (component->loadPluginIntoSlot (slot, testplugins::ours ("KeldaraTestEffect").getFullPathName(), error))
            << error;
        component->onSlotsChanged();
        ASSERT_TRUE (testsupport::cancelAutomaticCheckup (*component));
    }

    VhNavigation& navigation() { return testsupport::childWithId<VhNavigation> (*component, "navigation"); }
    VhOverviewPage& overviewPage() { return testsupport::childWithId<VhOverviewPage> (*component, VhOverviewPage::componentId); }
    VhChipStrip& chipStrip() { return testsupport::childWithId<VhChipStrip> (*component, "chips"); }

    /** The strip row with that title, as the tab strip lays it out now. */
    FRect stripRow (const juce::String& title)
    {
        const auto rows = navigation().stripRows();
        const auto bounds = navigation().stripRowBounds (rows);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].title == title)
                return bounds[i];
        ADD_FAILURE() << "no strip row " << title;
        return {};
    }
};
} // namespace

TEST_F (MainPointer, RailRowsSelectTheTabLastUsedInTheirGroup)
{
    ASSERT_TRUE (component->viewState().isOverviewShown());
    // From the overview, a tab's way in is its rail row.
    EXPECT_EQ (navigation().placeOf (VhTab::honesty), FRect (12, 228, 148, 56));

    struct Step
    {
        const char* what;
        int railGroup;          // clicked when 0 or more
        const char* stripTitle; // clicked otherwise
        VhTab tabAfter;
    };
    const Step steps[] = {
        { "TRUST first", 1, nullptr, VhTab::honesty },
        { "STRESS in the strip", -1, "STRESS", VhTab::stress },
        { "SOUND first", 0, nullptr, VhTab::frequency },
        { "DISTORTION in the strip", -1, "DISTORTION", VhTab::distortion },
        { "SOUND again keeps DISTORTION", 0, nullptr, VhTab::distortion },
        { "TRUST after STRESS", 1, nullptr, VhTab::stress },
        { "COMPARE", 2, nullptr, VhTab::ab },
        { "YOUR AUDIO", 3, nullptr, VhTab::yourAudio },
        { "SOUND returns to DISTORTION", 0, nullptr, VhTab::distortion },
    };
    for (const auto& step : steps)
    {
        const auto area = step.railGroup >= 0 ? VhNavigation::railRowBounds (step.railGroup) : stripRow (step.stripTitle);
        click (area.getCentre());
        EXPECT_EQ (component->viewState().currentTab(), step.tabAfter) << step.what;
        EXPECT_FALSE (component->viewState().isOverviewShown()) << step.what;
        // On a tab, the place a script clicks to reach a measuring tab is its strip row.
        if (step.tabAfter != VhTab::yourAudio)
        {
            EXPECT_EQ (navigation().placeOf (step.tabAfter), stripRow (tabTitle (step.tabAfter))) << step.what;
        }
    }

    // The OVERVIEW entry returns to the overview page.
    click (VhNavigation::overviewRowBounds().getCentre());
    EXPECT_TRUE (component->viewState().isOverviewShown());
    EXPECT_EQ (component->viewState().currentTab(), VhTab::distortion);
}

namespace
{
/** YOUR AUDIO shown with that input and view, as a restored state would have it. */
void showYourAudio (VhMainComponent& window, VhYourAudioTab::Signal source, VhYourAudioTab::View view)
{
    window.selectTab (VhTab::yourAudio);
    auto& yourAudio = window.tab<VhYourAudioTab>();
    yourAudio.setMaterialSignal (source);
    auto materialParams = yourAudio.materialParams();
    materialParams.source = (int) source;
    yourAudio.setMaterialParams (materialParams);
    yourAudio.setMaterialView (view);
    window.rebuildChart();
}
} // namespace

TEST_F (MainPointer, YourAudioStripRowsChooseTheViewAndTestSignalsAllowOnlyTheSpectrum)
{
    showYourAudio (*component, VhYourAudioTab::Signal::yourFile, VhYourAudioTab::View::beforeAfter);
    ASSERT_EQ (component->viewState().currentTab(), VhTab::yourAudio);
    ASSERT_EQ (component->tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::beforeAfter);

    using View = VhYourAudioTab::View;
    const std::pair<const char*, View> rows[] = { { "OVERLAID", View::overlaid }, { "WHAT IT ADDED", View::whatItAdded },
                                                  { "TONE CHANGE", View::toneChange }, { "SPECTRUM", View::spectrum },
                                                  { "PITCH", View::pitch }, { "BEFORE / AFTER", View::beforeAfter } };
    for (const auto& [title, view] : rows)
    {
        click (stripRow (title).getCentre());
        EXPECT_EQ (component->tab<VhYourAudioTab>().materialView(), view) << title;
        EXPECT_EQ (component->viewState().currentTab(), VhTab::yourAudio);
    }
    render ("pointer-your-audio-strip");

    // Pink noise as input: the file views refuse the click; the spectrum takes it.
    showYourAudio (*component, VhYourAudioTab::Signal::pinkNoise, VhYourAudioTab::View::beforeAfter);
    ASSERT_EQ (component->tab<VhYourAudioTab>().materialSignal(), VhYourAudioTab::Signal::pinkNoise);
    click (stripRow ("OVERLAID").getCentre());
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::beforeAfter);
    click (stripRow ("SPECTRUM").getCentre());
    EXPECT_EQ (component->tab<VhYourAudioTab>().materialView(), VhYourAudioTab::View::spectrum);

    // Hovering a refused row puts its reason where the chosen row's line stood.
    pointer->leave();
    const auto chosen = render ("pointer-your-audio-pink-noise");
    hover (stripRow ("PITCH").getCentre());
    EXPECT_FALSE (navigation().getHovered().tab.has_value());
    EXPECT_GE (navigation().getHovered().row, 0);
    const auto refused = render ("pointer-your-audio-pink-noise-hover");
    const auto rowsEnd = stripRow ("PITCH").getRight();
    const FRect hintSpace { rowsEnd + 14.0f, navigation().getTabStrip().getY(), navigation().getTabStrip().getRight() - rowsEnd - 18.0f,
                            navigation().getTabStrip().getHeight() };
    EXPECT_GT (differingPixels (chosen, refused, hintSpace), 50);
    EXPECT_EQ (differingPixels (chosen, refused, stripRow ("PITCH")), 0); // a refused row does not light up
}

TEST_F (MainPointer, HoverStatesChangeWhatIsPainted)
{
    click (VhNavigation::railRowBounds (0).getCentre()); // FREQUENCY
    hover ({ 700, 20 });                              // nothing of the window's own
    EXPECT_EQ (pointer->cursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    const auto plain = render ("pointer-hover-none");

    // The chosen group carries its white bar; TRUST, not chosen, has none until hovered.
    const auto trust = VhNavigation::railRowBounds (1);
    const FRect soundBar { 13, VhNavigation::railRowBounds (0).getY() + 14, 3, 28 };
    EXPECT_GT (cardpictures::pixelsNear (plain, soundBar, whiteColour), 60);
    const FRect trustTitle { trust.getX() + 36, trust.getCentreY() - 15, 100, 16 };
    EXPECT_EQ (cardpictures::pixelsNear (plain, trustTitle, whiteColour, 40), 0);

    hover (trust.getCentre());
    EXPECT_EQ (navigation().getHovered().railGroup, 1);
    EXPECT_EQ (pointer->cursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    const auto railHovered = render ("pointer-hover-rail");
    EXPECT_GT (cardpictures::pixelsNear (railHovered, trustTitle, whiteColour, 40), 10);
    EXPECT_GT (meanBrightness (railHovered, trust), meanBrightness (plain, trust) + 0.005);

    // A strip row lights up under the pointer and its line replaces the chosen row's.
    const auto distortion = stripRow ("DISTORTION");
    hover (distortion.getCentre());
    EXPECT_EQ (navigation().getHovered().tab, VhTab::distortion);
    const auto rowHovered = render ("pointer-hover-strip");
    EXPECT_GT (cardpictures::pixelsNear (rowHovered, distortion, whiteColour, 40), cardpictures::pixelsNear (plain, distortion, whiteColour, 40) + 20);
    const auto rowsEnd = stripRow ("WAVEFORM").getRight();
    const FRect hintSpace { rowsEnd + 14.0f, navigation().getTabStrip().getY(), 300, navigation().getTabStrip().getHeight() };
    EXPECT_GT (differingPixels (plain, rowHovered, hintSpace), 50);

    // Leaving the window puts every hover back.
    pointer->leave();
    EXPECT_EQ (navigation().getHovered().row, -1);
    const auto left = render ("pointer-hover-left");
    EXPECT_EQ (differingPixels (plain, left, left.getBounds().toFloat()), 0);
}

TEST_F (MainPointer, AHoverChangeRepaintsEveryPixelItChangesAndLittleElse)
{
    // On screen, a pixel that a hover changes but no repaint covers stays stale; a whole window
    // repainted for every hover change keeps a busy machine painting while the pointer moves on.
    loadOurEffect (0);
    component->setVisible (true); // an invisible component asks for no repaints
    auto* recorder = new testsupport::RepaintRecorder();
    component->setCachedComponentImage (recorder); // the component owns it from here
    const auto snapshot = [this] {
        return component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    };
    const auto windowArea = component->getWidth() * component->getHeight();

    // Moves the pointer (or takes it out of the window) and holds the repaints it asked for
    // against the pixels it changed and against a budget of pixels.
    const auto check = [&] (const juce::String& what, std::function<void()> pointerAction, bool changesLook, int budget) {
        const auto before = snapshot();
        recorder->clear();
        pointerAction();
        const auto changes = testsupport::pixelChanges (before, snapshot(), *recorder);
        EXPECT_EQ (changes.stale, 0) << what << ": changed pixels that no repaint covers";
        EXPECT_EQ (changes.changed > 0, changesLook) << what;
        EXPECT_EQ (recorder->wholeRepaints, 0) << what;
        EXPECT_LE (recorder->repaintedPixels(), budget) << what;
    };
    const auto moveTo = [this] (FPoint point) { return [this, point] { hover (point); }; };

    click (VhNavigation::railRowBounds (0).getCentre()); // FREQUENCY
    const auto chips = chipStrip().layOut (chipStrip().shownChips()).rects;
    ASSERT_GE (chips.size(), 2u);
    struct Stop
    {
        const char* what;
        FRect control;
        bool changesLook; // from the control before: one of the two has a hover look
    };
    // FREQUENCY is chosen, so its rail row looks the same hovered or not; without a result EXPORT
    // is off, and LIVE has no hover look.
    const Stop stops[] = {
        { "empty header", FRect (690, 10, 20, 20), false },
        { "rail group TRUST", VhNavigation::railRowBounds (1), true },
        { "rail group COMPARE", VhNavigation::railRowBounds (2), true },
        { "strip row DISTORTION", stripRow ("DISTORTION"), true },
        { "strip row WAVEFORM", stripRow ("WAVEFORM"), true },
        { "first chip", chips[0], true },
        { "second chip", chips[1], true },
        { "MEASURE", FRect().withCentre (buttonCentre ("measure")), true },
        { "STORE", FRect().withCentre (buttonCentre ("store")), true },
        { "PARAMS", FRect().withCentre (buttonCentre ("params")), true },
        { "LIVE", FRect().withCentre (buttonCentre ("live")), true },
        { "EXPORT", FRect().withCentre (buttonCentre ("export")), false },
        { "help", FRect().withCentre (buttonCentre ("help")), true },
        { "OVERVIEW entry", VhNavigation::overviewRowBounds(), true },
        { "empty header again", FRect (690, 10, 20, 20), true },
    };
    // The window's own controls and strips are a small part of it.
    for (const auto& stop : stops)
        check (stop.what, moveTo (stop.control.getCentre()), stop.changesLook, windowArea / 4);

    // The overview page's elements, as the page laid them out.
    click (VhNavigation::overviewRowBounds().getCentre());
    ASSERT_TRUE (component->viewState().isOverviewShown());
    snapshot();
    const auto elements = overviewPage().hotspots();
    ASSERT_FALSE (elements.empty());
    // Each hover change repaints the element left and the one entered, with a few pixels around.
    const auto pixelsAround = [] (FRect area) {
        const auto whole = area.getSmallestIntegerContainer().expanded (4);
        return whole.getWidth() * whole.getHeight();
    };
    auto left = VhNavigation::overviewRowBounds();
    for (size_t i = 0; i < elements.size(); ++i)
    {
        const auto centre = elements[i].area.getCentre();
        // An element under a later one (a row under its cards) is hovered only where none lies over it.
        if (hoveredHotspotAt (elements, centre) != (int) i)
            continue;
        check ("page element " + juce::String ((int) i), moveTo (centre), true,
               pixelsAround (left) + pixelsAround (elements[i].area));
        left = elements[i].area;
    }

    // Leaving the window unlights the last control without repainting the rest.
    hover (VhNavigation::railRowBounds (3).getCentre());
    check ("leaving the window", [this] { pointer->leave(); }, true,
           pixelsAround (VhNavigation::railRowBounds (3)));
}

TEST (MainPointerFirstRun, TheFirstClickDismissesTheWelcomeStoresItAndStillActs)
{
    testsupport::TemporaryHome home;
    ZuFonts::load();
    auto component = std::make_unique<VhMainComponent>();
    component->resized();
    ASSERT_FALSE (testsupport::welcomeCard (*component).isSeen());

    const auto snapshot = [&] (const juce::String& name)
    {
        auto image = component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f)
                         .convertedToFormat (juce::Image::ARGB);
        kitprobes::savePng (image, name);
        return image;
    };
    const auto welcome = snapshot ("pointer-welcome");
    EXPECT_GT (cardpictures::pixelsNear (welcome, component->getLayout().chartFrame.toFloat(), goldColour, 20), 5);

    // The release on the rail's TRUST row, which takes it as JUCE routes it.
    auto& rail = testsupport::childWithId<VhNavigation> (*component, "navigation");
    const auto trust = VhNavigation::railRowBounds (1).getCentre();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), trust, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &rail, &rail, now, trust, now, 1, false);
    rail.mouseUp (event);

    EXPECT_TRUE (testsupport::welcomeCard (*component).isSeen());
    EXPECT_EQ (component->viewState().currentTab(), VhTab::honesty); // the click acted too
    const auto after = snapshot ("pointer-welcome-dismissed");
    EXPECT_EQ (cardpictures::pixelsNear (after, component->getLayout().chartFrame.toFloat(), goldColour, 20), 0);

    // Stored on disk, not only in memory.
    component.reset();
    VhSettings reopened;
    EXPECT_TRUE (reopened.file->getBoolValue ("onboard.seen", false));
}

// JUCE's own routing, not the test pointer's: the action bar spans the window, yet only the boxes
// of its buttons take the pointer; a button's glow margin, the gaps between the buttons, the chips
// and the empty header belong to what lies beneath.
TEST_F (MainPointer, OnlyTheButtonsBoxesOfTheActionBarTakeThePointer)
{
    component->setVisible (true);
    const auto at = [this] (FPoint point) { return component->getComponentAt (point.toInt()); };
    const auto button = [this] (const char* id) -> juce::Component* { return testsupport::barButton (*component, id); };

    // The overview offers no CHECKUP button in the header: its place is the window's.
    ASSERT_TRUE (component->viewState().isOverviewShown());
    EXPECT_EQ (at (testsupport::buttonBox (*component, "checkup").getCentre()), component.get());

    component->selectTab (VhTab::frequency);
    for (const auto* id : { "export", "checkup", "help", "params", "store", "live", "measure" })
    {
        const auto box = testsupport::buttonBox (*component, id);
        ASSERT_FALSE (box.isEmpty()) << id;
        EXPECT_EQ (at (box.getCentre()), button (id)) << id;
        EXPECT_EQ (at (box.getTopLeft()), button (id)) << id;
        // Two pixels outside the box, inside the button's bounds.
        EXPECT_NE (at (box.getCentre().withX (box.getX() - 2.0f)), button (id)) << id;
        EXPECT_NE (at (box.getCentre().withY (box.getBottom() + 2.0f)), button (id)) << id;
    }

    const auto live = testsupport::buttonBox (*component, "live"), measure = testsupport::buttonBox (*component, "measure");
    EXPECT_EQ (at ({ (live.getRight() + measure.getX()) / 2.0f, measure.getCentreY() }), component.get());
    EXPECT_EQ (at ({ 700.0f, 20.0f }), component.get());
    const auto chips = chipStrip().layOut (chipStrip().shownChips()).rects;
    ASSERT_FALSE (chips.empty());
    EXPECT_EQ (at (chips[0].getCentre()), &chipStrip());
}

TEST_F (MainPointer, ClicksAreTakenInOrderShortcutsFirstThenReadoutsThenTheWindow)
{
    // While the shortcut card is up, a click on MEASURE only closes it.
    component->viewState().setOverviewShown (false);
    component->resized();
    component->toggleShortcuts();
    ASSERT_TRUE (testsupport::shortcutCard (*component).isShown());
    click (buttonCentre ("measure"));
    EXPECT_FALSE (testsupport::shortcutCard (*component).isShown());
    EXPECT_FALSE (component->measurementRunning());

    // The help button brings it back.
    click (buttonCentre ("help"));
    EXPECT_TRUE (testsupport::shortcutCard (*component).isShown());
    click ({ 700, 20 });
    EXPECT_FALSE (testsupport::shortcutCard (*component).isShown());

    // The deck button shows and hides the parameter deck.
    const auto deckBefore = component->viewState().isDeckShown();
    click (buttonCentre ("params"));
    EXPECT_NE (component->viewState().isDeckShown(), deckBefore);
    click (buttonCentre ("params"));
    EXPECT_EQ (component->viewState().isDeckShown(), deckBefore);
}

TEST_F (MainPointer, PageElementsFirstRegisteredTakesTheClickLastTheHover)
{
    // A compressor's lane: its cards lie over its ITS JOB row and are registered before it.
    loadOurEffect (0);
    VhCurveResult curve;
    curve.slot = 0;
    component->tab<VhFrequencyTab>().takeMeasured (testsupport::appended (component->tab<VhFrequencyTab>().curveResults(), curve));
    component->slotRecordStore().setTypeChosen (0, true);
    auto plans = component->slotRecordStore().typePlans();
    plans[0].type = VhPluginType::Compressor;
    component->slotRecordStore().promoteTypePlans (plans);
    component->contentChanged();
    ASSERT_TRUE (component->viewState().isOverviewShown());
    const auto plain = render ("pointer-compressor-lane");
    const auto elements = overviewPage().hotspots();
    const auto yourAudio = VhPageAction::of (VhOverviewLink::yourAudio).toCode();
    const auto card = std::find_if (elements.begin(), elements.end(), [&] (const VhHotspot& e) { return e.action == yourAudio && e.area.getHeight() == 22.0f; });
    ASSERT_NE (card, elements.end());
    const auto row = std::find_if (card + 1, elements.end(), [&] (const VhHotspot& e) { return e.area.contains (card->area); });
    ASSERT_NE (row, elements.end());
    ASSERT_NE (row->action, yourAudio);
    EXPECT_EQ (hoveredHotspotAt (elements, card->area.getCentre()), (int) (row - elements.begin()));
    EXPECT_EQ (clickedHotspot (elements, card->area.getCentre()), (int) (card - elements.begin()));

    // Over the card the card lights, not the row under it.
    hover (card->area.getCentre());
    EXPECT_EQ (pointer->cursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    const auto overCard = render ("pointer-compressor-card");
    EXPECT_GT (differingPixels (plain, overCard, card->area), 20);
    EXPECT_EQ (differingPixels (plain, overCard, row->area.withTrimmedBottom (32.0f)), 0);

    // The right and bottom edges lie outside, the left and top ones inside.
    click ({ row->area.getRight(), row->area.getCentreY() });
    EXPECT_TRUE (component->viewState().isOverviewShown());
    click ({ row->area.getCentreX(), row->area.getBottom() });
    EXPECT_TRUE (component->viewState().isOverviewShown());

    click (card->area.getTopLeft()); // the card's top-left corner, inside the row as well
    EXPECT_FALSE (component->viewState().isOverviewShown());
    EXPECT_EQ (component->viewState().currentTab(), VhTab::yourAudio);

    component->viewState().setOverviewShown (true);
    component->contentChanged();
    render ("pointer-compressor-lane-again");
    click (row->area.getTopLeft());
    EXPECT_FALSE (component->viewState().isOverviewShown());
    EXPECT_EQ (component->viewState().currentTab(), VhTab::compression);
}

TEST_F (MainPointer, APressDraggedOffItsControlAndLetGoElsewhereIsNoClick)
{
    loadOurEffect (0);
    ASSERT_TRUE (component->viewState().isOverviewShown());
    render ("pointer-lane-not-measured");
    ASSERT_EQ (overviewPage().hotspots().size(), 1u);
    const auto checkupLane = overviewPage().hotspots()[0]; // the overview's full checkup
    ASSERT_EQ (checkupLane.action, -1);

    // Pressed on MEASURE, let go on the checkup's element: neither acts. The press and the release
    // go to the button the press began on, as JUCE routes them.
    juce::Component* measure = testsupport::barButton (*component, "measure");
    ASSERT_NE (measure, nullptr);
    const auto overMeasure = [&] (FPoint point) { return eventAt (point).getEventRelativeTo (measure); };
    measure->mouseDown (overMeasure (buttonCentre ("measure")));
    measure->mouseDrag (overMeasure (checkupLane.area.getCentre()));
    measure->mouseUp (overMeasure (checkupLane.area.getCentre()));
    EXPECT_FALSE (component->measurementRunning());
    EXPECT_TRUE (component->viewState().isOverviewShown());

    // Pressed and let go on the rail's TRUST row, wherever inside it: a click.
    const auto trust = VhNavigation::railRowBounds (1);
    auto& rail = navigation();
    rail.mouseDown (eventAt (trust.getTopLeft().translated (2, 2)).getEventRelativeTo (&rail));
    rail.mouseUp (eventAt (trust.getCentre()).getEventRelativeTo (&rail));
    EXPECT_FALSE (component->viewState().isOverviewShown());
}

TEST_F (MainPointer, ShootoutPageCodesAndSlotActions)
{
    component->runPageAction (-11);
    EXPECT_TRUE (component->viewState().isShootoutShown());
    EXPECT_FALSE (component->viewState().isOverviewShown());
    click (VhNavigation::overviewRowBounds().getCentre()); // the home entry does nothing on a page
    EXPECT_TRUE (component->viewState().isShootoutShown());
    component->runPageAction (-22);
    EXPECT_FALSE (component->viewState().isShootoutShown());
    EXPECT_TRUE (component->viewState().isOverviewShown());

    // Codes that name nothing are swallowed.
    for (const auto code : { -2, -9, -12, -19, -23, -29, -50, -999 })
        component->runPageAction (code);
    EXPECT_TRUE (component->viewState().isOverviewShown());

    const auto typeChip = [] (int slot, int type) { return -(1000 + 100 * slot + type); };
    const auto typesBefore = component->slotRecordStore().testTypes();
    component->runPageAction (typeChip (0, 3)); // slot A is empty
    component->runPageAction (typeChip (2, 3)); // there is no slot C
    EXPECT_EQ (component->slotRecordStore().testTypes(), typesBefore);

    loadOurEffect (0);
    component->slotRecordStore().setTypeChosen (0, false);
    component->runPageAction (typeChip (0, 3));
    EXPECT_EQ (component->slotRecordStore().testTypes()[0], 3);
    EXPECT_TRUE (component->slotRecordStore().typesChosen()[0]);
    component->runPageAction (typeChip (1, 3)); // slot B is still empty
    EXPECT_EQ (component->slotRecordStore().testTypes()[1], typesBefore[1]);
}

TEST_F (MainPointer, OpeningThePluginWhileARenderHoldsItsSlotReturnsAtOnce)
{
    loadOurEffect (0);
    auto* slot = component->tabContext().pluginSlots().getSlot (0);
    std::atomic<bool> holding { false }, returned { false }, heldToTheLimit { false };
    std::thread render ([&]
                        {
                            const VhPluginSlot::Access access (*slot);
                            holding = true;
                            heldToTheLimit = ! testsupport::waitUntil ("the click to return", [&] { return returned.load(); },
                                                                       testsupport::eventLimitMs,
                                                                       testsupport::WhileWaiting::holdMessages);
                        });
    ASSERT_TRUE (testsupport::waitUntil ("the render to take the slot", [&] { return holding.load(); }));

    component->runPageAction (-1020); // OPEN THE PLUGIN of slot A
    returned = true;
    render.join();
    EXPECT_FALSE (heldToTheLimit) << "the click waited for the render to end";
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
}

TEST_F (MainPointer, LiveResultsRepaintEveryPixelOfThePageTheyChange)
{
    // The first live frame turns the empty page into the chart with its numbers and verdict; the
    // frames after it change the chart and the numbers beside it. Every pixel that changes lies in
    // an area the window asked to have repainted, or the screen keeps it from the older page.
    loadOurEffect (0);
    component->viewState().setOverviewShown (false);
    component->setVisible (true); // an invisible component asks for no repaints
    auto* recorder = new testsupport::RepaintRecorder();
    component->setCachedComponentImage (recorder); // the component owns it from here
    const auto snapshot = [this] {
        return component->createComponentSnapshot (component->getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    };

    for (const auto tab : { VhTab::waveform, VhTab::frequency })
    {
        component->selectTab (tab);
        ASSERT_TRUE (component->liveControl().isOn());
        ASSERT_FALSE (component->hasCurrentResult());
        const auto before = snapshot();
        recorder->clear();
        ASSERT_TRUE (testsupport::waitUntil ("the first live frame", [this] { return component->hasCurrentResult() || component->tab<VhYourAudioTab>().streamsLive(); }));
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        const auto changes = testsupport::pixelChanges (before, snapshot(), *recorder);
        EXPECT_GT (changes.changed, 0) << vhTabEntry (tab).title;
        EXPECT_TRUE (changes.stale == 0 || recorder->wholeRepaints > 0)
            << vhTabEntry (tab).title << ": " << changes.stale << " changed pixels that no repaint covers";

        // A later frame: the chart and the numbers beside it.
        const auto shown = snapshot();
        recorder->clear();
        ASSERT_TRUE (testsupport::waitUntil ("a later live frame", [&] { return ! recorder->areas.isEmpty(); }));
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        const auto later = testsupport::pixelChanges (shown, snapshot(), *recorder);
        EXPECT_TRUE (later.stale == 0 || recorder->wholeRepaints > 0)
            << vhTabEntry (tab).title << ": " << later.stale << " changed pixels that no repaint covers";
        component->liveControl().restart (false);
    }
}
