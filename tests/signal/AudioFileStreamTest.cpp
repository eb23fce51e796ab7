/*
 * Compares the block-by-block stream with a whole read of the same file through the same reader.
 * For each case the expected samples come from readStart(), resampled in one go where the rates
 * differ; readInBlocks() then drains the stream with two patterns of block sizes, each after a
 * restart().
 */
#include "signal/VhAudioFileStream.h"
#include "support/AudioFiles.h"

#include <gtest/gtest.h>

// A file read in blocks of any size gives what one read of the whole gives: the frames as they
// are, or resampled exactly as the whole is resampled, then silence; and again after a restart.
namespace
{
using audiofiles::TempFolder;

/** The stream read in blocks of the given sizes, in turn, until past its length. */
VhAudioFileChannels readInBlocks (VhAudioFileStream& stream, std::initializer_list<int> sizes)
{
    VhAudioFileChannels read;
    std::vector<float> left, right;
    // Goes on while the total is not past the length, so at least one frame beyond the end is
    // read. For a stream of 71000 frames the sizes 1, 511, 4096 and 10007 repeat until 73075.
    for (size_t turn = 0; (std::int64_t) read.left.size() <= stream.length(); ++turn)
    {
        const int size = *(sizes.begin() + (std::ptrdiff_t) (turn % sizes.size()));
        // -1 marks frames the stream failed to write; zeros would pass for the silence expected
        // past the end.
        left.assign ((size_t) size, -1.0f);
        right.assign ((size_t) size, -1.0f);
        EXPECT_TRUE (stream.read (left.data(), right.data(), size)) << stream.error();
        read.left.insert (read.left.end(), left.begin(), left.end());
        read.right.insert (read.right.end(), right.begin(), right.end());
    }
    return read;
}
} // namespace

TEST (AudioFileStream, ReadsInBlocksWhatAWholeReadGives)
{
    const TempFolder folder;
    struct Case { const char* name; int rate; int channels; double wantedRate; };
    const Case cases[] = {
        { "as-is.wav", 48000, 2, 48000.0 },
        { "up.wav", 44100, 1, 48000.0 },
        { "down.flac", 96000, 2, 48000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = audiofiles::makeSoxFile (folder, c.name, c.rate, c.channels, "1.5", { "pinknoise" }, 0.5);
        VhAudioFileReader reader (file);
        ASSERT_TRUE (reader.isOpen()) << reader.getError();
        const juce::int64 frames = reader.getHeader().lengthInSamples - 1000; // a start, as a capped read takes
        VhAudioFileChannels whole;
        ASSERT_TRUE (reader.readStart (frames, true, whole));
        // Source frames per wanted frame: 0.91875 from 44.1 to 48 kHz, 2 from 96 to 48 kHz.
        const double ratio = c.rate / c.wantedRate;
        if (c.rate != (int) c.wantedRate)
        {
            whole.left = vhResampleLagrange (whole.left, ratio);
            whole.right = vhResampleLagrange (whole.right, ratio);
        }

        VhAudioFileStream stream (reader, frames, c.rate != (int) c.wantedRate ? ratio : 1.0);
        ASSERT_EQ (stream.length(), (std::int64_t) whole.left.size());
        for (const auto sizes : { std::initializer_list<int> { 1, 511, 4096, 10007 }, std::initializer_list<int> { 70000 } })
        {
            // The second pattern begins after the first has run past the end, so the restart must
            // bring back the first frame as well as leave the silent state.
            stream.restart();
            const auto blocks = readInBlocks (stream, sizes);
            // Guards the two checks below: std::equal needs that many samples, and the silence
            // check would pass on an empty range.
            ASSERT_GT (blocks.left.size(), whole.left.size());
            for (const auto* channel : { &blocks.left, &blocks.right })
            {
                const auto* expected = channel == &blocks.left ? &whole.left : &whole.right;
                // Exact equality, with no tolerance: a resampler that lost its position or
                // neighbouring samples at a block's edge would differ here.
                EXPECT_TRUE (std::equal (expected->begin(), expected->end(), channel->begin())) << "the same samples";
                EXPECT_TRUE (std::all_of (channel->begin() + (std::ptrdiff_t) expected->size(), channel->end(),
                                          [] (float x) { return x == 0.0f; }))
                    << "silence past the end";
            }
            if (c.channels == 1)
            {
                EXPECT_EQ (blocks.left, blocks.right) << "a mono file reads the same in both channels";
            }
        }
    }
}
