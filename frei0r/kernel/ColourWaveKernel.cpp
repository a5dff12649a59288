// Compiled once per instruction set by Highway's foreach_target; the entry
// points at the bottom dispatch to the best one the machine supports.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/ColourWaveKernel.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/contrib/math/math-inl.h"
#include "hwy/highway.h"
#include "kernel/ColourWaveKernel.h"
#include "kernel/WavePixels-inl.h"

#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the 8-bit path reads RGBA8 pixels as little-endian 32-bit words"
#endif

HWY_BEFORE_NAMESPACE();
namespace zentrelfx {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DU = hn::RebindToUnsigned<DF>;
using DI = hn::RebindToSigned<DF>;
using VF = hn::Vec<DF>;
using VU = hn::Vec<DU>;

HWY_INLINE VF ChannelToFloat(VU pixel, int shift, VF inverse255) {
  const DF df;
  const DI di;
  const VU byte = hn::And(hn::ShiftRightSame(pixel, shift), hn::Set(DU(), 0xFFu));
  return hn::Mul(hn::ConvertTo(df, hn::BitCast(di, byte)), inverse255);
}

// Clamp to [0, 1] and round to the nearest of 256 steps, as a GL RGBA8
// framebuffer stores a colour. NaN, which has no such step, becomes 0: Max
// answers its second operand for a NaN on x86 and in Highway's scalar code,
// and the tests hold every instruction set to it.
HWY_INLINE VU ChannelToByte(VF x, int shift) {
  const DF df;
  const DU du;
  x = hn::Min(hn::Max(x, hn::Zero(df)), hn::Set(df, 1.0f));
  const VU byte = hn::BitCast(du, hn::NearestInt(hn::Mul(x, hn::Set(df, 255.0f))));
  return hn::ShiftLeftSame(byte, shift);
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
HWY_INLINE void WaveBlock8(const WaveConstants<DF>& k, const std::uint8_t* in, std::uint8_t* out) {
  const DF df;
  const DU du;
  const VF inverse255 = hn::Set(df, 1.0f / 255.0f);
  const VU pixel = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in));
  VF r = ChannelToFloat(pixel, 0, inverse255);
  VF g = ChannelToFloat(pixel, 8, inverse255);
  VF b = ChannelToFloat(pixel, 16, inverse255);
  VF a = ChannelToFloat(pixel, 24, inverse255);
  WavePixels<kMasked, kWaveAlpha, kMix>(df, k, r, g, b, a);
  const VU packed = hn::Or(hn::Or(ChannelToByte(r, 0), ChannelToByte(g, 8)),
                           hn::Or(ChannelToByte(b, 16), ChannelToByte(a, 24)));
  hn::StoreU(packed, du, reinterpret_cast<std::uint32_t*>(out));
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
void WaveRgba8Loop(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t pixels) {
  const DF df;
  const WaveConstants<DF> k(df, frame);
  const std::size_t lanes = hn::Lanes(df);
  std::size_t i = 0;
  for (; i + lanes <= pixels; i += lanes) {
    WaveBlock8<kMasked, kWaveAlpha, kMix>(k, in + 4 * i, out + 4 * i);
  }
  if (i < pixels) {
    // The last pixels go through a vector-sized copy so that nothing past
    // the frame is read or written.
    alignas(64) std::uint8_t tail[HWY_MAX_BYTES] = {};
    const std::size_t bytes = 4 * (pixels - i);
    std::memcpy(tail, in + 4 * i, bytes);
    WaveBlock8<kMasked, kWaveAlpha, kMix>(k, tail, tail);
    std::memcpy(out + 4 * i, tail, bytes);
  }
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
HWY_INLINE void WaveBlockFloat(const WaveConstants<DF>& k, const float* in, float* out) {
  const DF df;
  VF r, g, b, a;
  hn::LoadInterleaved4(df, in, r, g, b, a);
  WavePixels<kMasked, kWaveAlpha, kMix>(df, k, r, g, b, a);
  hn::StoreInterleaved4(r, g, b, a, df, out);
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
void WaveRgbaFloatLoop(const WaveFrame& frame, const float* in, float* out, std::size_t pixels) {
  const DF df;
  const WaveConstants<DF> k(df, frame);
  const std::size_t lanes = hn::Lanes(df);
  std::size_t i = 0;
  for (; i + lanes <= pixels; i += lanes) {
    WaveBlockFloat<kMasked, kWaveAlpha, kMix>(k, in + 4 * i, out + 4 * i);
  }
  if (i < pixels) {
    alignas(64) float tail[HWY_MAX_BYTES] = {};
    const std::size_t floats = 4 * (pixels - i);
    std::memcpy(tail, in + 4 * i, floats * sizeof(float));
    WaveBlockFloat<kMasked, kWaveAlpha, kMix>(k, tail, tail);
    std::memcpy(out + 4 * i, tail, floats * sizeof(float));
  }
}

// Whether the mask is in play, whether alpha is waved and which output mix
// applies are fixed for a frame, so each combination gets a loop of its own.
template <template <bool, bool, OutputMix> class Loop, typename... Args>
void ForFrame(const WaveFrame& frame, Args... args) {
  const bool waveAlpha = frame.mode == 1;
  const OutputMix mix = frame.mode == 0   ? OutputMix::kInner
                        : frame.mode == 1 ? OutputMix::kWave
                                          : OutputMix::kWeighted;
#define ZENTRELFX_LOOP(masked, alpha, m) Loop<masked, alpha, OutputMix::m>::Run(frame, args...)
  if (waveAlpha) {  // mode 1
    frame.masked ? ZENTRELFX_LOOP(true, true, kWave) : ZENTRELFX_LOOP(false, true, kWave);
  } else if (mix == OutputMix::kInner) {
    frame.masked ? ZENTRELFX_LOOP(true, false, kInner) : ZENTRELFX_LOOP(false, false, kInner);
  } else {
    frame.masked ? ZENTRELFX_LOOP(true, false, kWeighted) : ZENTRELFX_LOOP(false, false, kWeighted);
  }
#undef ZENTRELFX_LOOP
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
struct Rgba8Loop {
  static void Run(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
                  std::size_t pixels) {
    WaveRgba8Loop<kMasked, kWaveAlpha, kMix>(frame, in, out, pixels);
  }
};

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
struct FloatLoop {
  static void Run(const WaveFrame& frame, const float* in, float* out, std::size_t pixels) {
    WaveRgbaFloatLoop<kMasked, kWaveAlpha, kMix>(frame, in, out, pixels);
  }
};

void WaveRgba8Target(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t pixels) {
  ForFrame<Rgba8Loop>(frame, in, out, pixels);
}

void WaveRgbaFloatTarget(const WaveFrame& frame, const float* in, float* out, std::size_t pixels) {
  ForFrame<FloatLoop>(frame, in, out, pixels);
}

const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace zentrelfx
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zentrelfx {

HWY_EXPORT(WaveRgba8Target);
HWY_EXPORT(WaveRgbaFloatTarget);
HWY_EXPORT(TargetName);

void WaveRgba8(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels) {
  HWY_DYNAMIC_DISPATCH(WaveRgba8Target)(frame, in, out, pixels);
}

void WaveRgbaFloat(const WaveFrame& frame, const float* in, float* out, std::size_t pixels) {
  HWY_DYNAMIC_DISPATCH(WaveRgbaFloatTarget)(frame, in, out, pixels);
}

const char* KernelTargetName() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace zentrelfx
#endif
