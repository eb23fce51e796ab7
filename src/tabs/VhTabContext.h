#pragma once

#include "tabs/VhChipKit.h"
#include "verdicts/VhVerdictWindow.h"

class VhLiveEngine;
class VhMeasurementEngine;
class VhSlotManager;
struct VhStickyRange;

/** What a tab asks of the window that shows it: the settings every tab measures with, the
    engines, which slots are shown, the chip toolkit and the call that puts a run's results on
    screen. The window is the one implementation; a tab holds it for its whole life. */
class VhTabContext : public VhVerdictWindow, public VhChipKit
{
public:
    /** The one measurement rate of every tab. */
    virtual double getSampleRate() const = 0;
    /** The measured path, a constant of signal/VhChannelMode.h. */
    virtual int getChannelMode() const = 0;
    /** The test type (core/VhPluginType.h) a slot is measured as; 0 for a slot that is not A or B. */
    virtual int slotTestType (int slot) const = 0;
    /** The slot single-result views show first, -1 for none. */
    virtual int getSelectedSlot() const = 0;
    /** The span of the heat maps' colours, in dB. */
    virtual double getHeatRangeDb() const = 0;

    virtual VhMeasurementEngine& measurementEngine() const = 0;
    virtual VhLiveEngine& liveAnalysisEngine() const = 0;
    /** The live magnitude's remembered y range. */
    virtual VhStickyRange& liveMagnitudeRangeHold() = 0;
    /** The hosted slots, A and B. */
    virtual VhSlotManager& pluginSlots() const = 0;

    /** A run has ended and its results are in place: the window shows them. */
    virtual void finishRun() = 0;
    /** The chart drops its readout and drag. */
    virtual void clearChartPointer() = 0;
    /** The shown view now has, or no longer has, a live mode: live analysis follows it. */
    virtual void liveModeChanged() = 0;
};
