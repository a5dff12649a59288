// Compiled once per instruction set by Highway's foreach_target; the entry
// points at the bottom dispatch to the best one the machine supports.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel/ColourWaveKernel.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep

#include "hwy/highway.h"
#include "kernel/ByteTables-inl.h"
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

// A channel's byte, already in the low 8 bits of each lane, as the texel a
// GL fetch gives: byte / 255.
HWY_INLINE VF ByteToFloat(VU byte) {
  const DF df;
  return hn::Mul(hn::ConvertTo(df, hn::BitCast(DI(), byte)), hn::Set(df, 1.0f / 255.0f));
}

// Clamp to [0, 1] and round to the nearest of 256 steps, as a GL RGBA8
// framebuffer stores a colour; the step comes back in the low 8 bits of
// the lane, above them the bits of 1.5 * 2^23, whose float rounding put it
// there (cheaper than a conversion, which checks for overflow that clamped
// values cannot have). NaN, which has no step, becomes 0: Max answers its
// second operand for a NaN on x86 and in Highway's scalar code, and the
// tests hold every instruction set to it.
HWY_INLINE VU FloatToStep(VF x) {
  const DF df;
  x = hn::Min(hn::Max(x, hn::Zero(df)), hn::Set(df, 1.0f));
  return hn::BitCast(DU(), hn::MulAdd(x, hn::Set(df, 255.0f), hn::Set(df, 12582912.0f)));
}

// Byte `channel` of every pixel moved to the low byte of its lane, zeros
// above: one byte shuffle (in 16-byte blocks, as x86 shuffles work) instead
// of a shift and a mask.
HWY_INLINE VU ChannelBytes(unsigned channel) {
  const DU du;
  const VU laneInBlock = hn::And(hn::Iota(du, 0), hn::Set(du, 3u));
  return hn::Or(hn::Add(hn::ShiftLeft<2>(laneInBlock), hn::Set(du, channel)),
                hn::Set(du, 0x80808000u));
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
HWY_INLINE void WaveBlock8(const WaveConstants<DF>& k, VU greenBytes, VU blueBytes,
                           const std::uint8_t* in, std::uint8_t* out) {
  const DF df;
  const DU du;
  const VU low = hn::Set(du, 0xFFu);
  const VU pixel = hn::LoadU(du, reinterpret_cast<const std::uint32_t*>(in));
  VF r = ByteToFloat(hn::And(pixel, low));
  VF g = ByteToFloat(hn::TableLookupBytesOr0(pixel, greenBytes));
  VF b = ByteToFloat(hn::TableLookupBytesOr0(pixel, blueBytes));
  VF a = ByteToFloat(hn::ShiftRight<24>(pixel));
  WavePixels<kMasked, kWaveAlpha, kMix>(df, k, r, g, b, a);
  // Shifts left push the bits above each step out of the pixel.
  const VU rg = hn::Or(hn::And(FloatToStep(r), low),
                       hn::And(hn::ShiftLeft<8>(FloatToStep(g)), hn::Set(du, 0xFF00u)));
  const VU ba = hn::Or(hn::ShiftLeft<16>(FloatToStep(b)), hn::ShiftLeft<24>(FloatToStep(a)));
  hn::StoreU(hn::Or(rg, ba), du, reinterpret_cast<std::uint32_t*>(out));
}

template <bool kMasked, bool kWaveAlpha, OutputMix kMix>
void WaveRgba8Loop(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t pixels) {
  const DF df;
  const WaveConstants<DF> k(df, frame);
  const VU greenBytes = ChannelBytes(1);
  const VU blueBytes = ChannelBytes(2);
  const std::size_t lanes = hn::Lanes(df);
  std::size_t i = 0;
  for (; i + lanes <= pixels; i += lanes) {
    WaveBlock8<kMasked, kWaveAlpha, kMix>(k, greenBytes, blueBytes, in + 4 * i, out + 4 * i);
  }
  if (i < pixels) {
    // The last pixels go through a vector-sized copy so that nothing past
    // the frame is read or written.
    alignas(64) std::uint8_t tail[HWY_MAX_BYTES] = {};
    const std::size_t bytes = 4 * (pixels - i);
    std::memcpy(tail, in + 4 * i, bytes);
    WaveBlock8<kMasked, kWaveAlpha, kMix>(k, greenBytes, blueBytes, tail, tail);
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

void PlanRgba8Target(const WaveFrame& frame, Rgba8Plan& plan) {
  plan.frame = frame;
  plan.byTable = ChannelsIndependent(frame);
  if (!plan.byTable) return;
  // Pixel i holds byte i in every channel, so its output holds each
  // channel's table entry i.
  std::uint8_t bytes[256 * 4];
  for (std::size_t i = 0; i < 256; ++i) std::memset(bytes + 4 * i, static_cast<int>(i), 4);
  ForFrame<Rgba8Loop>(frame, bytes, bytes, 256);
  plan.alphaKept = true;
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 4; ++c) {
      plan.table[c][i] = bytes[4 * i + c];
      plan.placed[c][i] = static_cast<std::uint32_t>(bytes[4 * i + c]) << (8 * c);
    }
    plan.alphaKept = plan.alphaKept && bytes[4 * i + 3] == i;
  }
}

void WaveRgba8Target(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t pixels) {
  if (plan.byTable) {
    ApplyByteTables(plan, in, out, pixels);
  } else {
    ForFrame<Rgba8Loop>(plan.frame, in, out, pixels);
  }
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

HWY_EXPORT(PlanRgba8Target);
HWY_EXPORT(WaveRgba8Target);
HWY_EXPORT(WaveRgbaFloatTarget);
HWY_EXPORT(TargetName);

void PlanRgba8(const WaveFrame& frame, Rgba8Plan& plan) {
  HWY_DYNAMIC_DISPATCH(PlanRgba8Target)(frame, plan);
}

void WaveRgba8(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels) {
  HWY_DYNAMIC_DISPATCH(WaveRgba8Target)(plan, in, out, pixels);
}

void WaveRgba8(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels) {
  Rgba8Plan plan;
  PlanRgba8(frame, plan);
  WaveRgba8(plan, in, out, pixels);
}

void WaveRgbaFloat(const WaveFrame& frame, const float* in, float* out, std::size_t pixels) {
  HWY_DYNAMIC_DISPATCH(WaveRgbaFloatTarget)(frame, in, out, pixels);
}

const char* KernelTargetName() { return HWY_DYNAMIC_DISPATCH(TargetName)(); }

}  // namespace zentrelfx
#endif
