#pragma once

#include "signal/VhRenderSpool.h"
#include "signal/VhSampleBlocks.h"

#include <vector>

/** A spooled render lined up with its input, read in blocks: sample j of each channel is the
    fractionalDelay (by fraction) of the spool's frames whole .. whole + count - 1, exactly as
    that reading of the whole cut would give it, with silence after count samples. */
class VhAlignedOutput final : public VhSampleBlocks
{
public:
    /** The spool must outlive the reader. */
    VhAlignedOutput (VhRenderSpool& spool, std::int64_t whole, std::int64_t count, double fraction);

    std::int64_t length() const override { return count; }
    void restart() override { next = 0; }
    bool read (float* left, float* right, int count) override;
    juce::String error() const override { return spool.getError(); }

private:
    VhRenderSpool& spool;
    const std::int64_t whole, count;
    const double fraction;
    std::int64_t next = 0;
    std::vector<float> stretchLeft, stretchRight;
};
