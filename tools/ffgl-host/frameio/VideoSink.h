#pragma once

#include <memory>
#include <string>

#include "video/VideoWriter.h"
#include "frameio/FrameSink.h"

// Frames into a video file through the video writer, at their own times
// (`timeOffset` + the frame's timeline seconds = the source's seconds). The
// writer's temporary is listed with the run's outputs: the run's commit puts
// it in place, a failure or an interruption takes it back. Each of the
// writer's notes (a stream, the alpha or the rotation the output cannot
// hold) goes to stderr as a line. Null with a
// one-line reason when the writer cannot start (unknown container, no such
// encoder, a bad option).
std::unique_ptr<FrameSink> MakeVideoSink(const std::string& path,
                                         const video::WriterSettings& settings, double timeOffset,
                                         std::string& error);
