#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <span>

/** A stereo signal read in order from its start, a block at a time, and again from the start as
    often as asked: what lets a long signal be measured in several passes without being held
    whole. Past its length it reads silence. */
class VhSampleBlocks
{
public:
    virtual ~VhSampleBlocks() = default;

    /** Samples the signal holds. */
    virtual std::int64_t length() const = 0;

    /** The next read starts at sample 0 again. */
    virtual void restart() = 0;

    /** The next count samples of both channels; false, with error() saying why, when they could
        not be read. */
    virtual bool read (float* left, float* right, int count) = 0;

    /** Empty while nothing failed. */
    virtual juce::String error() const { return {}; }
};

/** Samples held elsewhere (which must outlive the reader), read in blocks. */
class VhSpanBlocks final : public VhSampleBlocks
{
public:
    VhSpanBlocks (std::span<const float> leftSamples, std::span<const float> rightSamples)
        : left (leftSamples), right (rightSamples)
    {
    }

    std::int64_t length() const override { return (std::int64_t) left.size(); }
    void restart() override { next = 0; }

    bool read (float* l, float* r, int count) override
    {
        copyFrom (left, l, count);
        copyFrom (right, r, count);
        next += (size_t) std::max (0, count);
        return true;
    }

private:
    void copyFrom (std::span<const float> channel, float* out, int count) const
    {
        const size_t available = next < channel.size() ? std::min ((size_t) std::max (0, count), channel.size() - next) : 0;
        std::copy_n (channel.begin() + (std::ptrdiff_t) std::min (next, channel.size()), available, out);
        std::fill (out + available, out + std::max (0, count), 0.0f);
    }

    std::span<const float> left, right;
    size_t next = 0;
};
