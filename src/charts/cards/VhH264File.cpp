#include "charts/cards/VhH264File.h"

#include "charts/cards/VhCodecLibraries.h"
#include "core/VhSystemReason.h"

namespace
{
/** x264's output depends on how many threads encode it; a fixed count gives the same file for the
    same frames on every machine. */
constexpr int h264EncoderThreads = 6;
} // namespace

struct VhH264File::Codec
{
    juce::String writeCause;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = nullptr;
    bool ioOpen = false;

    ~Codec()
    {
        const auto& ff = codecLibraries();
        if (ff.error.isNotEmpty())
            return; // nothing was made
        ff.av_packet_free (&packet);
        ff.avcodec_free_context (&encoder);
        if (ioOpen)
            ff.avio_closep (&format->pb);
        ff.avformat_free_context (format);
    }

    /** The result of a step that writes the file, noting the system's cause when the file's own
        write failed: the file's error, or the result itself for a step that only opens or closes
        the file. */
    int written (int result, bool fileOnly = false)
    {
        if (result >= 0)
            return result;
        const auto fileError = format != nullptr && format->pb != nullptr && format->pb->error < 0 ? format->pb->error
                               : fileOnly                                                              ? result
                                                                                                        : 0;
        if (fileError < 0 && fileError > -4096) // an errno value rather than one of the library's own codes
            writeCause = vhSystemReason (-fileError);
        return result;
    }

    /** Hands every packet the encoder has ready to the file. */
    int drainPackets()
    {
        const auto& ff = codecLibraries();
        for (;;)
        {
            const auto received = ff.avcodec_receive_packet (encoder, packet);
            if (received == AVERROR (EAGAIN) || received == AVERROR_EOF)
                return 0;
            if (received < 0)
                return received;
            ff.av_packet_rescale_ts (packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const auto result = written (ff.av_interleaved_write_frame (format, packet));
            if (result < 0)
                return result;
        }
    }
};

VhH264File::VhH264File() = default;
VhH264File::~VhH264File() = default;

juce::String VhH264File::open (const juce::File& file, const VhH264Spec& spec)
{
    codec = std::make_unique<Codec>();
    auto& c = *codec;

    const auto& ff = codecLibraries();
    if (ff.error.isNotEmpty())
        return "H.264 encoder not available (" + ff.error + ")";
    ff.av_log_set_level (AV_LOG_ERROR);
    const auto* h264 = ff.avcodec_find_encoder_by_name ("libx264");
    if (h264 == nullptr)
        return "H.264 encoder not available";

    const auto path = file.getFullPathName();

    // The file's name need not end in ".mp4", so the container is named.
    auto result = ff.avformat_alloc_output_context2 (&c.format, nullptr, "mp4", path.toRawUTF8());
    if (result < 0)
        return codecErrorText ("could not create sink writer", result);
    result = c.written (ff.avio_open (&c.format->pb, path.toRawUTF8(), AVIO_FLAG_WRITE), true);
    if (result < 0)
        return codecErrorText ("could not create sink writer", result);
    c.ioOpen = true;

    c.encoder = ff.avcodec_alloc_context3 (h264);
    c.stream = ff.avformat_new_stream (c.format, nullptr);
    if (c.encoder == nullptr || c.stream == nullptr)
        return codecErrorText ("sink writer rejected the H.264 stream", AVERROR (ENOMEM));
    c.encoder->width = spec.width;
    c.encoder->height = spec.height;
    c.encoder->time_base = { 1, spec.framesPerSecond };
    c.encoder->framerate = { spec.framesPerSecond, 1 };
    c.encoder->sample_aspect_ratio = { 1, 1 };
    c.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    c.encoder->bit_rate = spec.bitRate;
    c.encoder->field_order = AV_FIELD_PROGRESSIVE;
    c.encoder->thread_count = h264EncoderThreads;
    if ((c.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ff.av_opt_set (c.encoder->priv_data, "profile", "high", 0);
    ff.av_opt_set (c.encoder->priv_data, "preset", "veryfast", 0);
    result = ff.avcodec_open2 (c.encoder, h264, nullptr);
    if (result < 0)
        return codecErrorText ("sink writer rejected the H.264 stream", result);
    result = ff.avcodec_parameters_from_context (c.stream->codecpar, c.encoder);
    if (result < 0)
        return codecErrorText ("sink writer rejected the H.264 stream", result);
    c.stream->time_base = c.encoder->time_base;
    c.stream->avg_frame_rate = c.encoder->framerate;
    c.stream->sample_aspect_ratio = c.encoder->sample_aspect_ratio;

    result = c.written (ff.avformat_write_header (c.format, nullptr));
    if (result < 0)
        return codecErrorText ("sink writer could not start", result);

    c.packet = ff.av_packet_alloc();
    if (c.packet == nullptr)
        return codecErrorText ("could not create sample", AVERROR (ENOMEM));
    return {};
}

juce::String VhH264File::appendFrame (VhH264Picture& picture, int64_t frameNumber)
{
    const auto& ff = codecLibraries();
    auto& c = *codec;
    const auto failed = [frameNumber] (int code) { return codecErrorText ("failed to append frame " + juce::String (frameNumber), code); };
    if (picture.frame() == nullptr || picture.width() != c.encoder->width || picture.height() != c.encoder->height)
        return failed (AVERROR (EINVAL));

    // The encoder has taken its copy of the pixels once its packets are drained below; a picture
    // still referenced would be copied before it is filled again.
    picture.frame()->pts = frameNumber;
    auto result = ff.avcodec_send_frame (c.encoder, picture.frame());
    if (result < 0)
        return failed (result);
    result = c.drainPackets();
    return result < 0 ? failed (result) : juce::String();
}

juce::String VhH264File::finish()
{
    const auto& ff = codecLibraries();
    auto& c = *codec;
    auto result = ff.avcodec_send_frame (c.encoder, nullptr);
    if (result >= 0)
        result = c.drainPackets();
    if (result >= 0)
        result = c.written (ff.av_write_trailer (c.format));
    if (result >= 0)
    {
        result = c.written (ff.avio_closep (&c.format->pb), true);
        c.ioOpen = false;
    }
    return result < 0 ? codecErrorText ("writer finished with error", result) : juce::String();
}

const juce::String& VhH264File::writeCause() const
{
    static const juce::String none;
    return codec != nullptr ? codec->writeCause : none;
}
