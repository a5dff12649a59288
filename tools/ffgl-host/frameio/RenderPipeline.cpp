#include "frameio/RenderPipeline.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

#include "cli/Progress.h"
#include "files/RunOutputs.h"
#include "frameio/FrameQueue.h"

// The time and length of each frame drawn but not yet read back.
using PendingTimes = std::deque<std::pair<double, double>>;

struct RenderPipeline::Shared {
  std::unique_ptr<FrameSource> source;
  std::unique_ptr<FrameSink> sink;
  long firstNumber = 0;
  FrameBuffer inputs[inputBuffers];
  FrameBuffer outputs[outputBuffers];
  FrameQueue freeInputs{inputBuffers};
  FrameQueue readyInputs{inputBuffers};
  FrameQueue freeOutputs{outputBuffers};
  FrameQueue readyOutputs{outputBuffers};
  std::atomic<bool> failed{false};
  std::mutex errorMutex;
  std::string error;

  void Abort(const std::string& message) {
    {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!failed.load()) error = message;
      failed.store(true);
    }
    freeInputs.Close();
    readyInputs.Close();
    freeOutputs.Close();
    readyOutputs.Close();
  }

  // Runs a thread's work; decoding and encoding allocate, and an allocation
  // that fails must end the run like any other failure, not the process.
  template <typename Work>
  void Guarded(const Work& work) {
    try {
      work();
    } catch (const std::bad_alloc&) {
      Abort("not enough memory");
    } catch (const std::exception& failure) {
      Abort(failure.what());
    }
  }

  // Reader thread: fills free input buffers in frame order.
  void ReadFrames(long limit) {
    for (long index = 0; limit == 0 || index < limit; ++index) {
      FrameBuffer* frame = freeInputs.Pop();
      if (frame == nullptr) return;
      frame->index = index;
      std::string message;
      const FrameSource::Result result = source->Read(index, *frame, message);
      if (result == FrameSource::Result::Failed) return Abort(message);
      if (result == FrameSource::Result::End) break;
      if (!readyInputs.Push(frame)) return;
    }
    readyInputs.Close();
  }

  // Writer thread: hands finished frames to the sink.
  void WriteFrames() {
    while (FrameBuffer* frame = readyOutputs.Pop()) {
      if (failed.load()) return;
      std::string message;
      if (!sink->Write(*frame, firstNumber + frame->index, message)) return Abort(message);
      if (!freeOutputs.Push(frame)) return;
    }
  }

  // GL thread: the oldest frame read back, with its time, to the writer.
  bool CollectFrame(RenderTarget& target, PendingTimes& pending, long index) {
    FrameBuffer* out = freeOutputs.Pop();
    if (out == nullptr) return false;
    out->index = index;
    out->time = pending.front().first;
    out->duration = pending.front().second;
    pending.pop_front();
    if (!target.FinishReadback(out->bytes.data())) {
      Abort("cannot read back frame " + std::to_string(index));
      return false;
    }
    return readyOutputs.Push(out);
  }
};

std::uint64_t RenderPipeline::BufferBytes(const FrameSource& source,
                                          std::uint64_t outputFrameBytes) {
  const std::uint64_t inputBytes = static_cast<std::uint64_t>(source.Width()) * source.Height() * 4;
  const int inputs = source.IsStill() ? 1 : inputBuffers;
  return inputBytes * inputs + outputFrameBytes * outputBuffers;
}

RenderPipeline::RenderPipeline(std::unique_ptr<FrameSource> source)
    : shared(std::make_shared<Shared>()) {
  shared->firstNumber = source->FirstNumber();
  shared->source = std::move(source);
}

RenderPipeline::~RenderPipeline() = default;

FrameSource& RenderPipeline::Source() const { return *shared->source; }

// Upload, draw, start the readback of this frame and collect the one
// before, so that the reader, the GL work and the writer overlap.
bool RenderPipeline::Run(std::unique_ptr<FrameSink> sink, const Drawing& drawing,
                         const Pacing& pacing) {
  const std::shared_ptr<Shared> pipeline = shared;
  FrameSource& source = *pipeline->source;
  pipeline->sink = std::move(sink);
  const std::size_t inputBytes = static_cast<std::size_t>(source.Width()) * source.Height() * 4;
  const bool still = source.IsStill();
  for (int i = 0; i < (still ? 1 : inputBuffers); ++i) pipeline->inputs[i].bytes.resize(inputBytes);
  for (FrameBuffer& buffer : pipeline->outputs) buffer.bytes.resize(drawing.target.FrameBytes());

  const long limit = still ? (pacing.frames > 0 ? pacing.frames : 1) : pacing.frames;
  // An interruption ends the progress line too, so that the shell's prompt
  // starts on a line of its own.
  runoutputs::AtInterrupt(cli::EndProgressLine);
  cli::Progress progress(pacing.who, pacing.progress, limit > 0 ? limit : pacing.expectedFrames);

  InputTexture* input = drawing.input;
  RenderTarget& target = drawing.target;
  std::thread reader;
  if (still) {
    std::string message;
    FrameBuffer& picture = pipeline->inputs[0];
    if (source.Read(0, picture, message) != FrameSource::Result::Frame) {
      pipeline->Abort(message);
      return false;
    }
    if (input != nullptr) input->Upload(picture.bytes.data());
  } else {
    for (FrameBuffer& buffer : pipeline->inputs) pipeline->freeInputs.Push(&buffer);
    reader =
        std::thread([pipeline, limit] { pipeline->Guarded([&] { pipeline->ReadFrames(limit); }); });
  }
  for (FrameBuffer& buffer : pipeline->outputs) pipeline->freeOutputs.Push(&buffer);
  std::thread writer([pipeline] { pipeline->Guarded([&] { pipeline->WriteFrames(); }); });

  PendingTimes pending;
  long collected = 0;
  for (long index = 0; limit == 0 || index < limit; ++index) {
    if (pipeline->failed.load()) break;
    double time = static_cast<double>(index) / pacing.fps;
    double duration = 1.0 / pacing.fps;
    if (!still) {
      FrameBuffer* frame = pipeline->readyInputs.Pop();
      if (frame == nullptr) break;  // end of input, or a failure
      if (pacing.timed) {
        time = frame->time;
        duration = frame->duration;
      }
      if (input != nullptr) input->Upload(frame->bytes.data());
      pipeline->freeInputs.Push(frame);
    }
    std::string message;
    if (!drawing.beforeFrame(time, message)) {
      pipeline->Abort(message);
      break;
    }
    if (pacing.timed) {
      drawing.clock.BeforeFrameAt(index, time);
    } else {
      drawing.clock.BeforeFrame(index);
    }
    target.Prepare();
    if (input != nullptr) input->Prepare();
    if (!drawing.instance.RenderFrame(input != nullptr ? &input->Record() : nullptr, index,
                                      message)) {
      pipeline->Abort(message);
      break;
    }
    pending.emplace_back(time, duration);
    if (target.Pending() == target.Depth() &&
        !pipeline->CollectFrame(target, pending, collected++)) {
      break;
    }
    target.StartReadback();
    progress.Update(index + 1);
  }
  while (!pipeline->failed.load() && target.Pending() > 0) {
    if (!pipeline->CollectFrame(target, pending, collected++)) break;
  }
  // An empty pipe would otherwise "succeed" without writing anything.
  if (collected == 0 && !pipeline->failed.load()) pipeline->Abort("the input holds no frame");
  pipeline->readyOutputs.Close();
  writer.join();
  progress.Done();
  if (reader.joinable()) {
    pipeline->freeInputs.Close();
    pipeline->readyInputs.Close();
    if (pipeline->failed.load()) {
      // The reader may sit in a read that only its producer can end; it
      // holds the pipeline alive by itself and dies with the process.
      reader.detach();
    } else {
      reader.join();
    }
  }
  return !pipeline->failed.load();
}

bool RenderPipeline::Finish(std::string& error) {
  Shared& pipeline = *shared;
  std::string reason;
  if (!pipeline.failed.load() && pipeline.sink &&
      !(pipeline.sink->Finish(reason) && runoutputs::Commit(reason))) {
    pipeline.Abort(reason);
  }
  if (!pipeline.failed.load()) return true;
  if (pipeline.sink) pipeline.sink->Abandon();
  error = pipeline.error;
  return false;
}
