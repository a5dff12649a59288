#pragma once

#include <memory>
#include <string>

#include "frameio/FramePattern.h"
#include "frameio/FrameSource.h"

// What a run reads, as -i names it.
struct InputRequest {
  std::string path;  // empty: the built-in test picture; "-": raw RGBA8 frames on stdin
  // The test picture's size (0: its default) or the raw frames' size.
  int width = 0;
  int height = 0;
  VideoRange range;  // a video's part; only a video takes one
};

enum class InputKind { TestPicture, RawStream, Sequence, Picture, Video };

struct InputChoice {
  InputKind kind = InputKind::TestPicture;
  FramePattern pattern;  // a sequence's

  // Every frame the same picture, read once.
  bool IsStill() const { return kind == InputKind::TestPicture || kind == InputKind::Picture; }
};

// Decides what the request names before anything is opened. A name that
// exists is that file whatever '%' it holds; else a name with '%' is a
// frame pattern; a name that does not end as a picture is a video where
// this build reads video, and a picture elsewhere. False with a one-line
// reason: a malformed pattern, a video file name where this build has no
// video, a range for an input that is no video.
bool ChooseInput(const InputRequest& request, InputChoice& choice, std::string& error);

// The source for the choice, not opened yet.
std::unique_ptr<FrameSource> MakeSource(const InputRequest& request, const InputChoice& choice);
