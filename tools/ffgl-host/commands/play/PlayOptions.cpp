/*
 * Declares play's command line: the plug-in argument, the options with their help text and ranges,
 * two parsers for the repeatable --set and --key, and a check run after parsing. The check fills
 * in the fps default and refuses scripted changes or keys without a fixed clock.
 */
#include "commands/play/PlayOptions.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "cli/Values.h"
#include "image/ImageCodec.h"

namespace {

// A name --key accepts and the GLFW key it presses; these are the keys Play handles.
struct KeyName {
  const char* name;
  int key;
};

const KeyName keyNames[] = {{"space", GLFW_KEY_SPACE},  {"right", GLFW_KEY_RIGHT},
                            {"r", GLFW_KEY_R},          {"s", GLFW_KEY_S},
                            {"p", GLFW_KEY_P},          {"tab", GLFW_KEY_TAB},
                            {"escape", GLFW_KEY_ESCAPE}};

}  // namespace

cli::CommandSpec PlaySpec(PlayOptions& o) {
  cli::CommandSpec spec{
      "play",
      "Shows a FreeFrame GL effect live in a window, with a control per parameter.",
      {{"PLUGIN", "the plug-in library (.so)", &o.plugin}},
      {
          cli::Text("-i", "IMAGE|VIDEO",
                    "input: a picture (PNG, JPEG, ... as stb_image reads them)\n"
                    "or a video file (played in a loop); without -i, the\n"
                    "built-in test picture (640x360 unless --size)",
                    o.input),
          cli::Assignments("-p", "NAME=VALUE",
                           "set a parameter at the start, by name (any case) or index",
                           o.parameters),
          cli::SizeOption("--size", "window size (default: the input's size)", o.size, {1, 1},
                          {maxImageSide, maxImageSide}),
          cli::Flag("--no-panel", "start with the panel hidden (Tab shows it)", o.noPanel),
          cli::Count("--frames", "N", "scripted: quit after N frames", o.frames, 1, 999999999),
          cli::Number("--fps", "F",
                      "scripted: fix the plug-in's clock so that frame k\n"
                      "sees exactly k/F seconds, as render --fps does\n"
                      "(default with --frames: 30)",
                      o.fps, 0.0, 1e6),
          cli::Custom(
              "--set", "NAME=VALUE@FRAME", "change a parameter before frame FRAME (from 0)",
              [&o](const std::string& text, std::string& expected) {
                expected = "NAME=VALUE@FRAME, FRAME a whole number";
                // rfind takes the last @, so the value may itself contain @; only the text after
                // the last one is the frame.
                const std::size_t at = text.rfind('@');
                ScriptedChange change;
                if (at == std::string::npos ||
                    !cli::ParseCount(text.substr(at + 1), change.frame) ||
                    !cli::SplitAssignment(text.substr(0, at), change.name, change.value)) {
                  return false;
                }
                o.changes.push_back(change);
                return true;
              },
              true),
          cli::Custom(
              "--key", "KEY@FRAME",
              "press a key before frame FRAME: space, right, r, s, p,\ntab or escape",
              [&o](const std::string& text, std::string& expected) {
                expected = "KEY@FRAME, KEY one of space, right, r, s, p, tab, escape";
                const std::size_t at = text.rfind('@');
                ScriptedKey pressed;
                if (at == std::string::npos ||
                    !cli::ParseCount(text.substr(at + 1), pressed.frame)) {
                  return false;
                }
                for (const KeyName& known : keyNames) {
                  // The whole text before @ must match a name: compare checks the prefix, and the
                  // length check rejects longer text such as "spaces@3". Matching is
                  // case-sensitive, so "Space@3" is refused.
                  if (text.compare(0, at, known.name) == 0 &&
                      at == std::string(known.name).size()) {
                    pressed.key = known.key;
                    o.keys.push_back(pressed);
                    return true;
                  }
                }
                return false;
              },
              true),
          cli::Text("--snapshot", "FILE",
                    "write the plug-in's last frame as PNG (without the\npanel) on quitting",
                    o.snapshot),
          cli::Text("--window-snapshot", "FILE",
                    "write the window's last frame as PNG, panel included,\non quitting",
                    o.windowSnapshot),
      },
      "Keys: space pauses, right arrow steps one frame, R resets the clock (a new\n"
      "instance), S saves the frame as PNG, P saves a preset (JSON), Tab hides the\n"
      "panel, Esc quits. Files are saved in the current directory. Without --frames\n"
      "or --fps the wall clock drives the plug-in, less the time spent paused.\n"};
  spec.check = [&o](std::string& error) {
    // --frames alone implies --fps 30, so every run with a frame count has a fixed clock.
    if (o.frames > 0 && o.fps == 0.0) o.fps = 30.0;
    // Changes and keys are tied to frame numbers, so they are refused on the wall clock; when both
    // are given the message names --set.
    if ((!o.changes.empty() || !o.keys.empty()) && o.fps == 0.0) {
      error = std::string(o.changes.empty() ? "--key" : "--set") +
              " needs a scripted run (--frames or --fps)";
      return false;
    }
    return true;
  };
  return spec;
}
