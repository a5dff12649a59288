#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGBA8 pictures, rows top to bottom, as PNG files, OBS's read-back and
// ffgl-host's raw frames all have them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// ffgl-host's built-in test picture (colour bars over a hue sweep over a
// grey ramp), opaque.
Picture TestPicture(int width, int height);

// One flat colour.
Picture FlatPicture(int width, int height, const std::uint8_t (&rgba)[4]);

void WritePicture(const std::string& path, const Picture& picture);

// Each colour channel times alpha, rounded: what a premultiplied 8-bit
// texture holds for a straight-colour picture.
Picture Premultiplied(const Picture& straight);

// The largest difference of any channel of any pixel; -1 when the sizes
// differ.
int LargestDifference(const Picture& a, const Picture& b);

// Where two pictures differ most, for failure messages.
std::string DescribeDifference(const Picture& expected, const Picture& actual);

// Every channel of every pixel within `tolerance` of 255, or a failure that
// says where they differ most; the largest difference goes to the test's
// output either way, for the record.
void ExpectWithin(const Picture& expected, const Picture& actual, int tolerance,
                  const std::string& what);
