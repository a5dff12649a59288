// The sine of the colour wave, per instruction set (included from
// ColourWaveKernel.cpp under foreach_target).
//
// Cheaper than Highway's Sin, which is accurate to a few ulps over a wide
// range: the wave needs 1e-4 and its arguments stay small, so one reduction
// step and a degree-7 polynomial do. Error against the exact sine of the
// float argument, |x| up to 200 (the wave's arguments stay below 70 for
// parameters in [0, 1]): at most 6e-6, of which 9e-7 is the polynomial's and
// the rest |x| / pi times the 8.7e-8 by which float pi misses pi. A NaN
// stays NaN.

#if defined(ZENTRELFX_WAVE_SINE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZENTRELFX_WAVE_SINE_INL_H_
#undef ZENTRELFX_WAVE_SINE_INL_H_
#else
#define ZENTRELFX_WAVE_SINE_INL_H_
#endif

#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace zentrelfx {
namespace HWY_NAMESPACE {

template <class D, class V>
HWY_INLINE V WaveSin(D d, V x) {
  namespace hn = hwy::HWY_NAMESPACE;
  const hn::RebindToUnsigned<D> du;
  // Adding 1.5 * 2^23 rounds x / pi to the nearest integer q and leaves q in
  // the low bits of the sum, its parity in the lowest (for |x| < 1.3e7).
  const V shifter = hn::Set(d, 12582912.0f);
  const V sum = hn::MulAdd(x, hn::Set(d, 0.318309886f), shifter);
  const V q = hn::Sub(sum, shifter);
  // sin(x) = (-1)^q sin(x - q pi), with x - q pi in [-pi/2, pi/2].
  V r = hn::NegMulAdd(q, hn::Set(d, 3.14159274f), x);
  r = hn::Xor(r, hn::BitCast(d, hn::ShiftLeft<31>(hn::BitCast(du, sum))));
  // Minimax on [-pi/2, pi/2]: r + r^3 (c3 + r^2 (c5 + r^2 c7)).
  const V r2 = hn::Mul(r, r);
  V p = hn::MulAdd(r2, hn::Set(d, -1.849218156e-4f), hn::Set(d, 8.312366210e-3f));
  p = hn::MulAdd(p, r2, hn::Set(d, -1.666568107e-1f));
  return hn::MulAdd(hn::Mul(p, r2), r, r);
}

}  // namespace HWY_NAMESPACE
}  // namespace zentrelfx
HWY_AFTER_NAMESPACE();

#endif  // ZENTRELFX_WAVE_SINE_INL_H_
