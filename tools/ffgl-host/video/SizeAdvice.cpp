/*
 * Builds the hint shown when an encoder refuses an odd width or height in a chroma-subsampled
 * format, suggesting the nearest even size, FFV1 or PNG.
 */
#include "video/SizeAdvice.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace video {
namespace {

// An odd side goes down by one (1081 becomes 1080); a side of 1 becomes 2, because 0 is no size.
int EvenSide(int side) { return side % 2 == 0 ? side : (side > 1 ? side - 1 : 2); }

}  // namespace

std::string OddSizeAdvice(const AVCodec& encoder, const AVCodecContext& refused,
                          const AVOutputFormat& container) {
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(refused.pix_fmt);
  if (pixels == nullptr) return "";
  // A side matters only if its direction is subsampled: yuv422p halves only across, so 1920x1081
  // gives no advice.
  const bool oddAcross = pixels->log2_chroma_w > 0 && refused.width % 2 != 0;
  const bool oddDown = pixels->log2_chroma_h > 0 && refused.height % 2 != 0;
  if (!oddAcross && !oddDown) return "";
  // Only an answer of 1 counts as holding FFV1; a 0 or an error adds the .mkv hint.
  const bool holdsFfv1 =
      avformat_query_codec(&container, AV_CODEC_ID_FFV1, FF_COMPLIANCE_NORMAL) == 1;
  // For example, libx264 refusing 1919x1080 in yuv420p suggests --size 1918x1080.
  return std::string("the ") + encoder.name + " encoder refuses " + std::to_string(refused.width) +
         "x" + std::to_string(refused.height) + " in " + pixels->name +
         "; for odd sides render an even size such as --size " +
         std::to_string(EvenSide(refused.width)) + "x" + std::to_string(EvenSide(refused.height)) +
         ", or use --codec ffv1 (lossless, any size" + (holdsFfv1 ? "" : ", in a .mkv") +
         ") or a .png output";
}

}  // namespace video
