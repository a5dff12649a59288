// The per-pixel steps of the colour wave on vectors of pixels, once per
// instruction set (included from ColourWaveKernel.cpp under foreach_target).

#if defined(ZENTRELFX_WAVE_PIXELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZENTRELFX_WAVE_PIXELS_INL_H_
#undef ZENTRELFX_WAVE_PIXELS_INL_H_
#else
#define ZENTRELFX_WAVE_PIXELS_INL_H_
#endif

#include "hwy/highway.h"
#include "kernel/WaveFrame.h"
#include "kernel/WaveSine-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zentrelfx {
namespace HWY_NAMESPACE {

// The program's last step, mix(inner, c * m, float(mode)), for the modes
// that make it one of its two ends: mode 0 gives inner, mode 1 gives c * m
// (exactly, since inner and c are finite when the parameters are); any other
// mode weighs the two.
enum class OutputMix { kInner, kWave, kWeighted };

// A frame's values, each broadcast to a vector once.
template <class D>
struct WaveConstants {
  using V = hwy::HWY_NAMESPACE::Vec<D>;
  WaveConstants(D d, const WaveFrame& f)
      : fq(hwy::HWY_NAMESPACE::Set(d, f.fq)),
        pi(hwy::HWY_NAMESPACE::Set(d, 3.1415f)),
        phase(hwy::HWY_NAMESPACE::Set(d, f.phase)),
        adjust(hwy::HWY_NAMESPACE::Set(d, f.adjust)),
        keep(hwy::HWY_NAMESPACE::Set(d, f.keep)),
        decal(hwy::HWY_NAMESPACE::Set(d, f.d)),
        ampli(hwy::HWY_NAMESPACE::Set(d, f.ampli)),
        range(hwy::HWY_NAMESPACE::Set(d, f.range)),
        edge0(hwy::HWY_NAMESPACE::Set(d, f.edge0)),
        // smoothstep divides by the edges' distance; a GPU multiplies by its
        // reciprocal, and so does this (a division per vector costs as much
        // as a sine here), within an ulp of the quotient.
        inverseSpan(hwy::HWY_NAMESPACE::Set(d, 1.0f / (f.edge1 - f.edge0))),
        modeWeight(hwy::HWY_NAMESPACE::Set(d, static_cast<float>(f.mode))),
        oneMinusModeWeight(hwy::HWY_NAMESPACE::Set(d, 1.0f - static_cast<float>(f.mode))) {}
  V fq, pi, phase, adjust, keep, decal, ampli, range, edge0, inverseSpan, modeWeight,
      oneMinusModeWeight;
};

// sin(fq * x * 3.1415 + t + time) * ampli + range, with t + time already
// summed and wrapped into `phase`.
template <class D, class V>
HWY_INLINE V SinCol(D d, const WaveConstants<D>& k, V x) {
  namespace hn = hwy::HWY_NAMESPACE;
  const V argument = hn::MulAdd(hn::Mul(k.fq, x), k.pi, k.phase);
  return hn::MulAdd(WaveSin(d, argument), k.ampli, k.range);
}

// One vector of pixels: r, g, b, a hold the fetched texel on entry and the
// program's output colour, unclamped, on return. The steps and their order
// are the program's: re-saturation, the wave, the HSV-value mask, the two
// mixes. kMasked: Threshold is at least 0.01; kWaveAlpha: mode is 1; kMix:
// which output mix the mode asks for.
template <bool kMasked, bool kWaveAlpha, OutputMix kMix, class D, class V>
HWY_INLINE void WavePixels(D d, const WaveConstants<D>& k, V& r, V& g, V& b, V& a) {
  namespace hn = hwy::HWY_NAMESPACE;
  const V rawR = r, rawG = g, rawB = b, rawA = a;

  // mix(L, colour, sat * 2) with L = dot(colour, (0.2125, 0.7154, 0.0721)).
  const V luminance = hn::MulAdd(
      b, hn::Set(d, 0.0721f), hn::MulAdd(g, hn::Set(d, 0.7154f), hn::Mul(r, hn::Set(d, 0.2125f))));
  const V weightedLuminance = hn::Mul(luminance, k.keep);
  const V satR = hn::MulAdd(r, k.adjust, weightedLuminance);
  const V satG = hn::MulAdd(g, k.adjust, weightedLuminance);
  const V satB = hn::MulAdd(b, k.adjust, weightedLuminance);

  V cR = SinCol(d, k, hn::Sub(satR, k.decal));
  V cG = SinCol(d, k, satG);
  V cB = SinCol(d, k, hn::Add(satB, k.decal));
  V cA = kWaveAlpha ? SinCol(d, k, a) : a;

  // Without the mask (weight 1) both mixes give the wave colour back.
  V innerR = cR, innerG = cG, innerB = cB, innerA = cA;
  if (kMasked) {
    // The HSV value of the re-saturated colour is its largest channel.
    const V value = hn::Max(satR, hn::Max(satG, satB));
    const V u = hn::Min(hn::Max(hn::Mul(hn::Sub(value, k.edge0), k.inverseSpan), hn::Zero(d)),
                        hn::Set(d, 1.0f));
    const V m = hn::Mul(hn::Mul(u, u), hn::NegMulAdd(hn::Set(d, 2.0f), u, hn::Set(d, 3.0f)));
    const V oneMinusM = hn::Sub(hn::Set(d, 1.0f), m);
    cR = hn::Mul(cR, m);
    cG = hn::Mul(cG, m);
    cB = hn::Mul(cB, m);
    cA = hn::Mul(cA, m);
    // mix(rawImg, c * m, m)
    innerR = hn::MulAdd(cR, m, hn::Mul(rawR, oneMinusM));
    innerG = hn::MulAdd(cG, m, hn::Mul(rawG, oneMinusM));
    innerB = hn::MulAdd(cB, m, hn::Mul(rawB, oneMinusM));
    innerA = hn::MulAdd(cA, m, hn::Mul(rawA, oneMinusM));
  }
  // mix(inner, c * m, float(mode))
  if (kMix == OutputMix::kInner) {
    r = innerR, g = innerG, b = innerB, a = innerA;
  } else if (kMix == OutputMix::kWave) {
    r = cR, g = cG, b = cB, a = cA;
  } else {
    r = hn::MulAdd(cR, k.modeWeight, hn::Mul(innerR, k.oneMinusModeWeight));
    g = hn::MulAdd(cG, k.modeWeight, hn::Mul(innerG, k.oneMinusModeWeight));
    b = hn::MulAdd(cB, k.modeWeight, hn::Mul(innerB, k.oneMinusModeWeight));
    a = hn::MulAdd(cA, k.modeWeight, hn::Mul(innerA, k.oneMinusModeWeight));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace zentrelfx
HWY_AFTER_NAMESPACE();

#endif  // ZENTRELFX_WAVE_PIXELS_INL_H_
