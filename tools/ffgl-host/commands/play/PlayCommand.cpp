/*
 * Runs `play`: it checks the snapshot paths, opens the plug-in session and builds the panel's
 * parameter list from the defaults plus -p, then parses every --set value before the input and
 * window open. Each loop pass merges window and scripted keys, applies scripted changes and sends
 * changed parameters. It then sets the clock, uploads the input picture and renders, optionally
 * reads back and saves files, draws the panel and presents. Live runs are also paced to the
 * refresh rate. Snapshots are written after the loop, and the pending outputs are committed
 * together or removed on failure.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "automation/Automation.h"
#include "automation/PluginValues.h"
#include "cli/Errors.h"
#include "cli/WallClock.h"
#include "commands/Command.h"
#include "commands/play/PlayClock.h"
#include "commands/play/PlayInput.h"
#include "commands/play/PlayOptions.h"
#include "commands/play/PlayPanel.h"
#include "files/AtomicFile.h"
#include "files/ExclusiveFiles.h"
#include "files/OutputCheck.h"
#include "files/RunOutputs.h"
#include "frameio/OutputDrivers.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/PluginInstance.h"
#include "commands/play/WindowTarget.h"
#include <ffgl/Records.h>

namespace {

int Fail(const std::string& message) { return cli::Fail("play", message); }

// A --set change resolved to a parameter index; its value is kept as text and parsed again when
// its frame comes.
struct Change {
  std::size_t parameter;  // into the parameter list
  std::string value;
  long frame;
};

// The panel's value of a parameter as automation holds it.
automation::ParameterValue ValueOf(const PanelParameter& parameter) {
  automation::ParameterValue value;
  value.index = parameter.description->index;
  value.name = parameter.description->name;
  value.isText = parameter.description->type == ParamTypeText;
  value.number = parameter.number;
  value.text = parameter.text;
  return value;
}

// Parses into a copy of the value and writes back only on success, so bad text leaves the
// parameter untouched; success marks it for the next SendChanges.
bool ParseValue(PanelParameter& parameter, const std::string& text, std::string& error) {
  automation::ParameterValue value = ValueOf(parameter);
  if (!automation::ReadValue({value.index, value.name, value.isText}, text, value, error)) {
    return false;
  }
  parameter.number = static_cast<float>(value.number);
  parameter.text = value.text;
  parameter.changed = true;
  return true;
}

bool FindIndex(const PluginDescription& description, const std::string& name, std::size_t& index,
               std::string& error) {
  const ParameterDescription* found = description.FindParameter(name, error);
  if (found == nullptr) return false;
  // The index is the found description's offset within description.parameters, by pointer
  // difference, so FindParameter must return a pointer into that vector.
  index = static_cast<std::size_t>(found - description.parameters.data());
  return true;
}

// Sends what changed (code 8), then reads back every display text (code 7).
bool SendChanges(PluginInstance& instance, std::vector<PanelParameter>& parameters,
                 std::string& error) {
  for (PanelParameter& parameter : parameters) {
    if (parameter.changed) {
      // The flag is cleared before sending, so a failed send is not retried next frame unless the
      // value changes again; parameters after the failing one stay marked.
      parameter.changed = false;
      if (!automation::Send(instance, *parameter.description, ValueOf(parameter), error)) {
        return false;
      }
    }
  }
  for (PanelParameter& parameter : parameters) {
    if (!instance.DisplayText(parameter.description->index, parameter.shown)) {
      // A parameter whose display text cannot be read shows none rather than a stale one.
      parameter.shown.clear();
    }
  }
  return true;
}

// A key's save is complete at once, and never replaces a file: were the
// free name taken meanwhile, the save fails and the other file stays.
std::string SaveNow(bool written, const std::string& name, std::string& error) {
  // Commit runs only if the write succeeded; on any failure the pending outputs are dropped and
  // the error text becomes the status message.
  const bool saved = written && runoutputs::Commit(error);
  if (!saved) runoutputs::RemoveAll();
  return saved ? "saved " + name : error;
}

// "ZentrelFx-0003.png": the first number not yet taken in the current
// directory, so that nothing saved before is overwritten.
std::string FreeName(const std::string& stem, const std::string& extension) {
  std::string base;
  for (const char c : stem) {
    // Letters and digits are kept and every other byte becomes an underscore, e.g. "Zentrel Fx"
    // gives "Zentrel_Fx".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    base += plain ? c : '_';
  }
  if (base.empty()) base = "play";
  // Counts up from 1 until files::Look finds nothing; %04d pads to four digits but wider numbers
  // still fit, e.g. 12345 gives "-12345".
  for (int number = 1;; ++number) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%04d", number);
    const std::string name = base + suffix + extension;
    if (files::Look(name) == files::Found::Nothing) return name;
  }
}

std::string PresetText(const PluginDescription& description,
                       const std::vector<PanelParameter>& parameters) {
  std::vector<automation::ParameterValue> values;
  for (const PanelParameter& parameter : parameters) values.push_back(ValueOf(parameter));
  return automation::PresetText(description, values);
}

// Everything with GL objects, made in the window's context and gone before
// the window is.
struct Scene {
  // Members are destroyed in reverse order: the panel first, then the instance, then the texture.
  std::unique_ptr<InputTexture> texture;
  std::unique_ptr<PluginInstance> instance;
  std::unique_ptr<PlayPanel> panel;
};

int Play(const PlayOptions& options) {
  std::string error;
  // The files the run reads, checked against each snapshot path before anything opens.
  std::vector<RunFile> reads = {{"the plug-in", options.plugin}};
  if (!options.input.empty()) reads.push_back({"the input (-i)", options.input});
  // The two snapshots may name one file: the window's, written last, stays.
  for (const RunFile& snapshot : {RunFile{"--snapshot", options.snapshot},
                                  RunFile{"--window-snapshot", options.windowSnapshot}}) {
    if (!snapshot.path.empty() && !CheckOutputs(reads, {snapshot}, false, error)) {
      return Fail(error);
    }
  }
  auto session = HostSession::Open(options.plugin, {"play", false, false, true}, error);
  if (!session) return Fail(error);
  const PluginDescription& description = session->Description();
  // Only one input texture is ever supplied, so a plug-in requiring two or more is refused before
  // a window is made.
  if (description.minInputs > 1) {
    return Fail("plug-in needs " + std::to_string(description.minInputs) +
                " inputs; play supplies one");
  }

  // Every value is checked before the window opens.
  std::vector<PanelParameter> parameters;
  // The starting values are EveryValue's with no overrides; value.index picks the description each
  // panel entry points at.
  for (const automation::ParameterValue& value : automation::EveryValue(description, {})) {
    PanelParameter parameter;
    parameter.description = &description.parameters[value.index];
    parameter.number = static_cast<float>(value.number);
    parameter.text = value.text;
    parameters.push_back(parameter);
  }
  // -p assignments apply in the order given, so a later one for the same parameter wins.
  for (const auto& [name, value] : options.parameters) {
    std::size_t index = 0;
    if (!FindIndex(description, name, index, error) ||
        !ParseValue(parameters[index], value, error)) {
      return Fail(error);
    }
  }
  std::vector<Change> changes;
  for (const ScriptedChange& change : options.changes) {
    std::size_t index = 0;
    if (!FindIndex(description, change.name, index, error)) return Fail(error);
    // Parsed into a throwaway copy only to reject bad text up front; the real parameter changes
    // when its frame comes.
    PanelParameter probe = parameters[index];
    if (!ParseValue(probe, change.value, error)) return Fail(error);
    changes.push_back({index, change.value, change.frame});
  }

  // Only the test picture is made at --size; a picture or video keeps its own size, and the window
  // takes --size when set, else the input's size.
  auto input = PlayInput::Open(options.input, options.input.empty() ? options.size.width : 0,
                               options.input.empty() ? options.size.height : 0, error);
  if (!input) return Fail(error);
  const int width = options.size.width > 0 ? options.size.width : input->Width();
  const int height = options.size.width > 0 ? options.size.height : input->Height();

  auto window = WindowTarget::Open(width, height, description.name + " - ffgl-host play", error);
  if (!window) return Fail(error);
  // A plug-in that accepts no input gets no texture and renders with a null input record.
  const bool feedsInput = description.maxInputs >= 1;
  const HostGL& gl = window->GL();

  // Set wherever a break leaves the loop; the Scene scope then ends, so its GL objects go while
  // the window still exists.
  bool failed = false;
  {
    Scene scene;
    if (feedsInput) {
      scene.texture = std::make_unique<InputTexture>(gl);
      if (!scene.texture->Create(input->Width(), input->Height(), false, error)) {
        return Fail(error);
      }
    }
    // The panel takes the mouse only when --frames is not given.
    scene.panel = std::make_unique<PlayPanel>(*window, options.frames == 0);
    const double refresh = window->RefreshRate();
    PlayClock clock(options.fps, refresh);

    // The old instance goes before the clock resets, and the new one is made in the prepared
    // context at the framebuffer size, which may differ from the window size. Marking every
    // parameter sends all current values to the fresh instance on the next SendChanges.
    auto makeInstance = [&]() {
      scene.instance.reset();
      clock.Reset();
      window->Prepare();
      int w = 0;
      int h = 0;
      window->FramebufferSize(w, h);
      scene.instance = PluginInstance::Create(session->Plugin(), w, h, error);
      if (!scene.instance) return false;
      for (PanelParameter& parameter : parameters) parameter.changed = true;
      return true;
    };
    if (!makeInstance()) return Fail(error);

    PanelStatus status;
    status.plugin = description.name;
    status.fixedClock = clock.Fixed();
    bool showPanel = !options.noPanel;
    bool paused = false;
    long frame = 0;  // frames drawn since the start, for --frames and --set
    // Frames since the last R reset, passed to RenderFrame and shown on the panel, while scripted
    // keys and changes follow frame.
    long sinceReset = 0;
    double lastFrameWall = cli::WallSeconds();
    // The wall time by which the next live frame is due, used for pacing below.
    double paceDue = lastFrameWall;
    double smoothedSeconds = 0.0;
    std::vector<std::uint8_t> output;
    std::vector<std::uint8_t> shown;
    int outputWidth = 0;
    int outputHeight = 0;
    int shownWidth = 0;
    int shownHeight = 0;

    while (!window->CloseRequested()) {
      window->PollEvents();
      bool step = false;
      bool saveFrame = false;
      bool savePreset = false;
      // Scripted keys for this frame join the window's keys, so both are handled the same way.
      std::vector<int> keys = window->TakeKeys();
      for (const ScriptedKey& pressed : options.keys) {
        if (pressed.frame == frame) keys.push_back(pressed.key);
      }
      for (const int key : keys) {
        // Escape closes even while the panel takes text; every other key is then left to the text
        // field.
        if (key == GLFW_KEY_ESCAPE) window->RequestClose();
        if (scene.panel->WantsKeyboard()) continue;
        switch (key) {
          case GLFW_KEY_SPACE: paused = !paused; break;
          case GLFW_KEY_RIGHT:
            paused = true;
            step = true;
            break;
          case GLFW_KEY_R:
            // This break leaves only the switch; the remaining keys are still handled, and the
            // loop ends at the check after them.
            if (!makeInstance()) {
              failed = true;
              break;
            }
            // Only sinceReset restarts; frame keeps counting, so --frames, --set and --key stay on
            // the run's own count.
            sinceReset = 0;
            break;
          case GLFW_KEY_S: saveFrame = true; break;
          case GLFW_KEY_P: savePreset = true; break;
          case GLFW_KEY_TAB: showPanel = !showPanel; break;
          default: break;
        }
      }
      if (failed || window->CloseRequested()) break;

      for (const Change& change : changes) {
        // Scripted values were parsed successfully before the window opened, so the result is not
        // checked here.
        if (change.frame == frame) ParseValue(parameters[change.parameter], change.value, error);
      }
      // A step moves the clock before this frame's time is set, so the stepped frame is drawn at
      // the new time.
      if (step) clock.Advance();
      if (!SendChanges(*scene.instance, parameters, error)) {
        // Fatal with --frames or on the very first frame; otherwise the run goes on.
        if (options.frames > 0 || frame == 0) {
          failed = true;
          break;
        }
        status.message = error;  // a value moved live: say so and go on
      }

      clock.BeforeFrame(paused);
      const std::uint8_t* pixels = nullptr;
      bool changed = false;
      // A video follows the clock's seconds, so a pause holds its frame; changed tells whether the
      // texture needs a new upload.
      if (!input->PictureAt(clock.Seconds(), pixels, changed, error)) {
        failed = true;
        break;
      }
      window->Prepare();
      if (scene.texture) {
        // Uploads only when the picture differs, e.g. just once for a still picture.
        if (changed) scene.texture->Upload(pixels);
        scene.texture->Prepare();
      }
      if (!scene.instance->RenderFrame(scene.texture ? &scene.texture->Record() : nullptr,
                                       sinceReset, error)) {
        failed = true;
        break;
      }

      // Computed before frame is incremented: with --frames 3, frames 0, 1 and 2 are drawn and the
      // loop ends after frame 2.
      const bool last = options.frames > 0 && frame + 1 == options.frames;
      // Every frame may be the last: the window can be closed at any time.
      const bool keepOutput = saveFrame || !options.snapshot.empty();
      // Read back before the panel is drawn, so output holds the plug-in's picture alone.
      if (keepOutput && !window->ReadBack(output, outputWidth, outputHeight)) {
        error = "cannot read back frame " + std::to_string(frame);
        failed = true;
        break;
      }
      if (saveFrame) {
        // Each save takes the first free name at that moment, and Existing::Keep keeps a file that
        // appears under it meanwhile.
        const std::string name = FreeName(description.name, ".png");
        status.message = SaveNow(WritePicture(name, output, outputWidth, outputHeight, error,
                                              runoutputs::Existing::Keep),
                                 name, error);
        std::printf("%s\n", status.message.c_str());
      }
      if (savePreset) {
        const std::string name = FreeName(description.name, ".json");
        const std::string text = PresetText(description, parameters);
        status.message = SaveNow(
            WriteWholeFile(name, text.data(), text.size(), error, runoutputs::Existing::Keep), name,
            error);
        std::printf("%s\n", status.message.c_str());
      }

      const double now = cli::WallSeconds();
      const double elapsed = now - lastFrameWall;
      lastFrameWall = now;
      // Exponential smoothing with weight 0.1 on the newest interval; frame 0 takes its interval
      // as is, e.g. 0.016 then 0.020 gives 0.0164.
      smoothedSeconds = frame == 0 ? elapsed : smoothedSeconds * 0.9 + elapsed * 0.1;
      status.frame = sinceReset;
      status.seconds = clock.Seconds();
      status.paused = paused;
      // A fixed clock reports its nominal rate, not the measured one.
      if (clock.Fixed()) {
        status.frameMilliseconds = 1000.0 / options.fps;
        status.fps = options.fps;
      } else {
        status.frameMilliseconds = smoothedSeconds * 1000.0;
        status.fps = smoothedSeconds > 0.0 ? 1.0 / smoothedSeconds : 0.0;
      }
      if (showPanel) scene.panel->Draw(parameters, status);
      // Read after the panel is drawn and before Present, so the copy includes the panel.
      if (!options.windowSnapshot.empty() && !window->ReadBack(shown, shownWidth, shownHeight)) {
        error = "cannot read back the window";
        failed = true;
        break;
      }
      window->Present();
      if (!clock.Fixed()) {
        // Where the display does not wait for its refresh (no vsync, a
        // virtual X server), the refresh rate still paces the frames.
        const double presented = cli::WallSeconds();
        // Due one refresh after the last due time, but never more than one refresh behind now, so
        // a slow frame does not start a burst of catch-up frames. E.g. at 60 Hz, presented at
        // 1.000 with paceDue 0.900 gives max(0.9167, 0.9833) = 0.9833, and no sleep.
        paceDue = std::max(paceDue + 1.0 / refresh, presented - 1.0 / refresh);
        if (paceDue > presented) {
          std::this_thread::sleep_for(std::chrono::duration<double>(paceDue - presented));
        }
      }

      // A paused clock stands still while frame and sinceReset still count.
      if (!paused) clock.Advance();
      ++frame;
      ++sinceReset;
      if (last) break;
    }

    const bool wantsSnapshot = !options.snapshot.empty() || !options.windowSnapshot.empty();
    // A window closed before any frame was drawn leaves no picture to write.
    if (!failed && wantsSnapshot && frame == 0) {
      error = "the window closed before the first frame: no snapshot";
      failed = true;
    }
    // --snapshot reads back every frame, so output holds the final one.
    if (!failed && !options.snapshot.empty() &&
        !WritePicture(options.snapshot, output, outputWidth, outputHeight, error)) {
      failed = true;
    }
    // The window as seen: a screen shows it opaque whatever its alpha.
    for (std::size_t i = 3; i < shown.size(); i += 4) shown[i] = 255;
    if (!failed && !options.windowSnapshot.empty() &&
        !WritePicture(options.windowSnapshot, shown, shownWidth, shownHeight, error)) {
      failed = true;
    }
  }
  // All pending outputs are committed together once the scene's GL objects are gone; on failure
  // every pending file is removed.
  if (!failed && !runoutputs::Commit(error)) failed = true;
  if (failed) {
    runoutputs::RemoveAll();
    return Fail(error);
  }
  return 0;
}

}  // namespace

// Parses the arguments with PlaySpec and runs Play on the result.
int RunPlay(const CommandArgs& args) { return cli::RunCommand(args, PlaySpec, Play); }
