#include "mainwindow/VhMainComponent.h"

int VhMainComponent::slotTestType (int slot) const
{
    return slotRecords->testType (slot);
}

bool VhMainComponent::hasAnyResult() const
{
    return std::any_of (tabViews.begin(), tabViews.end(), [] (const auto& view) { return view->hasPrecisionResult(); });
}
