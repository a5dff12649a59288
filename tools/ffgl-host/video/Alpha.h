#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Which decoders and encoders carry an alpha channel, so that footage with
// one reaches the plug-in with it and leaves with it where the output can
// hold it.
namespace video {

// VP8 and VP9 keep alpha beside the picture, where only libvpx's decoders
// read it (FFmpeg's own drop it): those for a stream tagged with alpha,
// else null for the usual decoder.
const AVCodec* AlphaDecoder(const AVStream& stream);

// Whether the stream's pictures have alpha, once `decoder` is open.
bool StreamHasAlpha(const AVStream& stream, const AVCodecContext& decoder);

// The encoder's pixel format with alpha nearest to RGBA, or none when it
// has none or `container` would lose what it codes.
AVPixelFormat AlphaPixelFormat(const AVCodec& encoder, const AVOutputFormat& container);

// The note for an output whose encoder drops the input's alpha, naming the
// encoders that keep it in `container`.
std::string AlphaDroppedNote(const AVCodec& encoder, const AVOutputFormat& container);

}  // namespace video
