// A planned frame's 256-entry tables applied to RGBA8 pixels, per
// instruction set (included from ColourWaveKernel.cpp under foreach_target).
// Highway has no 256-entry byte lookup, so the two x86 ways are written with
// their intrinsics: byte permutes where AVX-512 VBMI has them, gathers of
// whole pixels on AVX2 and plain AVX-512, one pixel at a time elsewhere.

#if defined(ZENTRELFX_BYTE_TABLES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZENTRELFX_BYTE_TABLES_INL_H_
#undef ZENTRELFX_BYTE_TABLES_INL_H_
#else
#define ZENTRELFX_BYTE_TABLES_INL_H_
#endif

#include <cstring>

#include "hwy/highway.h"
#include "kernel/ColourWaveKernel.h"

HWY_BEFORE_NAMESPACE();
namespace zentrelfx {
namespace HWY_NAMESPACE {

HWY_INLINE std::uint32_t LookUpPixel(const Rgba8Plan& plan, std::uint32_t pixel) {
  const std::uint32_t rgb = plan.placed[0][pixel & 0xFF] | plan.placed[1][(pixel >> 8) & 0xFF] |
                            plan.placed[2][(pixel >> 16) & 0xFF];
  return rgb | (plan.alphaKept ? pixel & 0xFF000000u : plan.placed[3][pixel >> 24]);
}

// One pixel at a time: the tail of the vector loops, and the whole frame on
// instruction sets without a lookup of their own.
HWY_INLINE void LookUpPixels(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, in + 4 * i, 4);
    pixel = LookUpPixel(plan, pixel);
    std::memcpy(out + 4 * i, &pixel, 4);
  }
}

#if HWY_TARGET == HWY_AVX3_DL

// 64 bytes, 16 pixels, at a time. A two-register byte permute looks up 128
// entries; the input byte's top bit picks the half of the table and its
// place in the pixel picks the channel. Each byte is looked up once, under
// the mask of its half and channel, and every other byte passes through the
// permute unchanged, so the lookups chain on one register.
template <int kChannels>
HWY_INLINE __m512i PermuteBytes(const __m512i (&quarter)[4][4], __m512i bytes) {
  constexpr __mmask64 place[4] = {0x1111111111111111ull, 0x2222222222222222ull,
                                  0x4444444444444444ull, 0x8888888888888888ull};
  const __mmask64 upper = _mm512_movepi8_mask(bytes);
  for (int c = 0; c < kChannels; ++c) {
    bytes = _mm512_mask2_permutex2var_epi8(quarter[c][0], bytes, _kandn_mask64(upper, place[c]),
                                           quarter[c][1]);
    bytes = _mm512_mask2_permutex2var_epi8(quarter[c][2], bytes, _kand_mask64(upper, place[c]),
                                           quarter[c][3]);
  }
  return bytes;
}

template <int kChannels>
HWY_INLINE void PermuteFrame(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t pixels) {
  __m512i quarter[4][4];
  for (int c = 0; c < kChannels; ++c) {
    for (int q = 0; q < 4; ++q) quarter[c][q] = _mm512_load_si512(&plan.table[c][64 * q]);
  }
  const std::size_t bytes = 4 * pixels;
  std::size_t i = 0;
  for (; i + 64 <= bytes; i += 64) {
    _mm512_storeu_si512(out + i, PermuteBytes<kChannels>(quarter, _mm512_loadu_si512(in + i)));
  }
  if (i < bytes) {
    // Masked-off bytes are neither read nor written: nothing past the frame is.
    const __mmask64 rest = _bzhi_u64(~0ull, static_cast<unsigned>(bytes - i));
    _mm512_mask_storeu_epi8(
        out + i, rest, PermuteBytes<kChannels>(quarter, _mm512_maskz_loadu_epi8(rest, in + i)));
  }
}

HWY_INLINE void ApplyByteTables(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                                std::size_t pixels) {
  plan.alphaKept ? PermuteFrame<3>(plan, in, out, pixels) : PermuteFrame<4>(plan, in, out, pixels);
}

#elif HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3

namespace hn = hwy::HWY_NAMESPACE;
using DU32 = hn::ScalableTag<std::uint32_t>;
using VU32 = hn::Vec<DU32>;

HWY_INLINE VU32 GatherPlaced(const Rgba8Plan& plan, int channel, VU32 index) {
  const DU32 du;
  return hn::GatherIndex(du, plan.placed[channel], hn::BitCast(hn::RebindToSigned<DU32>(), index));
}

template <bool kAlphaKept>
HWY_INLINE void GatherFrame(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t pixels) {
  const DU32 du;
  const VU32 low = hn::Set(du, 0xFFu);
  const std::size_t lanes = hn::Lanes(du);
  std::size_t i = 0;
  for (; i + lanes <= pixels; i += lanes) {
    const VU32 pixel = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in + 4 * i));
    const VU32 rgb = hn::Or(hn::Or(GatherPlaced(plan, 0, hn::And(pixel, low)),
                                   GatherPlaced(plan, 1, hn::And(hn::ShiftRight<8>(pixel), low))),
                            GatherPlaced(plan, 2, hn::And(hn::ShiftRight<16>(pixel), low)));
    const VU32 alpha = kAlphaKept ? hn::And(pixel, hn::Set(du, 0xFF000000u))
                                  : GatherPlaced(plan, 3, hn::ShiftRight<24>(pixel));
    hn::StoreU(hn::Or(rgb, alpha), du, reinterpret_cast<std::uint32_t*>(out + 4 * i));
  }
  LookUpPixels(plan, in + 4 * i, out + 4 * i, pixels - i);
}

HWY_INLINE void ApplyByteTables(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                                std::size_t pixels) {
  plan.alphaKept ? GatherFrame<true>(plan, in, out, pixels)
                 : GatherFrame<false>(plan, in, out, pixels);
}

#else

HWY_INLINE void ApplyByteTables(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                                std::size_t pixels) {
  LookUpPixels(plan, in, out, pixels);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace zentrelfx
HWY_AFTER_NAMESPACE();

#endif  // ZENTRELFX_BYTE_TABLES_INL_H_
