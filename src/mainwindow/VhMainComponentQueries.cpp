#include "mainwindow/VhMainComponent.h"

int VhMainComponent::slotTestType (int slot) const
{
    return slotRecords->testType (slot);
}

bool VhMainComponent::hasAnyResult() const
{
    return ! tab<VhDistortionTab>().harmonicsResults().empty() || ! tab<VhDistortionTab>().thdSweepResults().empty() || ! tab<VhDistortionTab>().imdResults().empty() || ! tab<VhFrequencyTab>().curveResults().empty()
           || ! tab<VhCompressionTab>().dynamicsResults().empty() || ! tab<VhCpuTab>().perfResults().empty() || ! tab<VhHonestyTab>().checksResults().empty() || ! tab<VhStressTab>().stressResults().empty()
           || ! tab<VhSoftwareTab>().softwareResults().empty() || ! tab<VhYourAudioTab>().renderResults().empty() || ! tab<VhAbTab>().nullResults().empty();
}
