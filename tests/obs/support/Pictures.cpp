/*
 * Builds, writes and compares RGBA8 pictures stored top row first. TestPicture flips
 * MakeTestPicture's bottom-row-first output, FlatPicture repeats one pixel, Premultiplied scales
 * colour by alpha, and WritePicture encodes a PNG file. LargestDifference gives the worst channel
 * difference, or -1 when the sizes differ, and DescribeDifference and ExpectWithin build their
 * failure messages on it.
 */
#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "image/ImageCodec.h"
#include "image/TestPicture.h"

Picture TestPicture(int width, int height) {
  Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  std::vector<std::uint8_t> bottomFirst(picture.rgba.size());
  MakeTestPicture(width, height, bottomFirst.data());
  const std::size_t row = std::size_t(width) * 4;
  // Row y takes source row height-1-y: with height 4, row 0 gets source row 3.
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottomFirst.begin() + std::ptrdiff_t(row * (height - 1 - y)), row,
                picture.rgba.begin() + std::ptrdiff_t(row * y));
  }
  return picture;
}

Picture FlatPicture(int width, int height, const std::uint8_t (&rgba)[4]) {
  Picture picture{width, height, {}};
  picture.rgba.reserve(std::size_t(width) * height * 4);
  // Appends the same four bytes once per pixel; a zero size leaves rgba empty.
  for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), rgba, rgba + 4);
  return picture;
}

void WritePicture(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> png;
  if (!EncodePng(picture.rgba.data(), picture.width, picture.height, png)) {
    throw std::runtime_error("cannot encode " + path);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // ofstream does not throw, so the stream state after flush catches both a failed open and a
  // failed write.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

Picture Premultiplied(const Picture& straight) {
  Picture result = straight;
  for (std::size_t i = 0; i < result.rgba.size(); i += 4) {
    const double alpha = straight.rgba[i + 3] / 255.0;
    for (int c = 0; c < 3; ++c) {
      // Alpha is left as copied. Channel 200 at alpha 128 gives 200 × 128 / 255 = 100.39, rounded
      // to 100.
      result.rgba[i + c] = static_cast<std::uint8_t>(std::lround(straight.rgba[i + c] * alpha));
    }
  }
  return result;
}

int LargestDifference(const Picture& a, const Picture& b) {
  // Checked first, so that the loop never reads past the end of b.
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) {
    largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  }
  return largest;
}

std::string DescribeDifference(const Picture& expected, const Picture& actual) {
  std::ostringstream text;
  if (LargestDifference(expected, actual) < 0) {
    text << "sizes differ: expected " << expected.width << "x" << expected.height << ", got "
         << actual.width << "x" << actual.height << " (" << actual.rgba.size() << " bytes)";
    return text.str();
  }
  std::size_t worst = 0;
  int largest = -1;
  for (std::size_t i = 0; i < expected.rgba.size(); ++i) {
    const int difference = std::abs(int(expected.rgba[i]) - int(actual.rgba[i]));
    // The strict comparison keeps the first byte that reaches the largest difference.
    if (difference > largest) largest = difference, worst = i;
  }
  // Byte index over 4 gives the pixel: at width 10, byte 45 is pixel 11, so x=1 and y=1.
  const std::size_t pixel = worst / 4;
  text << "largest difference " << largest << " at x=" << pixel % expected.width
       << " y=" << pixel / expected.width << ": expected";
  for (int c = 0; c < 4; ++c) text << " " << int(expected.rgba[pixel * 4 + c]);
  text << ", got";
  for (int c = 0; c < 4; ++c) text << " " << int(actual.rgba[pixel * 4 + c]);
  return text.str();
}

void ExpectWithin(const Picture& expected, const Picture& actual, int tolerance,
                  const std::string& what) {
  const int difference = LargestDifference(expected, actual);
  // Printed even when the check passes; a size mismatch shows as -1 and fails the check.
  std::printf("%s: largest difference %d\n", what.c_str(), difference);
  EXPECT_TRUE(difference >= 0 && difference <= tolerance)
      << what << ": " << DescribeDifference(expected, actual);
}
