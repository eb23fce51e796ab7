#pragma once

#include "tabs/VhTabView.h"

#include <array>
#include <memory>


/** One tab object of each kind for the window, in tab order. */
std::array<std::unique_ptr<VhTabView>, vhTabCount> makeTabViews (VhTabContext& context);

/** The modes every tab fills in, shown or not. */
VhTabModes tabModes (const std::array<std::unique_ptr<VhTabView>, vhTabCount>& tabs);
