/*
 * Makes repeatable RGBA8 test pictures, reads and writes them as PNG through stb_image, and finds
 * the largest byte difference between two pictures of equal size.
 */
#include "Pictures.h"

#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#include "stb_image_write.h"

Picture MakePattern(int width, int height, int seed) {
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  // The state moves on once per pixel, ramp or not, so each pixel's bytes depend only on its
  // position, the picture size and the seed.
  std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      // Ramps along the picture for smooth areas, a xorshift for the rest.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Blocks of 4 by 4 pixels alternate: with seed 3 the block at x 0..3, y 0..3 gives (0 + 0 +
      // 3) % 3 = 0, so noise, and the next block to the right gives 1, a ramp.
      const bool ramp = ((x / 4 + y / 4 + seed) % 3) != 0;
      // x = width - 1 gives 255; max(1, ...) keeps a picture one pixel wide from dividing by zero.
      px[0] = ramp ? static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)) : state & 0xFF;
      px[1] = ramp ? static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)) : state >> 8;
      px[2] = ramp ? static_cast<std::uint8_t>((x + y + seed * 40) & 0xFF) : state >> 16;
      px[3] = ramp ? static_cast<std::uint8_t>(255 - ((x * 7 + seed * 31) & 0xFF)) : state >> 24;
    }
  }
  return p;
}

bool WritePng(const std::string& path, const Picture& picture) {
  return stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4) != 0;
}

Picture ReadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  // The last argument asks for 4 channels whatever the file holds, so the copy below always takes
  // width * height * 4 bytes.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  Picture p;
  if (data == nullptr) return p;
  p.width = width;
  p.height = height;
  p.rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return p;
}

int LargestDifference(const Picture& a, const Picture& b) {
  // -1 marks pictures that cannot be compared, apart from 0 for identical bytes.
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return -1;
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) {
    largest = std::max(largest, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  }
  return largest;
}
