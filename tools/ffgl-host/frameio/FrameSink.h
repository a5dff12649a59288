#pragma once

#include <string>
#include <vector>

#include "frameio/FrameQueue.h"

// Where output frames go. Frames arrive top row first. Files wait as the
// run's temporaries (RunOutputs) until the command commits them; a sink
// that fails or is abandoned removes them, so a failed run leaves every
// file as it was (a stream cannot be taken back). Each kind of sink is
// opened by its output driver (OutputDriver.h).
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // `number` is the frame's number for file patterns.
  virtual bool Write(const FrameBuffer& frame, long number, std::string& error) = 0;
  virtual bool Finish(std::string& error) = 0;
  virtual void Abandon() = 0;
  // What the output leaves out of what it was given (a stream, the alpha),
  // one line each for the user; known once the sink is open.
  virtual std::vector<std::string> Notes() const { return {}; }
};
