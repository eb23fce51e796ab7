#pragma once

namespace testsupport
{
/** The sample rate the tests render and measure at, unless a test is about another rate. */
inline constexpr double sampleRate = 48000.0;

/** The block size the tests render in, unless a test is about another size. */
inline constexpr int blockSize = 512;
} // namespace testsupport
