#include "WaveFrame.h"

#include <cmath>

#include "colourwave/Mappings.h"

namespace zentrelfx {

ParamValues DefaultParamValues() {
  ParamValues values{};
  for (const colourwave::ParamDefinition& p : colourwave::parameters) {
    values[p.index] = p.defaultValue;
  }
  return values;
}

WaveFrame PrepareWaveFrame(const ParamValues& v, double seconds) {
  using namespace colourwave;
  const WaveTerms terms = DeriveWaveTerms(v[Phase], v[Frequence], v[Saturation], v[RGBDecal],
                                          v[Amplitude], v[Range], v[Threshold]);
  // The program adds t and time to every pixel's argument in float, which
  // loses 5e-4 of the sine at 1e4 radians. Their sum is the same for every
  // pixel, so it is taken here in double and brought back to one turn; the
  // per-pixel argument then stays small and keeps float's precision.
  const double timeTerm = static_cast<double>(SpeedFactor(v[Speed])) * seconds;
  const double turn = 2.0 * 3.14159265358979323846;
  const double phase = std::remainder(static_cast<double>(terms.t) + timeTerm, turn);

  WaveFrame frame{};
  frame.fq = terms.fq;
  frame.phase = static_cast<float>(phase);
  frame.adjust = terms.sat * 2.0f;
  frame.keep = 1.0f - frame.adjust;
  frame.d = terms.d;
  frame.ampli = terms.ampli;
  frame.range = terms.range;
  frame.edge0 = terms.thresh - 0.25f;
  frame.edge1 = terms.thresh + 0.25f;
  frame.masked = !(terms.thresh < 0.01f);
  frame.mode = ModeFromProcessAlpha(v[ProcessAlpha]);
  return frame;
}

}  // namespace zentrelfx
