// The sine of the colour wave, per instruction set (included from
// ColourWaveKernel.cpp under foreach_target).
//
// Cheaper than Highway's Sin, which is accurate to a few ulps over a wide
// range: the wave needs 1e-4 and its arguments stay small, so one reduction
// to [-pi, pi] and a degree-9 polynomial do. Error against the exact sine of
// the float argument: at most 1.1e-5 for |x| up to 70 (the wave's arguments
// for parameters in [0, 1]) and 1.4e-5 up to 200; of that, 8.2e-6 is the
// polynomial's and the rest |x| / 2pi times the 1.7e-7 by which float 2pi
// misses 2pi. A NaN stays NaN.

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
  // Adding 1.5 * 2^23 rounds x / 2pi to the nearest integer q (for
  // |x| < 2.6e7); subtracting it again gives q as a float.
  const V shifter = hn::Set(d, 12582912.0f);
  const V q = hn::Sub(hn::MulAdd(x, hn::Set(d, 0.159154943f), shifter), shifter);
  // sin(x) = sin(x - 2pi q), with x - 2pi q in [-pi, pi].
  const V r = hn::NegMulAdd(q, hn::Set(d, 6.28318548f), x);
  // Minimax on [-pi, pi]: r + r^3 (c3 + r^2 (c5 + r^2 (c7 + r^2 c9))).
  const V r2 = hn::Mul(r, r);
  V p = hn::MulAdd(r2, hn::Set(d, 2.181021417e-6f), hn::Set(d, -1.934415125e-4f));
  p = hn::MulAdd(p, r2, hn::Set(d, 8.315480374e-3f));
  p = hn::MulAdd(p, r2, hn::Set(d, -1.666452710e-1f));
  return hn::MulAdd(hn::Mul(p, r2), r, r);
}

}  // namespace HWY_NAMESPACE
}  // namespace zentrelfx
HWY_AFTER_NAMESPACE();

#endif  // ZENTRELFX_WAVE_SINE_INL_H_
