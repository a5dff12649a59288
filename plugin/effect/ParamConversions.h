#pragma once

#include <cstdint>

#include <colourwave/Mappings.h>

// What the clock and the program make of stored parameter values and of
// the host's texture sizes.

using colourwave::SpeedFactor;

// The part of the texture the image covers, from the unsigned sizes in
// double precision. A texture size of 0 says nothing usable; the whole
// texture is taken rather than dividing by zero.
inline float TextureExtent(std::uint32_t imageSize, std::uint32_t textureSize) {
  if (textureSize == 0) return 1.0f;
  return static_cast<float>(static_cast<double>(imageSize) / static_cast<double>(textureSize));
}
