/*
 * Answers pixel-format questions from FFmpeg's format descriptors, and maps the YUVJ formats to
 * their plain counterparts plus a full-range flag.
 */
#include "video/PixelFormats.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace video {
namespace {

bool Flagged(AVPixelFormat format, unsigned long long flag) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  // A format with no descriptor, such as AV_PIX_FMT_NONE, answers false instead of failing.
  return descriptor != nullptr && (descriptor->flags & flag) != 0;
}

}  // namespace

bool IsRgb(AVPixelFormat format) { return Flagged(format, AV_PIX_FMT_FLAG_RGB); }

bool HasAlpha(AVPixelFormat format) { return Flagged(format, AV_PIX_FMT_FLAG_ALPHA); }

bool IsSubsampled(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  // The log2 shifts are 1 and 1 for 4:2:0 and 1 and 0 for 4:2:2; they are 0 and 0 for 4:4:4 and
  // RGB, which return false.
  return descriptor != nullptr && (descriptor->log2_chroma_w > 0 || descriptor->log2_chroma_h > 0);
}

// fullRange is only ever set, never cleared, so a caller can OR the alias into a flag it already
// holds, as ColourOf does.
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

}  // namespace video
