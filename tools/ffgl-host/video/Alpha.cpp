/*
 * Decides where alpha survives a trip through FFmpeg: which decoder reads it from a stream,
 * whether an opened stream carries it, which pixel format keeps it for an encoder in a container,
 * and what to tell the user when it is dropped. VP8 and VP9 streams count only when their metadata
 * has alpha_mode equal to 1, and only libvpx decoders are picked for them. AlphaDroppedNote reuses
 * AlphaPixelFormat to list, from a fixed list of encoders, those that would keep alpha in the same
 * container.
 */
#include "video/Alpha.h"

#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "video/PixelFormats.h"

namespace video {
namespace {

// Only the exact value "1" counts; a missing tag or any other value means no alpha.
bool TaggedWithAlpha(const AVStream& stream) {
  const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
  return tag != nullptr && std::strcmp(tag->value, "1") == 0;
}

// Lossless first, as --codec takes them.
constexpr const char* alphaEncoders[] = {"ffv1", "png", "qtrle", "prores_ks", "libvpx-vp9"};

// libvpx codes alpha as a second picture that only Matroska stores (as block
// additions); other muxers drop it without a word.
bool ContainerKeepsAlphaOf(const AVCodec& encoder, const AVOutputFormat& container) {
  // Any encoder other than VP8 or VP9 is taken to keep alpha in every container.
  if (encoder.id != AV_CODEC_ID_VP8 && encoder.id != AV_CODEC_ID_VP9) return true;
  return std::strcmp(container.name, "matroska") == 0 || std::strcmp(container.name, "webm") == 0;
}

}  // namespace

const AVCodec* AlphaDecoder(const AVStream& stream) {
  if (!TaggedWithAlpha(stream)) return nullptr;
  switch (stream.codecpar->codec_id) {
    case AV_CODEC_ID_VP9: return avcodec_find_decoder_by_name("libvpx-vp9");
    case AV_CODEC_ID_VP8: return avcodec_find_decoder_by_name("libvpx");
    default: return nullptr;
  }
}

bool StreamHasAlpha(const AVStream& stream, const AVCodecContext& decoder) {
  // Tries the opened decoder's format, then the stream's declared format, and last whether a
  // tagged stream was opened with the very libvpx decoder AlphaDecoder picks for it.
  if (HasAlpha(decoder.pix_fmt)) return true;
  if (HasAlpha(static_cast<AVPixelFormat>(stream.codecpar->format))) return true;
  return TaggedWithAlpha(stream) && decoder.codec != nullptr &&
         AlphaDecoder(stream) == decoder.codec;
}

AVPixelFormat AlphaPixelFormat(const AVCodec& encoder, const AVOutputFormat& container) {
  if (encoder.pix_fmts == nullptr || !ContainerKeepsAlphaOf(encoder, container)) {
    return AV_PIX_FMT_NONE;
  }
  AVPixelFormat best = AV_PIX_FMT_NONE;
  // Walks the encoder's list up to its AV_PIX_FMT_NONE end, folding the alpha-capable formats
  // pairwise so the survivor is the one that loses least against RGBA with alpha weighed.
  for (const AVPixelFormat* format = encoder.pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
    if (!HasAlpha(*format)) continue;
    best = best == AV_PIX_FMT_NONE
               ? *format
               : av_find_best_pix_fmt_of_2(best, *format, AV_PIX_FMT_RGBA, 1, nullptr);
  }
  return best;
}

std::string AlphaDroppedNote(const AVCodec& encoder, const AVOutputFormat& container) {
  std::vector<std::string> keepers;
  for (const char* name : alphaEncoders) {
    const AVCodec* candidate = avcodec_find_encoder_by_name(name);
    if (candidate != nullptr && AlphaPixelFormat(*candidate, container) != AV_PIX_FMT_NONE &&
        avformat_query_codec(&container, candidate->id, FF_COMPLIANCE_NORMAL) == 1) {
      keepers.push_back(name);
    }
  }
  // With no keeper the note suggests ffv1 in .mkv; otherwise the names are joined after '--codec
  // ', e.g. ffv1, png and qtrle give '--codec ffv1, png or qtrle'.
  std::string remedy = keepers.empty() ? "a .mkv with --codec ffv1" : "--codec ";
  for (std::size_t i = 0; i < keepers.size(); ++i) {
    if (i > 0) remedy += i + 1 == keepers.size() ? " or " : ", ";
    remedy += keepers[i];
  }
  return std::string("alpha left out: ") + encoder.name + " in the " + container.name +
         " container cannot hold it (" + remedy + " can)";
}

}  // namespace video
