#include "mainwindow/VhMainComponent.h"

namespace
{
template <typename Record>
void addChannels (VhMeasuredFacts& facts, const std::vector<Record>& list)
{
    for (const auto& record : list)
        facts.channels.add (record.channel);
}

template <typename Record>
void addLargestBits (VhMeasuredFacts& facts, const std::vector<Record>& list)
{
    for (const auto& record : list)
        if (record.error.isEmpty())
            facts.largestBits = std::max (facts.largestBits, record.precisionBits);
}

template <typename Record, typename Test>
const Record* firstUsable (const std::vector<Record>& list, Test test)
{
    for (const auto& record : list)
        if (record.error.isEmpty() && test (record))
            return &record;
    return nullptr;
}

template <typename Record>
const Record* firstUsable (const std::vector<Record>& list)
{
    return firstUsable (list, [] (const Record&) { return true; });
}
} // namespace

VhMethodologyInput VhMainComponent::methodologyInput() const
{
    VhMethodologyInput in;
    in.tab = currentTab;

    auto& s = in.settings;
    s.sampleRate = sampleRate;
    s.channel = channelMode;
    s.curveLevelDb = curveParams.levelDb;
    s.curveMultiLevel = curveMulti;
    s.curveView = curveView;
    s.sweepSeconds = curveParams.sweepSeconds;
    s.decayTailSeconds = decayParams.tailSeconds;
    s.toneHz = harmonicsParams.frequency;
    s.toneLevelDb = harmonicsParams.levelDb;
    s.distortionKind = harmMode;
    s.toneFftSize = harmonicsParams.fftSize;
    s.spectrumView = harmSpecView;
    s.request64Bit = harmonicsParams.doublePrecision;
    s.essKernelView = essKernelView;
    s.essScaleAtLevel = essScaleAtLevel;
    s.waveSignal = waveShape;
    s.waveshaperView = waveshaperView;
    s.settleSeconds = dynamicsParams.settleSeconds;
    s.burstStartDb = dynamicsParams.burstLowDb;
    s.burstEndDb = dynamicsParams.burstDb;
    s.autoBurst = dynamicsParams.autoBurst;
    s.rampStartDb = dynamicsParams.startDb;
    s.rampEndDb = dynamicsParams.endDb;
    s.cpuLevelDb = perfParams.levelDb;
    s.materialView = materialView;
    s.materialFile = materialParams.file.getFullPathName();
    s.materialBpm = materialParams.bpm;

    auto& f = in.facts;
    switch (currentTab)
    {
        case VhTab::frequency:
            if (curveView == 3)
                addChannels (f, decayResults);
            else
                addChannels (f, curveResults);
            if (const auto* swept = firstUsable (curveResults, [] (const VhCurveResult& r) { return r.settingName.isNotEmpty(); }))
                f.sweptParameter = swept->settingName;
            in.liveShown = curveLive;
            break;
        case VhTab::distortion:
            switch (harmMode)
            {
                case 0:
                    addChannels (f, harmonicsResults);
                    addLargestBits (f, harmonicsResults);
                    if (! harmonicsResults.empty() && harmonicsResults.front().error.isEmpty())
                        f.toneFftSize = harmonicsResults.front().fftSize;
                    in.liveShown = harmonicsLive;
                    break;
                case 1:
                case 2:
                {
                    addChannels (f, thdSweepResults);
                    addLargestBits (f, thdSweepResults);
                    const bool byLevel = harmMode == 2;
                    if (const auto* sweep = firstUsable (thdSweepResults, [byLevel] (const VhThdSweepResult& r) { return r.againstLevel == byLevel; }))
                    {
                        f.sweepPoints = (int) sweep->axis.size();
                        f.sweepFftSize = sweep->fftSize;
                    }
                    break;
                }
                case 5:
                    addChannels (f, essResults);
                    addLargestBits (f, essResults);
                    if (const auto* ess = firstUsable (essResults))
                    {
                        f.essSeconds = ess->sweepSeconds;
                        f.essHarmonics = ess->orders;
                        f.essWindow = ess->windowLength;
                    }
                    break;
                default:
                {
                    addChannels (f, imdResults);
                    addLargestBits (f, imdResults);
                    const bool ccif = harmMode == 4;
                    if (const auto* imd = firstUsable (imdResults, [ccif] (const VhImdResult& r) { return (r.standard == "CCIF") == ccif; }))
                        f.imdFftSize = imd->fftSize;
                    break;
                }
            }
            break;
        case VhTab::compression:
            addChannels (f, dynamicsResults);
            if (const auto* dynamics = firstUsable (dynamicsResults))
            {
                f.burstStartDb = dynamics->burstLowDb;
                f.burstEndDb = dynamics->burstHighDb;
                f.viaSidechain = dynamics->viaSidechain;
            }
            in.liveShown = dynamicsLive;
            break;
        case VhTab::ab:
            addChannels (f, nullResults);
            if (! nullResults.empty())
                f.nullSource = nullResults.front().source;
            in.liveShown = nullLive;
            break;
        case VhTab::honesty:
            addChannels (f, checksResults);
            break;
        case VhTab::yourAudio:
            if (const auto* render = firstUsable (renderResults))
            {
                f.renderedName = render->sourceLabel;
                f.renderedSeconds = render->seconds;
                f.renderedBpm = render->bpm;
            }
            break;
        case VhTab::waveform:
        case VhTab::cpu:
        case VhTab::stress:
        case VhTab::software:
        default:
            break;
    }

    for (const auto& set : storedCurves[(size_t) vhTabIndex (currentTab)])
        if (set.visible)
            ++in.shownStoredCurves;
    return in;
}

juce::String VhMainComponent::methodologyLine() const
{
    return ::methodologyLine (methodologyInput());
}
