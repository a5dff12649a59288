#pragma once

#include <cstdint>

constexpr int defaultPictureWidth = 640;
constexpr int defaultPictureHeight = 360;

// Fills `pixels` (width * height * 4 bytes, bottom row first) with the
// built-in test picture: colour bars over a hue sweep over a grey ramp.
void MakeTestPicture(int width, int height, std::uint8_t* pixels);
