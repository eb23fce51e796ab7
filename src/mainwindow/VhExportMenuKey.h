#pragma once

/** The key the export menu's popup is opened and looked up under. */
inline constexpr int exportMenuKey = 900;
