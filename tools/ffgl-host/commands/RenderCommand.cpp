#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "automation/Automation.h"
#include "automation/PluginValues.h"
#include "cli/Errors.h"
#include "cli/Progress.h"
#include "cli/TextMatch.h"
#include "cli/Values.h"
#include "commands/Command.h"
#include "commands/RenderOptions.h"
#include "files/AtomicFile.h"
#include "files/ExclusiveFiles.h"
#include "files/OutputCheck.h"
#include "files/RunOutputs.h"
#include "frameio/FramePattern.h"
#include "frameio/FrameQueue.h"
#include "frameio/FrameSink.h"
#include "frameio/FrameSource.h"
#include "frameio/StandardStreams.h"
#include "hosting/FrameClock.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/MemoryCheck.h"
#include "hosting/PluginInstance.h"
#include "image/ImageCodec.h"
#include "image/TestPicture.h"
#include <ffgl/HostCall.h>

#if defined(FFGL_HOST_VIDEO)
#include "frameio/VideoSink.h"
#include "frameio/VideoSource.h"
#include "video/FFmpegSupport.h"
#endif

namespace {

// Whatever the run has put on disk so far (a saved preset) goes with it.
int Fail(const std::string &message) {
  runoutputs::RemoveAll();
  return cli::Fail("render", message);
}

enum class OutputKind { Png, RawFile, RawStream, Video };

bool IsVideoInput(const RenderOptions &options, const FramePattern &inputPattern) {
  return !options.input.empty() && options.input != "-" && !inputPattern.IsSequence() &&
         !IsPictureFileName(options.input);
}

#if !defined(FFGL_HOST_VIDEO)
const char *const noVideoReason =
    "this build of ffgl-host has no video files (it is made without FFmpeg's "
    "libraries); it "
    "reads and writes pictures and raw frames, and the x86-64 Linux build "
    "reads and writes video";
bool IsVideoName(const std::string &name) {
  for (const char *ending : {".mp4", ".mov", ".mkv", ".webm", ".avi", ".m4v", ".mpg", ".mpeg",
                             ".ts", ".mxf", ".ogv", ".flv", ".wmv", ".nut"}) {
    if (cli::EndsWithIgnoringCase(name, ending)) return true;
  }
  return false;
}
#endif

bool ClassifyOutput(const RenderOptions &options, OutputKind &kind, std::string &error) {
  if (options.output == "-") {
    kind = OutputKind::RawStream;
  } else if (cli::EndsWithIgnoringCase(options.output, ".png")) {
    kind = OutputKind::Png;
  } else if (cli::EndsWithIgnoringCase(options.output, ".raw")) {
    kind = OutputKind::RawFile;
  } else {
#if defined(FFGL_HOST_VIDEO)
    kind = OutputKind::Video;
#else
    error = IsVideoName(options.output)
                ? std::string("cannot write '") + options.output + "': " + noVideoReason
                : "cannot tell the output format of '" + options.output +
                      "': name a .png or .raw file, or '-' for raw frames on "
                      "stdout";
    return false;
#endif
  }
  if (kind != OutputKind::Png && options.time >= 0.0) {
    error = "--time renders one frame to a .png file, not to '" + options.output + "'";
    return false;
  }
  if (kind == OutputKind::Video && options.floatOutput) {
    error =
        "--float writes raw float32 RGBA: name a .raw file or '-', not '" + options.output + "'";
    return false;
  }
  if (kind != OutputKind::Video &&
      (!options.codec.empty() || options.quality >= 0.0 || !options.encoderOptions.empty())) {
    error = "--codec, --quality and --encoder-option are for video output, not '" + options.output +
            "'";
    return false;
  }
  if (kind == OutputKind::Png && options.floatOutput) {
    error =
        "--float writes raw float32 RGBA: name a .raw file or '-', not '" + options.output + "'";
    return false;
  }
  return true;
}

std::unique_ptr<FrameSource> MakeSource(const RenderOptions &options,
                                        const FramePattern &inputPattern) {
  if (options.input.empty()) {
    return MakeTestPictureSource(
        options.size.width > 0 ? options.size.width : defaultPictureWidth,
        options.size.width > 0 ? options.size.height : defaultPictureHeight);
  }
  if (options.input == "-") {
    return MakeRawSource(RawStdin(), options.size.width, options.size.height);
  }
  if (inputPattern.IsSequence()) return MakeImageSequenceSource(inputPattern);
#if defined(FFGL_HOST_VIDEO)
  if (IsVideoInput(options, inputPattern)) {
    VideoRange range;
    range.start = options.time >= 0.0 ? options.time : options.start;
    range.duration = options.duration;
    range.single = options.time >= 0.0;
    return std::make_unique<VideoSource>(options.input, range);
  }
#endif
  return MakeImageFileSource(options.input);
}

// Checks what only a video input takes, before anything is opened.
bool CheckInputKind(const RenderOptions &options, const FramePattern &inputPattern,
                    std::string &error) {
  const bool video = IsVideoInput(options, inputPattern);
#if !defined(FFGL_HOST_VIDEO)
  if (video && IsVideoName(options.input)) {
    error = "cannot read '" + options.input + "': " + noVideoReason;
    return false;
  }
#endif
  if (!video && (options.time >= 0.0 || options.start > 0.0 || options.duration >= 0.0)) {
    error = "--time, --start and --duration need a video input";
    return false;
  }
  return true;
}

// What the reader, the GL thread and the writer share. Held by shared
// pointer so that a reader still blocked on its input when the run fails
// can be left behind safely. The buffers are all the frame memory a run
// has, whatever its length: a still input needs only the first.
struct Pipeline {
  static constexpr int inputBuffers = 3;
  static constexpr int outputBuffers = 3;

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

  void Abort(const std::string &message) {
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
  void Guarded(const Work &work) {
    try {
      work();
    } catch (const std::bad_alloc &) {
      Abort("not enough memory");
    } catch (const std::exception &failure) {
      Abort(failure.what());
    }
  }

  // Reader thread: fills free input buffers in frame order.
  void ReadFrames(long limit) {
    for (long index = 0; limit == 0 || index < limit; ++index) {
      FrameBuffer *frame = freeInputs.Pop();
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
    while (FrameBuffer *frame = readyOutputs.Pop()) {
      if (failed.load()) return;
      std::string message;
      if (!sink->Write(*frame, firstNumber + frame->index, message)) return Abort(message);
      if (!freeOutputs.Push(frame)) return;
    }
  }
};

// What each frame is rendered with besides its picture.
struct FrameTiming {
  const PluginDescription &description;
  const automation::Automation &values;
  bool timed;  // the input's frames carry their own times
  double fps;
  // The time and length of each frame rendered but not yet read back.
  std::deque<std::pair<double, double>> pending;
};

bool CollectFrame(Pipeline &pipeline, RenderTarget &target, FrameTiming &timing, long index) {
  FrameBuffer *out = pipeline.freeOutputs.Pop();
  if (out == nullptr) return false;
  out->index = index;
  out->time = timing.pending.front().first;
  out->duration = timing.pending.front().second;
  timing.pending.pop_front();
  if (!target.FinishReadback(out->bytes.data())) {
    pipeline.Abort("cannot read back frame " + std::to_string(index));
    return false;
  }
  return pipeline.readyOutputs.Push(out);
}

// The GL thread's loop: upload, render, start the readback of this frame
// and collect the one before, so that the reader, the GL work and the
// writer overlap. Answers false once the pipeline has failed.
bool RenderFrames(const RenderOptions &options, const std::shared_ptr<Pipeline> &pipeline,
                  FrameClock &clock, PluginInstance &instance, InputTexture *input,
                  RenderTarget &target, FrameTiming &timing, long expectedFrames) {
  FrameSource &source = *pipeline->source;
  const bool still = source.IsStill();
  const long limit = still ? (options.frames > 0 ? options.frames : 1) : options.frames;
  // An interruption ends the progress line too, so that the shell's prompt
  // starts on a line of its own.
  runoutputs::AtInterrupt(cli::EndProgressLine);
  cli::Progress progress("ffgl-host render", !options.quiet, limit > 0 ? limit : expectedFrames);

  std::thread reader;
  if (still) {
    std::string message;
    FrameBuffer &picture = pipeline->inputs[0];
    if (source.Read(0, picture, message) != FrameSource::Result::Frame) {
      pipeline->Abort(message);
      return false;
    }
    if (input != nullptr) input->Upload(picture.bytes.data());
  } else {
    for (FrameBuffer &buffer : pipeline->inputs) pipeline->freeInputs.Push(&buffer);
    reader =
        std::thread([pipeline, limit] { pipeline->Guarded([&] { pipeline->ReadFrames(limit); }); });
  }
  for (FrameBuffer &buffer : pipeline->outputs) pipeline->freeOutputs.Push(&buffer);
  std::thread writer([pipeline] { pipeline->Guarded([&] { pipeline->WriteFrames(); }); });

  long collected = 0;
  for (long index = 0; limit == 0 || index < limit; ++index) {
    if (pipeline->failed.load()) break;
    double time = static_cast<double>(index) / timing.fps;
    double duration = 1.0 / timing.fps;
    if (!still) {
      FrameBuffer *frame = pipeline->readyInputs.Pop();
      if (frame == nullptr) break;  // end of input, or a failure
      if (timing.timed) {
        time = frame->time;
        duration = frame->duration;
      }
      if (input != nullptr) input->Upload(frame->bytes.data());
      pipeline->freeInputs.Push(frame);
    }
    std::string message;
    if (!automation::Send(instance, timing.description, timing.values.ValuesAt(time), message)) {
      pipeline->Abort(message);
      break;
    }
    if (timing.timed) {
      clock.BeforeFrameAt(index, time);
    } else {
      clock.BeforeFrame(index);
    }
    target.Prepare();
    if (input != nullptr) input->Prepare();
    if (!instance.RenderFrame(input != nullptr ? &input->Record() : nullptr, index, message)) {
      pipeline->Abort(message);
      break;
    }
    timing.pending.emplace_back(time, duration);
    if (target.Pending() == target.Depth() &&
        !CollectFrame(*pipeline, target, timing, collected++)) {
      break;
    }
    target.StartReadback();
    progress.Update(index + 1);
  }
  while (!pipeline->failed.load() && target.Pending() > 0) {
    if (!CollectFrame(*pipeline, target, timing, collected++)) break;
  }
  // An empty pipe would otherwise "succeed" without writing anything.
  if (collected == 0 && !pipeline->failed.load()) pipeline->Abort("the input holds no frame");
  pipeline->readyOutputs.Close();
  writer.join();
  progress.Done();
  if (reader.joinable()) {
    if (pipeline->failed.load()) {
      // The reader may sit in a read that only its producer can end; it
      // holds the pipeline alive by itself and dies with the process.
      pipeline->freeInputs.Close();
      pipeline->readyInputs.Close();
      reader.detach();
    } else {
      pipeline->freeInputs.Close();
      pipeline->readyInputs.Close();
      reader.join();
    }
  }
  return !pipeline->failed.load();
}

bool CheckFrameCount(const RenderOptions &options, OutputKind kind,
                     const FramePattern &outputPattern, const FrameSource &source,
                     std::string &error) {
  if (kind != OutputKind::Png || outputPattern.IsSequence() || options.time >= 0.0) return true;
  const bool several = source.IsStill() ? options.frames > 1 : options.frames != 1;
  if (several && !(options.input == "-" && options.frames == 0)) {
    error = "output '" + options.output +
            "' names one file but there is more than one frame; use a pattern "
            "such as "
            "out%04d.png";
    return false;
  }
  return true;
}

// Before anything is written: no output may be a file the run reads (the
// first frame stands for a sequence), nor both outputs one file. A preset
// may be saved over the one read, to update it.
bool CheckRunFiles(const RenderOptions &options, OutputKind kind, const FramePattern &inputPattern,
                   const FramePattern &outputPattern, const FrameSource &source,
                   std::string &error) {
  std::vector<RunFile> reads = {{"the plug-in", options.plugin}};
  if (!options.input.empty() && options.input != "-") {
    reads.push_back({"the input (-i)", inputPattern.IsSequence()
                                           ? inputPattern.Name(source.FirstNumber())
                                           : options.input});
  }
  if (!options.automation.empty()) reads.push_back({"--automation", options.automation});
  std::vector<RunFile> writes;
  if (kind != OutputKind::RawStream) {
    writes.push_back({"-o", outputPattern.Name(source.FirstNumber())});
  }
  if (!options.savePreset.empty()) writes.push_back({"--save-preset", options.savePreset});
  return CheckOutputs(reads, writes, options.noOverwrite, error);
}

// Host memory for the frame buffers plus what the GL keeps (llvmpipe keeps
// it in host memory too): the input texture and the render target.
std::uint64_t FrameMemory(const RenderOptions &options, const FrameSource &source, int width,
                          int height, bool feedsInput) {
  const std::uint64_t inputBytes = static_cast<std::uint64_t>(source.Width()) * source.Height() * 4;
  const std::uint64_t outputBytes =
      static_cast<std::uint64_t>(width) * height * (options.floatOutput ? 16 : 4);
  const int inputs = source.IsStill() ? 1 : Pipeline::inputBuffers;
  std::uint64_t total = inputBytes * inputs + outputBytes * Pipeline::outputBuffers +
                        RenderTarget::GLBytes(width, height, options.floatOutput);
  // A power-of-two texture can be four times the picture.
  if (feedsInput) total += inputBytes * (options.powerOfTwo ? 4 : 1);
  return total;
}

int Render(const RenderOptions &options) {
  std::string error;
  if (options.noOverwrite) runoutputs::KeepExisting();
  OutputKind kind = OutputKind::Png;
  FramePattern inputPattern;
  FramePattern outputPattern;
  if (!ClassifyOutput(options, kind, error)) return Fail(error);
  if (kind != OutputKind::RawStream && !outputPattern.Parse(options.output, error)) {
    return Fail(error);
  }
  // A name that exists is that file, whatever '%' it holds.
  if (!options.input.empty() && options.input != "-" &&
      files::Look(options.input) == files::Found::Nothing &&
      !inputPattern.Parse(options.input, error)) {
    return Fail(error);
  }
  if (!CheckInputKind(options, inputPattern, error)) return Fail(error);
#if defined(FFGL_HOST_VIDEO)
  // Every failure comes back to us and is said in one line; FFmpeg's own
  // lines (x264's banner, a demuxer's complaint) would only add noise.
  av_log_set_level(AV_LOG_QUIET);
#endif

  auto session = HostSession::Open(options.plugin, {"render", false, false, true}, error);
  if (!session) return Fail(error);
  const PluginDescription &description = session->Description();
  automation::Automation values(automation::ParametersOf(description));
  if (!automation::Gather(description,
                          {options.preset, options.force, options.automation, options.parameters},
                          values, error)) {
    return Fail(error);
  }
  if (description.minInputs > 1) {
    return Fail("plug-in needs " + std::to_string(description.minInputs) +
                " inputs; render supplies one");
  }

  auto pipeline = std::make_shared<Pipeline>();
  pipeline->source = MakeSource(options, inputPattern);
  if (!pipeline->source->Open(error)) return Fail(error);
  FrameSource &source = *pipeline->source;
  pipeline->firstNumber = source.FirstNumber();
  if (!CheckFrameCount(options, kind, outputPattern, source, error)) return Fail(error);
  if (!CheckRunFiles(options, kind, inputPattern, outputPattern, source, error)) return Fail(error);
#if defined(FFGL_HOST_VIDEO)
  const auto *video = IsVideoInput(options, inputPattern)
                          ? static_cast<const VideoSource *>(pipeline->source.get())
                          : nullptr;
#else
  const void *video = nullptr;
#endif
  const int width = options.size.width > 0 ? options.size.width : source.Width();
  const int height = options.size.width > 0 ? options.size.height : source.Height();
  const bool feedsInput = description.maxInputs >= 1;
  if (!CheckMemoryFor(std::to_string(width) + "x" + std::to_string(height) +
                          (options.floatOutput ? " in float" : ""),
                      FrameMemory(options, source, width, height, feedsInput), error)) {
    return Fail(error);
  }

  if (!options.savePreset.empty()) {
    double first = 0.0;
#if defined(FFGL_HOST_VIDEO)
    if (video != nullptr) first = video->FirstTime();
#endif
    // Every parameter's value at the first frame: the options' where they
    // name it, else the plug-in's default.
    const std::string text = automation::PresetText(description, values.ValuesAt(first));
    if (!WriteWholeFile(options.savePreset, text.data(), text.size(), error)) return Fail(error);
  }

  if (!session->StartGL(error)) return Fail(error);
  const HostGL &gl = session->GL();
  RenderTarget target(gl);
  if (!target.Create(width, height, options.floatOutput, error)) return Fail(error);
  InputTexture input(gl);
  if (feedsInput && !input.Create(source.Width(), source.Height(), options.powerOfTwo, error)) {
    return Fail(error);
  }
  const std::size_t inputBytes = static_cast<std::size_t>(source.Width()) * source.Height() * 4;
  const int inputBuffers = source.IsStill() ? 1 : Pipeline::inputBuffers;
  for (int i = 0; i < inputBuffers; ++i) pipeline->inputs[i].bytes.resize(inputBytes);
  for (FrameBuffer &buffer : pipeline->outputs) buffer.bytes.resize(target.FrameBytes());

  switch (kind) {
    case OutputKind::Png: pipeline->sink = MakePngSink(outputPattern, width, height); break;
    case OutputKind::RawFile: pipeline->sink = MakeRawFileSink(outputPattern); break;
    case OutputKind::Video: {
#if defined(FFGL_HOST_VIDEO)
      video::WriterSettings settings;
      settings.width = width;
      settings.height = height;
      double offset = 0.0;
      if (video != nullptr) {
        const video::VideoInfo &info = video->Info();
        if (info.frameRate.num > 0) settings.frameRate = info.frameRate;
        settings.timeBase = info.timeBase;
        settings.picture = info.picture;
        settings.copyStreamsFrom = video->Path();
        offset = info.startTime;
        // A cut starts its output, pictures and copied streams alike, at its
        // first frame.
        if (options.start > 0.0) settings.from = offset + video->FirstTime();
        if (options.duration >= 0.0) settings.to = offset + options.start + options.duration;
      } else {
        settings.frameRate = {static_cast<int>(std::lround(options.fps * 1000)), 1000};
      }
      settings.codec = options.codec;
      settings.quality = options.quality;
      settings.encoderOptions = options.encoderOptions;
      pipeline->sink = MakeVideoSink(options.output, settings, offset, error);
      if (!pipeline->sink) return Fail(error);
#endif
      break;
    }
    case OutputKind::RawStream: {
      std::FILE *stream = TakeStdoutForFrames();
      if (stream == nullptr) return Fail("cannot take standard output for frames");
      pipeline->sink = MakeRawStreamSink(stream);
      break;
    }
  }

  bool succeeded = false;
  {
    FrameClock clock(options.fps, options.realtime);
    if (!options.realtime && !FrameClock::CanFix() && !options.quiet && cli::StderrIsTerminal()) {
      std::fprintf(stderr,
                   "ffgl-host render: warning: this platform cannot "
                   "fix the plug-in's clock\n");
    }
    clock.BeforeSetup();
    target.Prepare();
    auto instance = PluginInstance::Create(session->Plugin(), width, height, error);
    if (!instance) return Fail(error);
    FrameTiming timing{description, values, video != nullptr, options.fps, {}};
    long expectedFrames = 0;
#if defined(FFGL_HOST_VIDEO)
    if (video != nullptr) expectedFrames = video->ExpectedFrames();
#endif
    succeeded = RenderFrames(options, pipeline, clock, *instance, feedsInput ? &input : nullptr,
                             target, timing, expectedFrames);
  }
  if (succeeded && !(pipeline->sink->Finish(error) && runoutputs::Commit(error))) {
    pipeline->Abort(error);
  }
  if (pipeline->failed.load()) {
    pipeline->sink->Abandon();
    return Fail(pipeline->error);
  }
  return 0;
}

}  // namespace

int RunRender(const CommandArgs &args) { return cli::RunCommand(args, RenderSpec, Render); }
