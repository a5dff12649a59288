/*
 * Chooses and sets up the video encoder for an output container through libavcodec and libavformat
 * queries. DefaultEncoder and NamedEncoder pick the encoder, NamedEncoder always and
 * DefaultEncoder for its preferred choice checking that the container holds its codec.
 * EncoderPixelFormat picks what the RGBA frames are coded as. DefaultQuality and ApplyQuality turn
 * one quality number into the encoder's own setting: a private option written into the options
 * dictionary, or a fixed quantiser set on the codec context.
 */
#include "video/EncoderChoice.h"

#include <cstring>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace video {
namespace {

bool ContainerHolds(const AVOutputFormat& container, AVCodecID codec) {
  // 1: yes; 0: no; negative: the muxer cannot tell, so let it try.
  return avformat_query_codec(&container, codec, FF_COMPLIANCE_NORMAL) != 0;
}

bool Named(const AVCodec& encoder, const char* name) {
  return std::strcmp(encoder.name, name) == 0;
}

// Looks the option up on the encoder's private class without an instance, via
// AV_OPT_SEARCH_FAKE_OBJ; an encoder with no private class has no such options.
bool HasOption(const AVCodec& encoder, const char* option) {
  return encoder.priv_class != nullptr &&
         av_opt_find2(const_cast<AVClass**>(&encoder.priv_class), option, nullptr, 0,
                      AV_OPT_SEARCH_FAKE_OBJ, nullptr) != nullptr;
}

}  // namespace

const AVCodec* DefaultEncoder(const AVOutputFormat& container, std::string& error) {
  const bool webm = std::strcmp(container.name, "webm") == 0;
  const char* preferred = webm ? "libvpx-vp9" : "libx264";
  const AVCodec* encoder = avcodec_find_encoder_by_name(preferred);
  // The preferred encoder is used only when it is present and the container holds its codec; the
  // fallback to the container's own default codec is not checked with ContainerHolds.
  if (encoder != nullptr && ContainerHolds(container, encoder->id)) return encoder;
  if (container.video_codec != AV_CODEC_ID_NONE) {
    encoder = avcodec_find_encoder(container.video_codec);
    if (encoder != nullptr) return encoder;
  }
  error = std::string("no video encoder for the ") + container.name + " container";
  return nullptr;
}

const AVCodec* NamedEncoder(const std::string& name, const AVOutputFormat& container,
                            std::string& error) {
  // An encoder name is tried first, then a codec name, which resolves through its descriptor to an
  // encoder for that codec, so 'vp9' works as well as 'libvpx-vp9'.
  const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str());
  if (encoder == nullptr) {
    const AVCodecDescriptor* codec = avcodec_descriptor_get_by_name(name.c_str());
    if (codec != nullptr) encoder = avcodec_find_encoder(codec->id);
  }
  // A non-video encoder of that name is refused with the same message as a missing one.
  if (encoder == nullptr || encoder->type != AVMEDIA_TYPE_VIDEO) {
    error = "no video encoder named '" + name + "' (ffmpeg -encoders lists them)";
    return nullptr;
  }
  if (!ContainerHolds(container, encoder->id)) {
    error = std::string("the ") + container.name + " container cannot hold " +
            avcodec_get_name(encoder->id) + " video";
    return nullptr;
  }
  return encoder;
}

AVPixelFormat EncoderPixelFormat(const AVCodec& encoder) {
  // With no format list to consult, 4:2:0 is assumed.
  if (encoder.pix_fmts == nullptr) return AV_PIX_FMT_YUV420P;
  const AVCodecDescriptor* codec = avcodec_descriptor_get(encoder.id);
  // Lossless means the descriptor lacks the lossy flag; such a codec skips 4:2:0 so no colour
  // resolution is lost, and a lossy one without yuv420p falls through to the nearest-to-RGBA
  // choice.
  const bool lossless = codec != nullptr && (codec->props & AV_CODEC_PROP_LOSSY) == 0;
  if (!lossless) {
    for (const AVPixelFormat* format = encoder.pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
      if (*format == AV_PIX_FMT_YUV420P) return AV_PIX_FMT_YUV420P;
    }
  }
  return avcodec_find_best_pix_fmt_of_list(encoder.pix_fmts, AV_PIX_FMT_RGBA, 1, nullptr);
}

bool ApplyQuality(const AVCodec& encoder, double quality, AVCodecContext& context,
                  AVDictionary*& options, std::string& error) {
  // std::to_string prints six decimals, so quality 23 is written as '23.000000'.
  const std::string text = std::to_string(quality);
  // crf is preferred when an encoder offers both crf and qp.
  if (HasOption(encoder, "crf")) {
    av_dict_set(&options, "crf", text.c_str(), 0);
    // libvpx and libaom take crf as a cap unless the bit rate is left open.
    if (Named(encoder, "libvpx-vp9") || Named(encoder, "libvpx") || Named(encoder, "libaom-av1")) {
      av_dict_set(&options, "b", "0", 0);
    }
    return true;
  }
  if (HasOption(encoder, "qp")) {
    av_dict_set(&options, "qp", text.c_str(), 0);
    return true;
  }
  const AVCodecDescriptor* codec = avcodec_descriptor_get(encoder.id);
  if (codec != nullptr && (codec->props & AV_CODEC_PROP_LOSSY) != 0) {
    // FFmpeg's own lossy encoders (mpeg4, mjpeg, prores) read a fixed quantiser scale.
    context.flags |= AV_CODEC_FLAG_QSCALE;
    // global_quality is in lambda units, so a quality of 3 becomes a quantiser scale of 3.
    context.global_quality = static_cast<int>(FF_QP2LAMBDA * quality);
    return true;
  }
  // Reached by lossless encoders with neither option, and by any encoder whose codec has no
  // descriptor.
  error = std::string("the ") + encoder.name +
          " encoder has no quality setting; use an encoder option instead";
  return false;
}

double DefaultQuality(const AVCodec& encoder, AVDictionary*& options) {
  if (Named(encoder, "libvpx-vp9")) {
    // libvpx's default speed is several times slower than real time.
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "cpu-used", "4", 0);
    // 31 is the crf for libvpx-vp9, which ApplyQuality pairs with b=0.
    return 31;
  }
  // 18 for every other encoder that reads crf.
  if (HasOption(encoder, "crf")) return 18;
  const AVCodecDescriptor* codec = avcodec_descriptor_get(encoder.id);
  // 3 is the quantiser scale that ApplyQuality sets through global_quality for FFmpeg's own lossy
  // encoders.
  if (codec != nullptr && (codec->props & AV_CODEC_PROP_LOSSY) != 0 && !HasOption(encoder, "qp")) {
    return 3;
  }
  return -1;
}

}  // namespace video
