/*
 * True once at least one tab has a precision result.
 */
#include "mainwindow/VhMainComponent.h"

bool VhMainComponent::hasAnyResult() const
{
    return std::any_of (tabViews.begin(), tabViews.end(), [] (const auto& view) { return view->hasPrecisionResult(); });
}
