#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "automation/PluginValues.h"
#include "cli/Errors.h"
#include "cli/Progress.h"
#include "commands/Command.h"
#include "commands/RenderOptions.h"
#include "files/AtomicFile.h"
#include "files/OutputCheck.h"
#include "files/RunOutputs.h"
#include "frameio/InputChoice.h"
#include "frameio/OutputDrivers.h"
#include "frameio/RenderPipeline.h"
#include "hosting/FrameClock.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/MemoryCheck.h"
#include "hosting/PluginInstance.h"

namespace {

// Whatever the run has put on disk so far (a saved preset) goes with it.
int Fail(const std::string& message) {
  runoutputs::RemoveAll();
  return cli::Fail("render", message);
}

InputRequest InputOf(const RenderOptions& options) {
  InputRequest request;
  request.path = options.input;
  request.width = options.size.width;
  request.height = options.size.height;
  request.range.start = options.time >= 0.0 ? options.time : options.start;
  request.range.duration = options.duration;
  request.range.single = options.time >= 0.0;
  return request;
}

// How many frames reach the output, as far as the options and the kind of
// input tell before anything is read.
FrameCount CountOf(const RenderOptions& options, const InputChoice& input) {
  if (options.time >= 0.0) return FrameCount::One;
  if (input.IsStill()) return options.frames > 1 ? FrameCount::Several : FrameCount::One;
  if (options.frames == 1) return FrameCount::One;
  if (input.kind == InputKind::RawStream && options.frames == 0) return FrameCount::Unknown;
  return FrameCount::Several;
}

OutputRequest OutputOf(const RenderOptions& options, const InputChoice& input) {
  OutputRequest request;
  request.path = options.output;
  request.frames = CountOf(options, input);
  request.floatPixels = options.floatOutput;
  request.oneFrameAt = options.time >= 0.0;
  request.codec = options.codec;
  request.quality = options.quality;
  request.encoderOptions = options.encoderOptions;
  request.fps = options.fps;
  return request;
}

// Before anything is written: no output may be a file the run reads (the
// first frame stands for a sequence), nor both outputs one file. A preset
// may be saved over the one read, to update it.
bool CheckRunFiles(const RenderOptions& options, const OutputDriver& driver,
                   const OutputRequest& request, const InputChoice& input,
                   const FrameSource& source, std::string& error) {
  std::vector<RunFile> reads = {{"the plug-in", options.plugin}};
  if (!options.input.empty() && options.input != "-") {
    reads.push_back({"the input (-i)", input.pattern.IsSequence()
                                           ? input.pattern.Name(source.FirstNumber())
                                           : options.input});
  }
  if (!options.automation.empty()) reads.push_back({"--automation", options.automation});
  std::vector<RunFile> writes;
  const std::string first = driver.firstFile(request, source.FirstNumber());
  if (!first.empty()) writes.push_back({"-o", first});
  if (!options.savePreset.empty()) writes.push_back({"--save-preset", options.savePreset});
  return CheckOutputs(reads, writes, options.noOverwrite, error);
}

// Host memory for the frame buffers plus what the GL keeps (llvmpipe keeps
// it in host memory too): the input texture and the render target.
std::uint64_t FrameMemory(const RenderOptions& options, const FrameSource& source, int width,
                          int height, bool feedsInput) {
  const std::uint64_t inputBytes = static_cast<std::uint64_t>(source.Width()) * source.Height() * 4;
  const std::uint64_t outputBytes =
      static_cast<std::uint64_t>(width) * height * (options.floatOutput ? 16 : 4);
  std::uint64_t total = RenderPipeline::BufferBytes(source, outputBytes) +
                        RenderTarget::GLBytes(width, height, options.floatOutput);
  // A power-of-two texture can be four times the picture.
  if (feedsInput) total += inputBytes * (options.powerOfTwo ? 4 : 1);
  return total;
}

int Render(const RenderOptions& options) {
  std::string error;
  if (options.noOverwrite) runoutputs::KeepExisting();
  // What the run reads and writes is decided, and refused where it must be,
  // before anything is opened.
  const OutputDriver* driver = DriverFor(options.output, error);
  if (driver == nullptr) return Fail(error);
  const InputRequest inputRequest = InputOf(options);
  InputChoice input;
  if (!ChooseInput(inputRequest, input, error)) return Fail(error);
  OutputRequest request = OutputOf(options, input);
  const std::string refused = driver->refuses(request);
  if (!refused.empty()) return Fail(refused);

  auto session = HostSession::Open(options.plugin, {"render", false, false, true}, error);
  if (!session) return Fail(error);
  const PluginDescription& description = session->Description();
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

  std::unique_ptr<FrameSource> opened = MakeSource(inputRequest, input);
  if (!opened->Open(error)) return Fail(error);
  RenderPipeline pipeline(std::move(opened));
  const FrameSource& source = pipeline.Source();
  if (!CheckRunFiles(options, *driver, request, input, source, error)) return Fail(error);
  const int width = options.size.width > 0 ? options.size.width : source.Width();
  const int height = options.size.width > 0 ? options.size.height : source.Height();
  const bool feedsInput = description.maxInputs >= 1;
  if (!CheckMemoryFor(std::to_string(width) + "x" + std::to_string(height) +
                          (options.floatOutput ? " in float" : ""),
                      FrameMemory(options, source, width, height, feedsInput), error)) {
    return Fail(error);
  }

  if (!options.savePreset.empty()) {
    // Every parameter's value at the first frame: the options' where they
    // name it, else the plug-in's default.
    const std::string text =
        automation::PresetText(description, values.ValuesAt(source.FirstTime()));
    if (!WriteWholeFile(options.savePreset, text.data(), text.size(), error)) return Fail(error);
  }

  if (!session->StartGL(error)) return Fail(error);
  const HostGL& gl = session->GL();
  RenderTarget target(gl);
  if (!target.Create(width, height, options.floatOutput, error)) return Fail(error);
  InputTexture texture(gl);
  if (feedsInput && !texture.Create(source.Width(), source.Height(), options.powerOfTwo, error)) {
    return Fail(error);
  }

  request.width = width;
  request.height = height;
  request.videoInput = source.Video();
  std::unique_ptr<FrameSink> sink = driver->open(request, error);
  if (!sink) return Fail(error);
  // What the output leaves out of the input is said even with --quiet, which
  // only silences the progress line.
  for (const std::string& note : sink->Notes()) {
    std::fprintf(stderr, "ffgl-host render: note: %s\n", note.c_str());
  }

  {
    FrameClock clock(options.fps, options.realtime);
    if (!options.realtime && !FrameClock::CanFix() && !options.quiet && cli::StderrIsTerminal()) {
      std::fprintf(stderr,
                   "ffgl-host render: warning: this platform cannot fix the plug-in's clock\n");
    }
    clock.BeforeSetup();
    target.Prepare();
    auto instance = PluginInstance::Create(session->Plugin(), width, height, error);
    if (!instance) return Fail(error);
    const RenderPipeline::Drawing drawing{
        *instance, feedsInput ? &texture : nullptr, target, clock,
        // Code 8 for every parameter the options name, with its value then.
        [&](double seconds, std::string& message) {
          return automation::Send(*instance, description, values.ValuesAt(seconds), message);
        }};
    RenderPipeline::Pacing pacing;
    pacing.frames = options.frames;
    pacing.fps = options.fps;
    pacing.timed = source.Video() != nullptr;
    pacing.expectedFrames = source.ExpectedFrames();
    pacing.progress = !options.quiet;
    pacing.who = "ffgl-host render";
    pipeline.Run(std::move(sink), drawing, pacing);
  }
  if (!pipeline.Finish(error)) return Fail(error);
  return 0;
}

}  // namespace

int RunRender(const CommandArgs& args) { return cli::RunCommand(args, RenderSpec, Render); }
