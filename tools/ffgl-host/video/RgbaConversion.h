#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

struct SwsContext;

namespace video {

// The colour matrix and range of a Y'CbCr picture, as swscale needs them.
struct ColourDetails {
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;  // unspecified: BT.601, as FFmpeg assumes
  bool fullRange = false;
};

// Converts between tightly packed RGBA8 and a decoder's or encoder's pixel
// format of the same size. The swscale context is made once for a format
// and size and reused while they stay the same.
class RgbaConversion {
 public:
  RgbaConversion() = default;
  ~RgbaConversion();
  RgbaConversion(const RgbaConversion&) = delete;
  RgbaConversion& operator=(const RgbaConversion&) = delete;

  // `frame` (any format swscale reads) into `rgba`, width * height * 4 bytes.
  bool ToRgba(const AVFrame& frame, ColourDetails colour, std::uint8_t* rgba, std::string& error);

  // `rgba` into `frame`, whose format, size and buffers are set.
  bool FromRgba(const std::uint8_t* rgba, AVFrame& frame, ColourDetails colour, std::string& error);

 private:
  bool Prepare(AVPixelFormat from, AVPixelFormat to, int width, int height, int flags,
               std::string& error);

  SwsContext* context = nullptr;
  AVPixelFormat fromFormat = AV_PIX_FMT_NONE;
  AVPixelFormat toFormat = AV_PIX_FMT_NONE;
  int preparedWidth = 0;
  int preparedHeight = 0;
};

// The Y'CbCr colour of a frame as its decoder tagged it: the deprecated
// full-range "J" formats and AVCOL_RANGE_JPEG both mean full range.
ColourDetails ColourOf(const AVFrame& frame);

}  // namespace video
