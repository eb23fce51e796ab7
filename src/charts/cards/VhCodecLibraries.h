#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <juce_core/juce_core.h>

/** Every FFmpeg function the video writer calls, with (library, name). */
#define VH_CODEC_FUNCTIONS(X)                                                                                          \
    X (avutil, av_frame_alloc)                                                                                         \
    X (avutil, av_frame_free)                                                                                          \
    X (avutil, av_frame_get_buffer)                                                                                    \
    X (avutil, av_frame_make_writable)                                                                                 \
    X (avutil, av_log_set_level)                                                                                       \
    X (avutil, av_opt_set)                                                                                             \
    X (avutil, av_strerror)                                                                                            \
    X (avcodec, av_packet_alloc)                                                                                       \
    X (avcodec, av_packet_free)                                                                                        \
    X (avcodec, av_packet_rescale_ts)                                                                                  \
    X (avcodec, avcodec_alloc_context3)                                                                                \
    X (avcodec, avcodec_find_encoder_by_name)                                                                          \
    X (avcodec, avcodec_free_context)                                                                                  \
    X (avcodec, avcodec_open2)                                                                                         \
    X (avcodec, avcodec_parameters_from_context)                                                                       \
    X (avcodec, avcodec_receive_packet)                                                                                \
    X (avcodec, avcodec_send_frame)                                                                                    \
    X (avformat, av_interleaved_write_frame)                                                                           \
    X (avformat, av_write_trailer)                                                                                     \
    X (avformat, avformat_alloc_output_context2)                                                                       \
    X (avformat, avformat_free_context)                                                                                \
    X (avformat, avformat_new_stream)                                                                                  \
    X (avformat, avformat_write_header)                                                                                \
    X (avformat, avio_closep)                                                                                          \
    X (avformat, avio_open)                                                                                            \
    X (swscale, sws_freeContext)                                                                                       \
    X (swscale, sws_getContext)                                                                                        \
    X (swscale, sws_scale)

/** The FFmpeg libraries, opened the first time a video is written rather than when the program
    starts: they bring well over a hundred libraries of their own, whose loading would cost every
    start of the program (and every test process) a fifth of a second. */
struct VhCodecLibraries
{
#define VH_CODEC_MEMBER(library, name) decltype (&::name) name = nullptr;
    VH_CODEC_FUNCTIONS (VH_CODEC_MEMBER)
#undef VH_CODEC_MEMBER

    /** Empty once every function was found; else which library or function is missing and why. */
    juce::String error;
};

/** The one set of functions, opened at the first call; later calls return the same set. */
const VhCodecLibraries& codecLibraries();

/** The message with the codec library's code and its text in brackets: "message (error -12: ...)". */
juce::String codecErrorText (const juce::String& message, int code);
