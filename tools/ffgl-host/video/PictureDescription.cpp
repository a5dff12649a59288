/*
 * Reads a video stream's pixel shape, field order, colour tags, rotation and alpha into a
 * PictureDescription, then passes that description to an encoder, its options, each frame and the
 * output stream. DescribeStream runs once on the opened input. DescribeEncoder must come after the
 * encoder's pixel format is set, because it picks RGB or Y'CbCr tags from that format.
 * DescribeFrame copies the encoder's tags, so it gives meaningful values only after
 * DescribeEncoder. An RGB source is tagged BT.709 limited range for a Y'CbCr output (AsYCbCr), and
 * ConversionColour makes the same choice, so the RGBA conversion and the encoder's tags agree.
 */
#include "video/PictureDescription.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
}

#include "video/Alpha.h"
#include "video/PixelFormats.h"

namespace video {
namespace {

// True only for the five YUVJ formats; the plain format returned is discarded, since only the flag
// is wanted here.
bool IsJpegAlias(AVPixelFormat format) {
  bool fullRange = false;
  WithoutJpegAlias(format, fullRange);
  return fullRange;
}

// Only these four orders are interlaced; AV_FIELD_PROGRESSIVE and AV_FIELD_UNKNOWN both count as
// progressive.
bool Interlaced(AVFieldOrder order) {
  return order == AV_FIELD_TT || order == AV_FIELD_BB || order == AV_FIELD_TB ||
         order == AV_FIELD_BT;
}

// As of FFmpeg 5.1 only the QuickTime family of muxers writes a display
// matrix; Matroska and the others drop it without a word.
bool StoresDisplayMatrix(const AVOutputFormat& container) {
  // The muxer's short name must equal one of these exactly; any other muxer counts as dropping the
  // matrix.
  for (const char* name : {"mov", "mp4", "ismv", "ipod", "3gp", "3g2", "psp", "f4v"}) {
    if (std::strcmp(container.name, name) == 0) return true;
  }
  return false;
}

std::string RotationText(const std::array<std::int32_t, 9>& matrix) {
  // The angle is rounded to whole degrees, so -90.0 gives "rotation (-90 degrees)"; NaN comes back
  // when no angle can be read from the matrix, and the note then names it generically.
  const double degrees = av_display_rotation_get(matrix.data());
  if (std::isnan(degrees)) return "display matrix";
  return "rotation (" + std::to_string(static_cast<long>(std::lround(degrees))) + " degrees)";
}

// The Y'CbCr an output of an RGB source gets: what pictures get.
PictureDescription AsYCbCr(const PictureDescription& picture) {
  // Any non-RGB matrix, including unspecified, passes through unchanged; only an RGB source gets a
  // new matrix and range, while its primaries and transfer are kept.
  if (picture.matrix != AVCOL_SPC_RGB) return picture;
  PictureDescription ycbcr = picture;
  // A default-constructed description supplies BT.709 and limited range, so these stay in step
  // with the struct's defaults.
  const PictureDescription defaults;
  ycbcr.matrix = defaults.matrix;
  ycbcr.range = defaults.range;
  return ycbcr;
}

}  // namespace

PictureDescription DescribeStream(const AVStream& stream, const AVCodecContext& decoder) {
  const AVCodecParameters& parameters = *stream.codecpar;
  PictureDescription picture;
  // The stream's aspect wins when positive; otherwise the codec's is used, which may be {0, 1},
  // meaning unknown.
  picture.sampleAspect = stream.sample_aspect_ratio.num > 0 ? stream.sample_aspect_ratio
                                                            : parameters.sample_aspect_ratio;
  picture.fieldOrder = parameters.field_order;
  picture.primaries = parameters.color_primaries;
  picture.transfer = parameters.color_trc;
  picture.matrix = parameters.color_space;
  picture.range = parameters.color_range;
  // A J format on either the parameters or the opened decoder forces full range, even when
  // color_range is unspecified or says limited.
  if (IsJpegAlias(static_cast<AVPixelFormat>(parameters.format)) || IsJpegAlias(decoder.pix_fmt)) {
    picture.range = AVCOL_RANGE_JPEG;
  }
  // An RGB decode format overrides whatever color_space the stream claims, so later steps see the
  // RGB marker.
  if (IsRgb(decoder.pix_fmt)) picture.matrix = AVCOL_SPC_RGB;
  picture.chromaLocation = parameters.chroma_location;
  std::size_t size = 0;
  const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // Copied only when the side data holds at least the nine int32 values (36 bytes); a shorter
  // block leaves rotated false.
  if (matrix != nullptr && size >= sizeof picture.displayMatrix) {
    std::memcpy(picture.displayMatrix.data(), matrix, sizeof picture.displayMatrix);
    picture.rotated = true;
  }
  picture.alpha = StreamHasAlpha(stream, decoder);
  return picture;
}

// For an RGB source this gives BT.709 limited range, the same tags DescribeEncoder puts on a
// Y'CbCr encoder, so the written pixels match their tags.
ColourDetails ConversionColour(const PictureDescription& picture) {
  const PictureDescription ycbcr = AsYCbCr(picture);
  ColourDetails colour;
  colour.matrix = ycbcr.matrix;
  colour.fullRange = ycbcr.range == AVCOL_RANGE_JPEG;
  return colour;
}

void DescribeEncoder(const PictureDescription& picture, AVCodecContext& encoder) {
  encoder.sample_aspect_ratio = picture.sampleAspect;
  encoder.color_primaries = picture.primaries;
  encoder.color_trc = picture.transfer;
  // An RGB encoder gets the RGB matrix and keeps whatever color_range it had; a Y'CbCr encoder
  // gets the source's matrix and range, or BT.709 limited for an RGB source.
  if (IsRgb(encoder.pix_fmt)) {
    encoder.colorspace = AVCOL_SPC_RGB;
  } else {
    encoder.colorspace = AsYCbCr(picture).matrix;
    encoder.color_range = AsYCbCr(picture).range;
    // Chroma siting is set only for subsampled formats; a 4:4:4 encoder keeps its own.
    if (IsSubsampled(encoder.pix_fmt)) encoder.chroma_sample_location = picture.chromaLocation;
  }
  encoder.field_order = picture.fieldOrder;
  // Encoders that code fields (x264, MPEG-2, ProRes) do so only when asked.
  if (Interlaced(picture.fieldOrder)) {
    encoder.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  }
}

void FieldOrderOptions(const PictureDescription& picture, const AVCodec& encoder,
                       AVDictionary*& options) {
  // Only bottom-field-first orders (BB, BT) add bff=1; top-first and progressive pictures add
  // nothing.
  if (std::strcmp(encoder.name, "libx264") == 0 &&
      (picture.fieldOrder == AV_FIELD_BB || picture.fieldOrder == AV_FIELD_BT)) {
    av_dict_set(&options, "x264-params", "bff=1", 0);
  }
}

// Must run after DescribeEncoder, for each frame sent, since it only mirrors the encoder's fields.
void DescribeFrame(const AVCodecContext& encoder, AVFrame& frame) {
  frame.colorspace = encoder.colorspace;
  frame.color_range = encoder.color_range;
  frame.color_primaries = encoder.color_primaries;
  frame.color_trc = encoder.color_trc;
  frame.chroma_location = encoder.chroma_sample_location;
  frame.sample_aspect_ratio = encoder.sample_aspect_ratio;
  // For example, TB gives interlaced 1 and top_field_first 1, BT gives 1 and 0, and progressive
  // gives 0 and 0.
  frame.interlaced_frame = Interlaced(encoder.field_order) ? 1 : 0;
  // FFmpeg's encoders take TB and BT, like TT and BB, by the field coded first.
  frame.top_field_first =
      encoder.field_order == AV_FIELD_TT || encoder.field_order == AV_FIELD_TB ? 1 : 0;
}

bool CarryDisplayMatrix(const PictureDescription& picture, const AVOutputFormat& container,
                        AVStream& stream, std::vector<std::string>& notes) {
  // Both "nothing to carry" and "dropped with a note" return true; only a failed side-data
  // allocation returns false.
  if (!picture.rotated) return true;
  if (!StoresDisplayMatrix(container)) {
    // For example: "rotation (90 degrees) left out: the matroska container cannot hold it (.mp4
    // and .mov can)".
    notes.push_back(RotationText(picture.displayMatrix) + " left out: the " + container.name +
                    " container cannot hold it (.mp4 and .mov can)");
    return true;
  }
  std::uint8_t* data =
      av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof picture.displayMatrix);
  if (data == nullptr) return false;
  // The nine values are copied byte for byte, in the layout DescribeStream read them in.
  std::memcpy(data, picture.displayMatrix.data(), sizeof picture.displayMatrix);
  return true;
}

}  // namespace video
