#pragma once

/** The maker's web address, where the program points people who want to learn more or get a copy
    (the markdown report's closing line, the card footers). A plain domain, no scheme. */
inline constexpr const char* vhMakerAddress = "keldara.example";
