#pragma once

#include "mainwindow/VhTabView.h"

#include <array>
#include <memory>

/** One tab object of each kind for the window, in tab order. */
std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViews (VhMainComponent& window);
