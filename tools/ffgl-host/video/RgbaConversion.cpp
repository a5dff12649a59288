#include "RgbaConversion.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace video {
namespace {

// Bicubic chroma, as the ffmpeg CLI converts. SWS_ACCURATE_RND is left out
// on purpose: in FFmpeg 5.1 its Y'CbCr-to-RGBA path smears colour edges (a
// 4:4:4 clip read with it and re-encoded measured 26 dB against 51 dB).
constexpr int conversionFlags = SWS_BICUBIC;

AVPixelFormat WithoutJpegAlias(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: fullRange = true; return AV_PIX_FMT_YUV411P;
    default: return format;
  }
}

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

bool IsRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) != 0;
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

bool RgbaConversion::Prepare(AVPixelFormat from, AVPixelFormat to, int width, int height,
                             std::string& error) {
  if (context != nullptr && from == fromFormat && to == toFormat && width == preparedWidth &&
      height == preparedHeight) {
    return true;
  }
  sws_freeContext(context);
  context = sws_getContext(width, height, from, width, height, to, conversionFlags, nullptr,
                           nullptr, nullptr);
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
  if (!Prepare(source, AV_PIX_FMT_RGBA, frame.width, frame.height, error)) return false;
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
  if (!Prepare(AV_PIX_FMT_RGBA, target, frame.width, frame.height, error)) return false;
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
