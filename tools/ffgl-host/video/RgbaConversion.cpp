#include "video/RgbaConversion.h"

#include "video/PixelFormats.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace video {
namespace {

// Into RGBA, each chroma sample repeated over the pixels it covers, with
// every pixel's colour computed and rounded in full: within rounding of the
// exact conversion (79 dB on a 4:2:0 clip). FFmpeg 5.1's defaults (the ffmpeg
// CLI's) take a fast path 48.7 dB off it, and its accurate rounding with an
// interpolating chroma filter smears colour edges (26 dB). It costs about
// 5 ms a 1080p frame against the fast path's 0.8 ms, on the reader's thread,
// beside an encode that takes many times that.
constexpr int toRgbaFlags = SWS_POINT | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;
// Out of RGBA, each chroma sample is the mean of the pixels it covers: what
// undoes the repetition above (a 4:2:0 clip through RGBA and back measured
// 52.9 dB, against 45.0 dB with the defaults both ways), and a filter
// against aliasing for colours the plug-in made itself.
constexpr int fromRgbaFlags = SWS_AREA;

int SwsMatrix(AVColorSpace matrix) {
  switch (matrix) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_FCC: return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default: return SWS_CS_ITU601;
  }
}

}  // namespace

RgbaConversion::~RgbaConversion() { sws_freeContext(context); }

ColourDetails ColourOf(const AVFrame& frame) {
  ColourDetails colour;
  colour.matrix = frame.colorspace;
  colour.fullRange = frame.color_range == AVCOL_RANGE_JPEG;
  WithoutJpegAlias(static_cast<AVPixelFormat>(frame.format), colour.fullRange);
  return colour;
}

bool RgbaConversion::Prepare(AVPixelFormat from, AVPixelFormat to, int width, int height, int flags,
                             std::string& error) {
  if (context != nullptr && from == fromFormat && to == toFormat && width == preparedWidth &&
      height == preparedHeight) {
    return true;
  }
  sws_freeContext(context);
  context =
      sws_getContext(width, height, from, width, height, to, flags, nullptr, nullptr, nullptr);
  if (context == nullptr) {
    const char* fromName = av_get_pix_fmt_name(from);
    const char* toName = av_get_pix_fmt_name(to);
    error = std::string("cannot convert pixels from ") + (fromName ? fromName : "?") + " to " +
            (toName ? toName : "?");
    return false;
  }
  fromFormat = from;
  toFormat = to;
  preparedWidth = width;
  preparedHeight = height;
  return true;
}

bool RgbaConversion::ToRgba(const AVFrame& frame, ColourDetails colour, std::uint8_t* rgba,
                            std::string& error) {
  bool jpegRange = false;
  const AVPixelFormat source =
      WithoutJpegAlias(static_cast<AVPixelFormat>(frame.format), jpegRange);
  if (!Prepare(source, AV_PIX_FMT_RGBA, frame.width, frame.height, toRgbaFlags, error)) {
    return false;
  }
  if (!IsRgb(source)) {
    const int* coefficients = sws_getCoefficients(SwsMatrix(colour.matrix));
    sws_setColorspaceDetails(context, coefficients, colour.fullRange || jpegRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  }
  std::uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
  int strides[4] = {frame.width * 4, 0, 0, 0};
  sws_scale(context, frame.data, frame.linesize, 0, frame.height, planes, strides);
  return true;
}

bool RgbaConversion::FromRgba(const std::uint8_t* rgba, AVFrame& frame, ColourDetails colour,
                              std::string& error) {
  const auto target = static_cast<AVPixelFormat>(frame.format);
  if (!Prepare(AV_PIX_FMT_RGBA, target, frame.width, frame.height, fromRgbaFlags, error)) {
    return false;
  }
  if (!IsRgb(target)) {
    sws_setColorspaceDetails(context, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SwsMatrix(colour.matrix)),
                             colour.fullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
  }
  const std::uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
  const int strides[4] = {frame.width * 4, 0, 0, 0};
  sws_scale(context, planes, strides, 0, frame.height, frame.data, frame.linesize);
  return true;
}

}  // namespace video
