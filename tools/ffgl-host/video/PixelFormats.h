#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

// What the reader, the writer and the conversions ask of a pixel format.
namespace video {

bool IsRgb(AVPixelFormat format);
bool HasAlpha(AVPixelFormat format);
// Chroma at less than one sample a pixel in either direction (4:2:0, 4:2:2).
bool IsSubsampled(AVPixelFormat format);

// The deprecated full-range "J" formats as their plain twins, setting
// `fullRange` for them; any other format as it is.
AVPixelFormat WithoutJpegAlias(AVPixelFormat format, bool& fullRange);

}  // namespace video
