#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace video {

// The encoder for `container` when none is asked for: libx264 where the
// container holds H.264 (mp4, mov, mkv), libvpx-vp9 for WebM, else the
// container's own default video codec. Null with a reason when none exists.
const AVCodec* DefaultEncoder(const AVOutputFormat& container, std::string& error);

// The encoder a user named, by encoder ("libx264", "ffv1") or codec name
// ("h264", "vp9"), checked against what `container` can hold.
const AVCodec* NamedEncoder(const std::string& name, const AVOutputFormat& container,
                            std::string& error);

// The pixel format to encode RGBA8 with: 4:2:0 Y'CbCr where the encoder
// takes it and is lossy (what players expect), else the encoder's format
// nearest to RGBA.
AVPixelFormat EncoderPixelFormat(const AVCodec& encoder);

// Puts `quality` into the option the encoder reads it from (its constant
// rate factor, or its quantiser scale); false with a reason for encoders
// that have neither.
bool ApplyQuality(const AVCodec& encoder, double quality, AVCodecContext& context,
                  AVDictionary*& options, std::string& error);

// The quality to use when the user gives none (visually transparent), -1
// for an encoder with no quality setting; also sets options that keep the
// encoder from being painfully slow.
double DefaultQuality(const AVCodec& encoder, AVDictionary*& options);

}  // namespace video
