#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// Many encoders take odd sides in 4:2:0 (libvpx, libaom, mpeg4, ffv1); some
// refuse them (libx264, libx265, SVT-AV1). Only the encoder knows, so the
// writer lets it try; when it refuses, this says what would be taken.
namespace video {

// The line for `encoder`, which would not open as `refused`
// with a side its chroma subsampling cannot halve; empty for any other size.
std::string OddSizeAdvice(const AVCodec& encoder, const AVCodecContext& refused,
                          const AVOutputFormat& container);

}  // namespace video
