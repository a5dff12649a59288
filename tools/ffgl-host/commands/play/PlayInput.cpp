/*
 * Supplies play's input picture: a generated test picture, a decoded still, or a looping video
 * read one frame ahead. PictureAt maps play seconds into the loop and rewinds when time goes back.
 * It copies each due frame into picture, flipped to bottom row first. The loop length is learned
 * only when the reader first runs out.
 */
#include "commands/play/PlayInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "video/VideoReader.h"
#include "image/ImageCodec.h"
#include "image/TestPicture.h"

PlayInput::~PlayInput() = default;

std::unique_ptr<PlayInput> PlayInput::Open(const std::string& path, int width, int height,
                                           std::string& error) {
  std::unique_ptr<PlayInput> input(new PlayInput());
  if (path.empty()) {
    input->width = width > 0 ? width : defaultPictureWidth;
    input->height = height > 0 ? height : defaultPictureHeight;
    input->picture.resize(static_cast<std::size_t>(input->width) * input->height * 4);
    MakeTestPicture(input->width, input->height, input->picture.data());
    return input;
  }
  if (IsPictureFileName(path)) {
    if (!DecodeImageFile(path, input->picture, input->width, input->height, error)) return nullptr;
    return input;
  }
  input->reader = video::VideoReader::Open(path, error);
  if (!input->reader) return nullptr;
  const video::VideoInfo& info = input->reader->Info();
  input->width = info.width;
  input->height = info.height;
  input->picture.resize(static_cast<std::size_t>(info.width) * info.height * 4);
  input->next = std::make_unique<video::VideoFrame>();
  // Rewind reads the first frame into next and sets firstTime; a video with no frame at all is
  // refused.
  if (!input->Rewind(error)) return nullptr;
  if (!input->haveNext) {
    error = "'" + path + "' holds no video frame";
    return nullptr;
  }
  return input;
}

bool PlayInput::ReadNext(std::string& error) {
  haveNext = reader->Read(*next, error);
  // A failed read with no error text is taken as the end of the video.
  if (!haveNext && !error.empty()) return false;
  // E.g. a last frame shown at 9.96 s lasting 0.04 s gives a 10.0 s loop; the 1 ms floor keeps
  // fmod's divisor above zero.
  if (!haveNext && loopLength <= 0.0) {
    // The end: the loop lasts until the last frame's own end.
    loopLength = std::max(shownTime + std::max(next->duration, 0.0), 1e-3);
  }
  return true;
}

bool PlayInput::Rewind(std::string& error) {
  if (!reader->Seek(reader->Info().startTime, error)) return false;
  // -1 marks nothing shown yet, so the next PictureAt copies the first frame whatever its time.
  shownTime = -1.0;
  if (!ReadNext(error)) return false;
  if (!haveNext) return true;
  firstTime = next->time;
  shown = false;
  return true;
}

bool PlayInput::PictureAt(double seconds, const std::uint8_t*& pixels, bool& changed,
                          std::string& error) {
  pixels = picture.data();
  // A still picture reports changed only on the first call.
  changed = !shown;
  shown = true;
  if (!reader) return true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const double position =
        loopLength > 0.0 ? std::fmod(std::max(seconds, 0.0), loopLength) : std::max(seconds, 0.0);
    // Time moved back, by the loop wrapping or a reset, so decoding starts again from the first
    // frame.
    if (shownTime >= 0.0 && position < shownTime) {
      if (!Rewind(error)) return false;
    }
    bool advanced = false;
    // Copies every due frame in turn, ending on the latest one whose offset from the first frame
    // is at most position.
    while (haveNext && (shownTime < 0.0 || next->time - firstTime <= position)) {
      // Frames arrive top row first; textures take the bottom row first.
      const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
      for (int y = 0; y < height; ++y) {
        std::memcpy(picture.data() + rowBytes * static_cast<std::size_t>(height - 1 - y),
                    next->rgba.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
      }
      shownTime = next->time - firstTime;
      advanced = true;
      if (!ReadNext(error)) return false;
    }
    changed = changed || advanced;
    // Past the end only now known: fold the time into the loop once more.
    if (haveNext || loopLength <= 0.0 || position < loopLength) break;
  }
  return true;
}
