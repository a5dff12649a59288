#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGBA8 pictures for the frei0r tests, rows top to bottom as frei0r frames
// and picture files both have them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Colours and alphas spread over the whole cube, different for each `seed`
// (a clip's frames differ from one another).
Picture MakePattern(int width, int height, int seed);

bool WritePng(const std::string& path, const Picture& picture);
// An empty picture when the file cannot be read.
Picture ReadPng(const std::string& path);

// The largest difference between two pictures' bytes; -1 when their sizes
// differ.
int LargestDifference(const Picture& a, const Picture& b);
