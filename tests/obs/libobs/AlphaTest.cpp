// A half-transparent source. OBS hands the filter premultiplied colour and
// takes premultiplied colour back; the plug-in works on straight colour in
// a host's texture. The picture holds every alpha from 0 to 255 under each
// corner of the colour cube: channels of 0 and 255, whose premultiplied
// values OBS stores exactly, so the filter sees the straight colour the
// plug-in sees and any difference is the filter's.
#include <gtest/gtest.h>

#include "FilteredImage.h"
#include "HostRun.h"
#include "ObsFrames.h"
#include "ObsSession.h"
#include "PluginReference.h"

namespace {

constexpr int tolerance = 2;

Picture AlphaRamps() {
  Picture picture{256, 8 * 4, {}};
  for (int y = 0; y < picture.height; ++y) {
    const int corner = y / 4;
    for (int alpha = 0; alpha < 256; ++alpha) {
      // A fully transparent texel keeps no colour in OBS: it is black here,
      // as it is there.
      const bool visible = alpha > 0;
      picture.rgba.push_back(visible && (corner & 1) ? 255 : 0);
      picture.rgba.push_back(visible && (corner & 2) ? 255 : 0);
      picture.rgba.push_back(visible && (corner & 4) ? 255 : 0);
      picture.rgba.push_back(std::uint8_t(alpha));
    }
  }
  return picture;
}

struct Case {
  const char* what;
  Values values;
};

// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
const Case cases[] = {
    {"alpha kept", {0.5, 0.3, 0.4, 0.7, 0.1, 0.5, 0.5, 0.0, 0.0}},
    {"alpha waved", {0.5, 0.3, 0.4, 0.7, 0.1, 0.5, 0.5, 0.0, 1.0}},
    {"mask mixes the source's alpha back", {0.5, 0.6, 0.3, 0.5, 0.0, 0.6, 0.4, 0.5, 0.0}},
    {"mask and alpha waved", {0.5, 0.6, 0.3, 0.5, 0.0, 0.6, 0.4, 0.5, 1.0}},
};

TEST(HalfTransparentSource, KeepsItsAlphaAsThePlugInTreatsIt) {
  const ScratchDir scratch;
  const std::string png = scratch / "alpha.png";
  const Picture ramps = AlphaRamps();
  WritePicture(png, ramps);
  for (const Case& c : cases) {
    const FilteredImage filtered(png, c.values);
    ASSERT_TRUE(filtered.FilterMade()) << c.what;
    const Picture obs = DrawSource(filtered.Image());
    const Picture plugin = Premultiplied(PluginFrame(
        png, ramps.width, ramps.height, ParameterArguments(c.values), ObsSession::fps, 0));
    ExpectWithin(plugin, obs, tolerance, c.what);
  }
}

}  // namespace
