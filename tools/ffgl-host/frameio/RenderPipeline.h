#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frameio/FrameSink.h"
#include "frameio/FrameSource.h"
#include "hosting/FrameClock.h"
#include "hosting/GLTarget.h"
#include "hosting/PluginInstance.h"

// One render's frames from a source through the plug-in into a sink, in
// three stages around two queues of buffers: a reader thread fills input
// buffers in frame order; the caller's thread, where the GL context is
// current, uploads each, sets the parameters, has the plug-in draw it and
// starts reading it back while the next one draws; a writer thread hands
// finished frames to the sink. The buffers are made once, before the first
// frame: they are all the frame memory a run has, whatever its length.
class RenderPipeline {
 public:
  static constexpr int inputBuffers = 3;
  static constexpr int outputBuffers = 3;

  // Host memory the buffers take for `source` (opened) and output frames of
  // `outputFrameBytes`.
  static std::uint64_t BufferBytes(const FrameSource& source, std::uint64_t outputFrameBytes);

  // What the caller's thread draws with.
  struct Drawing {
    PluginInstance& instance;
    InputTexture* input;  // null: the plug-in takes no input
    RenderTarget& target;
    FrameClock& clock;
    // Before each frame: sets the parameters for its time on the input's
    // timeline; false with a reason ends the run.
    std::function<bool(double seconds, std::string& error)> beforeFrame;
  };

  // How many frames and at what times.
  struct Pacing {
    long frames = 0;          // 0: every frame of the input; one of a still
    double fps = 30.0;        // the times of frames that bring none
    bool timed = false;       // the input's frames bring their own times (video)
    long expectedFrames = 0;  // for the progress line where `frames` is 0; 0: unknown
    bool progress = false;    // a progress line on a terminal
    std::string who;          // starts the progress line: "ffgl-host render"
  };

  // `source` has been opened.
  explicit RenderPipeline(std::unique_ptr<FrameSource> source);
  ~RenderPipeline();
  RenderPipeline(const RenderPipeline&) = delete;
  RenderPipeline& operator=(const RenderPipeline&) = delete;

  FrameSource& Source() const;

  // Makes the buffers and runs to the end of the input or to the first
  // failure; false once the run has failed (Finish says why).
  bool Run(std::unique_ptr<FrameSink> sink, const Drawing& drawing, const Pacing& pacing);

  // After Run, once the plug-in's instance is gone: finishes the sink and
  // moves the run's files into place; after a failure, takes back what the
  // sink wrote instead. False with the run's one-line reason.
  bool Finish(std::string& error);

 private:
  struct Shared;
  // Shared with the reader thread, which a failed run may leave blocked on
  // its input: it then keeps what it uses alive by itself.
  std::shared_ptr<Shared> shared;
};
