/*
 * Keeps copies of the shown tab's chart traces as stored sets and draws them back over later
 * charts whose axis titles match. During a chart build addTo notes the chart's own labelled traces
 * and titles in members, and addSet copies from those, so nothing can be stored before a first
 * build. A change edits a copy of the tab's sets and hands the whole list back through
 * setStoredCurves; outside a build, a redraw of the window follows. The menu packs action, set
 * index and colour index into one item id, which applyMenuChoice unpacks.
 */
#include "tabs/VhCurveStore.h"

#include "charts/exports/VhMethodologyLine.h"
#include "tabs/VhStoredCurveMenuId.h"
#include "tabs/VhTabView.h"
#include "uikit/ZuPopupSkin.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
struct StoredColour
{
    const char* name;
    std::uint32_t argb;
};

// An entry's index is the colour part of a menu id, and its argb value is what a set keeps. Every
// entry is opaque, because an alpha of zero in a set's colour means that the traces keep their own
// colours.
constexpr std::array<StoredColour, 8> storedColours { {
    { "Grey", 0xff9aa0a6 },
    { "White", 0xffe8eaed },
    { "Red", 0xffff5f5f },
    { "Orange", 0xffffa040 },
    { "Yellow", 0xfff2d34f },
    { "Green", 0xff5fd38a },
    { "Cyan", 0xff4fd2e8 },
    { "Violet", 0xffb08cff },
} };
// The colour index travels inside the menu id, so the table may not outgrow the room the id
// reserves for it.
static_assert ((int) storedColours.size() <= VhStoredCurveMenuId::colourRoom);

// A part the action has no use for stays at -1: deleting all sets passes neither a set nor a
// colour.
int storedMenuId (VhStoredCurveMenuId::Action action, int set = -1, int colour = -1)
{
    return VhStoredCurveMenuId { action, set, colour }.toCode();
}
} // namespace

// The context is kept by reference, so it has to outlive the store.
VhCurveStore::VhCurveStore (Window windowToServe, const VhTabContext& tabContext)
    : window (std::move (windowToServe)), context (tabContext)
{
}

void VhCurveStore::addTo (VhChartModel& model)
{
    // The own traces are taken before any stored set is appended; the other way round, a store
    // would copy the copies too.
    ownTraces.clear();
    for (const auto& trace : model.traces)
        if (trace.label.isNotEmpty())
            ownTraces.push_back (trace);
    ownXTitle = model.xAxis.title;
    ownYTitle = model.yAxis.title;
    // The exchange clears the request even when storing is refused, so it holds for one build
    // only. addSet is called directly, because storeTraces would ask for a redraw from inside the
    // build. The loop below then already draws the new set.
    if (std::exchange (measuredPending, false) && mayStoreMeasured())
        addSet (true);

    for (const auto& set : window.shownTab().storedCurves())
    {
        // Titles are compared as text, so a set stored on one kind of axis stays on the tab but is
        // skipped while the chart shows another.
        if (! set.visible || set.xTitle != model.xAxis.title || set.yTitle != model.yAxis.title)
            continue;
        for (auto trace : set.traces)
        {
            // The trace is a copy, so the stored label stays bare and a renamed set shows its new
            // name at the next build. A set "STORED 2" with a trace "A" draws as "STORED 2 A".
            trace.label = set.label + " " + trace.label;
            // A chosen colour replaces that of every trace in the set, at 70 % opacity; with alpha
            // zero the dimmed colours from makeStoredTrace remain.
            if (juce::Colour (set.colour).getAlpha() > 0)
                trace.colour = juce::Colour (set.colour).withAlpha (0.7f).getARGB();
            model.traces.push_back (std::move (trace));
        }
    }
}

VhChartTrace VhCurveStore::makeStoredTrace (const VhChartTrace& source, const juce::String& prefix,
                                            const juce::String& xTitle) const
{
    auto copy = source;
    const juce::Colour colour (source.colour);
    // Hue and brightness stay, so the copy can still be matched to its source, while saturation
    // drops to 30 % (0.8 becomes 0.24) and alpha to 128 of 255, about half.
    copy.colour = juce::Colour (colour.getHue(), colour.getSaturation() * 0.3f, colour.getBrightness(), (juce::uint8) 0x80)
                      .getARGB();
    copy.lineWidth = 1.2f;
    copy.glow = false;
    copy.fillUnder = false;
    copy.label = prefix + source.label;
    // The rate is written into the label at the time of storing, since the context may report
    // another one later.
    if (xTitle == "Hz")
        copy.label << " @ " << formatRateKHz (context.getSampleRate());
    return copy;
}

bool VhCurveStore::storeTraces (bool measured)
{
    // With nothing added the chart is unchanged, so no redraw is asked for.
    if (! addSet (measured))
        return false;
    window.redraw();
    return true;
}

bool VhCurveStore::addSet (bool measured)
{
    auto& tab = window.shownTab();
    auto sets = tab.storedCurves();

    VhStoredCurveSet set;
    set.label = measured ? juce::String ("MEASURED") : "STORED " + juce::String (tab.nextStoredCurveNumber());
    set.measured = measured;
    set.xTitle = ownXTitle;
    set.yTitle = ownYTitle;
    // The prefix is empty because addTo puts the set's label in front when it draws.
    for (const auto& trace : ownTraces)
        set.traces.push_back (makeStoredTrace (trace, {}, ownXTitle));
    if (set.traces.empty())
        return false;

    // The flag finds the old measured set, not its label, so one the user has renamed is replaced
    // as well.
    if (measured)
        sets.erase (std::remove_if (sets.begin(), sets.end(), [] (const VhStoredCurveSet& s) { return s.measured; }),
                    sets.end());
    sets.push_back (std::move (set));
    tab.setStoredCurves (std::move (sets));
    return true;
}

void VhCurveStore::holdReference()
{
    // A page shows no chart to hold.
    const auto& tab = window.shownTab();
    if (window.chartShown() && tab.hasCurrentResult() && ! tab.drawsOwnPage())
        storeTraces (false);
}

bool VhCurveStore::mayStoreMeasured() const
{
    // These conditions are read at the moment of storing. For a pending request that is the next
    // build, so they apply to whichever tab is shown by then.
    const auto& tab = window.shownTab();
    return window.chartShown() && tab.keepsMeasuredTraces() && tab.viewRunsLive() && tab.hasCurrentResult();
}

void VhCurveStore::storeMeasuredTraces()
{
    if (mayStoreMeasured())
        storeTraces (true);
}

void VhCurveStore::showMenu (juce::Rectangle<int> storeButton)
{
    auto& tab = window.shownTab();
    const auto sets = tab.storedCurves();

    juce::PopupMenu menu;
    menu.addSectionHeader ("STORED CURVES - this tab");
    using Action = VhStoredCurveMenuId::Action;
    menu.addItem (storedMenuId (Action::store), "Store the current traces", tab.hasCurrentResult());
    // Each item carries the set's index as the list stands when the menu opens, which is why
    // applyMenuChoice checks the index against the list again.
    for (int i = 0; i < (int) sets.size(); ++i)
    {
        const auto& set = sets[(size_t) i];
        juce::PopupMenu colours;
        for (int c = 0; c < (int) storedColours.size(); ++c)
        {
            juce::PopupMenu::Item item (storedColours[(size_t) c].name);
            item.itemID = storedMenuId (Action::colour, i, c);
            item.colour = juce::Colour (storedColours[(size_t) c].argb);
            item.isTicked = set.colour == storedColours[(size_t) c].argb;
            colours.addItem (std::move (item));
        }
        // Ticked by the same zero-alpha test that addTo uses to leave the traces' colours alone.
        colours.addItem (storedMenuId (Action::originalColours, i), "Original colours", true, juce::Colour (set.colour).getAlpha() == 0);

        juce::PopupMenu sub;
        sub.addItem (storedMenuId (Action::toggleShown, i), "Show", true, set.visible);
        sub.addItem (storedMenuId (Action::rename, i), "Rename...");
        sub.addSubMenu ("Colour", colours);
        sub.addSeparator();
        sub.addItem (storedMenuId (Action::deleteSet, i), "Delete");
        menu.addSubMenu (set.visible ? set.label : set.label + "  (hidden)", sub);
    }
    if (! sets.empty())
    {
        menu.addSeparator();
        menu.addItem (storedMenuId (Action::deleteAll), "Delete all stored curves");
    }

    // The choice goes to the tab the menu was opened on, even if another is shown by then, and is
    // dropped if the store is gone.
    ZuPopup::menu (ZuHouseTheme::popupSkin(), std::move (menu), ZuPopup::Opener (&window.component, menuOpenerKey, storeButton),
                   [safe = juce::WeakReference<VhCurveStore> (this), &tab] (int id) {
                       if (safe != nullptr)
                           safe->applyMenuChoice (tab, id);
                   });
}

void VhCurveStore::applyMenuChoice (VhTabView& tab, int id)
{
    using Action = VhStoredCurveMenuId::Action;
    const auto choice = VhStoredCurveMenuId::fromCode (id);
    auto sets = tab.storedCurves();

    if (choice.action == Action::none)
        return;
    // Storing writes its own new list to the shown tab, so this returns before the local copy,
    // which lacks the new set, could overwrite it.
    if (choice.action == Action::store)
    {
        storeTraces (false);
        return;
    }
    if (choice.action == Action::deleteAll)
    {
        sets.clear();
    }
    else
    {
        const auto index = choice.set;
        if (index >= (int) sets.size())
            return;
        auto& set = sets[(size_t) index];
        if (choice.action == Action::toggleShown)
            set.visible = ! set.visible;
        else if (choice.action == Action::deleteSet)
            sets.erase (sets.begin() + index);
        else if (choice.action == Action::colour && choice.colour < (int) storedColours.size())
            set.colour = storedColours[(size_t) choice.colour].argb;
        else if (choice.action == Action::originalColours)
            set.colour = 0;
        else if (choice.action == Action::rename)
        {
            // Nothing has changed yet: the new name arrives later through renameSet, so the list
            // is not written back here.
            askForName (tab, index);
            return;
        }
        else
            return;
    }
    tab.setStoredCurves (std::move (sets));
    window.redraw();
}

// The index must name an existing set, because its present label fills the editor; applyMenuChoice
// has checked it before calling.
void VhCurveStore::askForName (VhTabView& tab, int index)
{
    auto* dialog = new juce::AlertWindow ("Rename stored curve", {}, juce::MessageBoxIconType::NoIcon, &window.component);
    dialog->addTextEditor ("name", tab.storedCurves()[(size_t) index].label);
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The last argument makes the dialog delete itself when dismissed. The callback runs before
    // that, so it can still read the text.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe = juce::WeakReference<VhCurveStore> (this), dialog, &tab, index] (int result) {
                                     if (safe != nullptr && result == 1)
                                         safe->renameSet (tab, index, dialog->getTextEditorContents ("name"));
                                 }),
                             true);
    // Typing goes to the name, and replaces it.
    if (auto* name = dialog->getTextEditor ("name"))
    {
        name->grabKeyboardFocus();
        name->selectAll();
    }
}

void VhCurveStore::renameSet (VhTabView& tab, int set, const juce::String& name)
{
    const auto trimmed = name.trim();
    auto sets = tab.storedCurves();
    // The index is checked again because the sets may have changed while the dialog was open.
    if (trimmed.isEmpty() || set < 0 || set >= (int) sets.size())
        return;
    sets[(size_t) set].label = trimmed;
    tab.setStoredCurves (std::move (sets));
    window.redraw();
}
