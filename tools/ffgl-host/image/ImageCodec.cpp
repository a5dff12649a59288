/*
 * Decodes picture files with stb_image into RGBA8 rows stored bottom row first, and encodes RGBA8
 * to PNG in memory through stb_image_write's callback. Decoding reads the whole file first, then
 * checks limits both on the file size and on the decoded picture's sides. IsPictureFileName judges
 * a path only by its ending, ignoring case.
 */
#include "image/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/TextMatch.h"

namespace {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot read image '" + path + "': " + std::strerror(errno);
    return false;
  }
  bytes.clear();
  std::uint8_t chunk[65536];
  std::size_t got = 0;
  // Reads 64 KiB at a time until fread returns 0, which happens both at end of file and on error;
  // ferror below tells the two apart.
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    error = "cannot read image '" + path + "': read error";
    return false;
  }
  return true;
}

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool DecodeImageFile(const std::string& path, std::vector<std::uint8_t>& pixels, int& width,
                     int& height, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  // stbi_load_from_memory takes an int length, hence the bound at the largest int.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
    error = "cannot read image '" + path + "': " + (bytes.empty() ? "empty file" : "too large");
    return false;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  // The final 4 makes stb expand every source to four channels whatever the file holds.
  stbi_uc* decoded =
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (decoded == nullptr) {
    error = "cannot read image '" + path + "': " + stbi_failure_reason();
    return false;
  }
  if (w < 1 || h < 1 || w > maxImageSide || h > maxImageSide) {
    stbi_image_free(decoded);
    error = "image '" + path + "' is " + std::to_string(w) + "x" + std::to_string(h) +
            ", outside 1 to " + std::to_string(maxImageSide) + " per side";
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  pixels.resize(rowBytes * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // stb returns the top row first, so decoded row y lands at row h-1-y; in a 3-row image row 0
    // goes to row 2.
    std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(h - 1 - y),
                decoded + rowBytes * static_cast<std::size_t>(y), rowBytes);
  }
  stbi_image_free(decoded);
  width = w;
  height = h;
  return true;
}

bool EncodePng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& png) {
  png.clear();
  // Rows go out in the order given with a stride of width*4 bytes, so callers pass the top row
  // first for an upright PNG.
  return stbi_write_png_to_func(AppendToVector, &png, width, height, 4, pixels, width * 4) != 0;
}

bool IsPictureFileName(const std::string& path) {
  for (const char* ending : {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif", ".psd", ".hdr",
                             ".pic", ".pnm", ".ppm", ".pgm"}) {
    if (cli::EndsWithIgnoringCase(path, ending)) return true;
  }
  return false;
}
