#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures in files. In memory every input picture is RGBA8 with its bottom
// row first, the order GL textures take; every output picture arrives with
// its top row first, the order files and pipes use.

// Keeps width * height * 16 bytes well inside size_t and GL's limits.
constexpr int maxImageSide = 16384;

// Reads any picture stb_image understands (PNG, JPEG, BMP, ...) as RGBA8,
// bottom row first. False with a one-line reason in `error`.
// Whether a file name ends as a still picture that DecodeImageFile reads
// (PNG, JPEG, BMP, ...); hosts take any other file for a video.
bool IsPictureFileName(const std::string& path);

bool DecodeImageFile(const std::string& path, std::vector<std::uint8_t>& pixels, int& width,
                     int& height, std::string& error);

// Encodes top-row-first RGBA8 as PNG into `png`.
bool EncodePng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& png);
