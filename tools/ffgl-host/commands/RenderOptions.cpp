/*
 * Builds the command-line description of `render`, binding each option to a field of the
 * `RenderOptions` passed in. Times and `--quality` are parsed by lambdas here; the rest use the
 * generic option kinds. A final check rejects combinations that no single option can rule out.
 * Every lambda captures a field or `o` by reference, so the options object must outlive the
 * returned spec.
 */
#include "commands/RenderOptions.h"

#include "cli/Values.h"
#include "frameio/OutputDrivers.h"
#include "image/ImageCodec.h"

namespace {

// A time in seconds ("4", "4s", "250ms"), from 0 on.
cli::Option Seconds(const std::string& name, const std::string& help, double& into) {
  // `into` is captured by reference, so the field it names must outlive the spec. `expected` is
  // set before parsing, so every rejected text carries the same description of what was wanted.
  return cli::Custom(name, "T", help, [&into](const std::string& text, std::string& expected) {
    expected = "a time in seconds from 0, such as 4, 1.5s or 250ms";
    double seconds = 0.0;
    // Only values of 0 or more are stored. The fields' negative defaults (`duration` -1, `time`
    // -1) therefore still mean "not given" after parsing: "-1" is refused rather than stored. For
    // example, "250ms" stores 0.25 if `ParseSeconds` accepts that form, as the help says.
    if (!cli::ParseSeconds(text, seconds) || seconds < 0.0) return false;
    into = seconds;
    return true;
  });
}

}  // namespace

// `spec.check` is attached after the option table is built, and the whole spec is returned by
// value.
cli::CommandSpec RenderSpec(RenderOptions& o) {
  // Both sides of `--size` are bounded by `maxImageSide`; the lower bound, 1x1, is passed with the
  // option.
  const cli::Size largest{maxImageSide, maxImageSide};
  cli::CommandSpec spec{
      "render",
      "Runs a FreeFrame GL effect offline on video files, pictures, sequences or raw\nvideo.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
      {
          cli::Text("-i", "INPUT",
                    "input: a video file (mp4, mov, mkv, webm, ...; the\n"
                    "x86-64 Linux build), a picture (PNG, or any format\n"
                    "stb_image reads), a pattern such as in%04d.png for a\n"
                    "numbered sequence (from 0, or from 1 if 0 is missing;\n"
                    "a name with % that names an existing file is that\n"
                    "file), or '-' for raw RGBA8 frames on stdin until EOF\n"
                    "(needs --size); without -i, a built-in test picture\n"
                    "(640x360 unless --size)",
                    o.input),
          cli::Assignments("-p", "NAME=VALUE",
                           "set a parameter, by name (any case) or index; numbers\n"
                           "for numeric parameters, any text for text parameters;\n"
                           "keyframes NAME=0s:0.2,4s:0.9 move it over the input's\n"
                           "time (linear between, held outside)",
                           o.parameters),
          cli::Text("--preset", "FILE.json", "parameter values by name, applied before the rest",
                    o.preset),
          cli::Flag("--force", "apply a preset saved from another plug-in", o.force),
          cli::Text("--automation", "FILE.json",
                    "parameter values and keyframes by name, applied after\n"
                    "--preset and before -p",
                    o.automation),
          cli::Text("--save-preset", "FILE.json",
                    "write every parameter's value at the first frame as a\n"
                    "preset",
                    o.savePreset),
          cli::SizeOption("--size", "output size (default: the input's size)", o.size, {1, 1},
                          largest),
          cli::Count("--frames", "N", "number of frames (default 1; all of a sequence or\npipe)",
                     o.frames, 1, 999999999),
          cli::Number("--fps", "F",
                      "frame rate of the plug-in's clock (default 30): frame\n"
                      "i sees exactly i/F seconds since set-up (a video's\n"
                      "frames bring their own times instead)",
                      o.fps, 0.0, 1e6),
          cli::Flag("--realtime",
                    "pace frames by the wall clock and let the plug-in read\n"
                    "the real clock",
                    o.realtime),
          cli::Flag("--pot", "place the input inside a power-of-two texture, as many\nhosts do",
                    o.powerOfTwo),
          cli::Flag("--float",
                    "render into RGBA32F and write raw little-endian float32\n"
                    "RGBA (.raw or stdout only; PNG output is refused)",
                    o.floatOutput),
          cli::Flag("--quiet", "no progress line", o.quiet),
          cli::Short(cli::Flag("--no-overwrite",
                               "refuse to replace an output file that exists (default:\n"
                               "replace it, once the run has succeeded)",
                               o.noOverwrite),
                     "-n"),
          Seconds("--start", "video input: begin at the frame shown at T", o.start),
          Seconds("--duration", "video input: render T seconds", o.duration),
          Seconds("--time", "video input: render only the frame shown at T (to PNG)", o.time),
          cli::Text("--codec", "NAME",
                    "video output: the encoder (libx264, libx265, libvpx-vp9,\n"
                    "ffv1, prores_ks, ...; default: the container's usual one)",
                    o.codec),
          cli::Custom("--quality", "Q",
                      "video output: the encoder's rate factor or quantiser\n"
                      "(lower is better, 0 lossless where the encoder has it;\n"
                      "default: visually transparent)",
                      [&o](const std::string& text, std::string& expected) {
                        // Set before parsing, so a failed parse reports the accepted range.
                        expected = "a number from 0 to 1000";
                        double value = 0.0;
                        // Out-of-range or unparsable text leaves `o.quality` at its previous
                        // value, which is -1 unless set earlier.
                        if (!cli::ParseNumber(text, value) || value < 0.0 || value > 1000.0) {
                          return false;
                        }
                        // Anything from 0 to 1000 is kept as given; what it means is left to the
                        // encoder.
                        o.quality = value;
                        return true;
                      }),
          cli::Assignments("--encoder-option", "KEY=VALUE",
                           "video output: an option for the encoder", o.encoderOptions),
          cli::Required(cli::Text("-o", "OUT", OutputHelp(), o.output)),
      },
      "Raw frames are RGBA, rows top to bottom, no padding. A video input sets the\n"
      "plug-in's clock to each frame's own time, keeps its rate and timestamps, and\n"
      "a video output copies its audio untouched.\n"
      "Outputs that exist are replaced (overwritten) by default, but only when the\n"
      "whole run has succeeded: until then new files wait under temporary names, so\n"
      "an interrupted or failed run leaves every file as it was and no new one;\n"
      "-n refuses instead. An output that is the input (by any path) is refused.\n"
      "A name with % is a frame pattern, unless it names a file that exists: -i\n"
      "then reads that file. Write %% for a % in an output pattern.\n"
      "A video output keeps the input's rotation, pixel aspect ratio, field order,\n"
      "colour (primaries, transfer, matrix, range) and alpha where its container and\n"
      "encoder can hold them, and a note names what they cannot. Where an encoder\n"
      "refuses odd sides, an even --size, --codec ffv1 or .png frames take them.\n"};
  // This check works on the parsed fields as a whole, catching pairs of options that are only
  // wrong together.
  spec.check = [&o](std::string& error) {
    // A width of 0 can only mean `--size` was not given, since `SizeOption` takes sides from 1 up.
    // Raw stdin frames carry no size of their own.
    if (o.input == "-" && o.size.width == 0) {
      error = "raw input (-i -) needs --size";
      return false;
    }
    // `time >= 0` and `duration >= 0` mean those options were given. `start` is tested with `> 0`,
    // so `--start 0` passes with `--time`, being the default anyway. For example, `--time 2
    // --duration 0` is refused, because 0 >= 0.
    if (o.time >= 0.0 && (o.start > 0.0 || o.duration >= 0.0)) {
      error = "--time renders one frame; it takes no --start or --duration";
      return false;
    }
    return true;
  };
  // The spec is returned by value, but its lambdas still refer to `o`.
  return spec;
}
