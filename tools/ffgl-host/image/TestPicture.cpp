#include "image/TestPicture.h"

#include <cmath>
#include <cstring>

namespace {

void HueToRgb(double hue, double rgb[3]) {
  // hue in [0, 1): a full-saturation, full-value sweep through the six sectors.
  const double h = hue * 6.0;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double table[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                              {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
  for (int c = 0; c < 3; ++c) rgb[c] = table[sector][c];
}

std::uint8_t ToByte(double value) {
  const double scaled = std::floor(value * 255.0 + 0.5);
  return static_cast<std::uint8_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

}  // namespace

void MakeTestPicture(int width, int height, std::uint8_t* pixels) {
  // Bars at 75% like broadcast bars, so the wave does not map them all to
  // the same ends of its range.
  static const std::uint8_t bars[8][3] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191},
                                          {0, 191, 0},     {191, 0, 191}, {191, 0, 0},
                                          {0, 0, 191},     {16, 16, 16}};
  const int barsEnd = height * 6 / 10;
  const int hueEnd = height * 8 / 10;
  for (int y = 0; y < height; ++y) {  // y counts from the top
    std::uint8_t* row = pixels + static_cast<std::size_t>(height - 1 - y) * width * 4;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 4;
      const double across = width > 1 ? static_cast<double>(x) / (width - 1) : 0.0;
      if (y < barsEnd) {
        const int bar = static_cast<int>(static_cast<long>(x) * 8 / width);
        std::memcpy(pixel, bars[bar], 3);
      } else if (y < hueEnd) {
        double rgb[3];
        HueToRgb(static_cast<double>(x) / width, rgb);
        for (int c = 0; c < 3; ++c) pixel[c] = ToByte(rgb[c]);
      } else {
        pixel[0] = pixel[1] = pixel[2] = ToByte(across);
      }
      pixel[3] = 255;
    }
  }
}
