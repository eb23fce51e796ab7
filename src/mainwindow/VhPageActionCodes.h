#pragma once

// Page action codes that the overview and shootout painters register and the pointer handling
// acts on.
inline constexpr int fullCheckupCode = -1;
inline constexpr int runShootoutCode = -10;
inline constexpr int openShootoutPageCode = -11;
inline constexpr int saveScoreboardCode = -21;
inline constexpr int backToOverviewCode = -22;
