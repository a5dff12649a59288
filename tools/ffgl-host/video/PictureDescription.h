#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "video/RgbaConversion.h"

// What a video stream says about its pictures beyond their pixels, read from
// the input and given to the output, so that a render shows as its source
// did: the shape of its pixels, its rotation, its field order, how its
// numbers map to colours, and whether it has alpha.
namespace video {

struct PictureDescription {
  // The defaults are what a picture, a sequence or raw frames become: square
  // pixels, progressive, BT.709 in limited range, opaque.
  AVRational sampleAspect{1, 1};  // {0, 1}: the source does not say
  AVFieldOrder fieldOrder = AV_FIELD_PROGRESSIVE;
  AVColorPrimaries primaries = AVCOL_PRI_BT709;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;
  AVColorSpace matrix = AVCOL_SPC_BT709;  // AVCOL_SPC_RGB: an RGB source
  AVColorRange range = AVCOL_RANGE_MPEG;
  AVChromaLocation chromaLocation = AVCHROMA_LOC_UNSPECIFIED;
  bool rotated = false;  // displayMatrix holds the stream's display matrix
  std::array<std::int32_t, 9> displayMatrix{};
  bool alpha = false;
};

// The description of `stream` as its container and `decoder` (opened) give it.
PictureDescription DescribeStream(const AVStream& stream, const AVCodecContext& decoder);

// The matrix and range the RGBA conversion of the output uses: the input's,
// so that Y'CbCr values come back where they were.
ColourDetails ConversionColour(const PictureDescription& picture);

// Tags the encoder, whose pixel format is set, with the description.
void DescribeEncoder(const PictureDescription& picture, AVCodecContext& encoder);

// Encoder options the description needs beyond the encoder's fields: x264
// takes its field order once, from its own parameters, not from the frames.
// Set before the user's options, which may replace them.
void FieldOrderOptions(const PictureDescription& picture, const AVCodec& encoder,
                       AVDictionary*& options);

// Marks each frame sent to the encoder as the stream is scanned.
void DescribeFrame(const AVCodecContext& encoder, AVFrame& frame);

// Gives `stream` the display matrix where the container stores one; a line
// in `notes` says when it cannot. False only when out of memory.
bool CarryDisplayMatrix(const PictureDescription& picture, const AVOutputFormat& container,
                        AVStream& stream, std::vector<std::string>& notes);

}  // namespace video
