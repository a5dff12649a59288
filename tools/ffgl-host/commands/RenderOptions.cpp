#include "commands/RenderOptions.h"

#include "image/ImageCodec.h"

cli::CommandSpec RenderSpec(RenderOptions& o) {
  const cli::Size largest{maxImageSide, maxImageSide};
  cli::CommandSpec spec{
      "render",
      "Runs a FreeFrame GL effect offline on pictures, sequences or raw video.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
      {
          cli::Text("-i", "IMAGE",
                    "input picture (PNG, or any format stb_image reads);\n"
                    "a pattern such as in%04d.png reads a numbered sequence\n"
                    "(from 0, or from 1 if 0 is missing); '-' reads raw RGBA8\n"
                    "frames from stdin until EOF (needs --size); without -i,\n"
                    "a built-in test picture (640x360 unless --size)",
                    o.input),
          cli::Custom(
              "-p", "NAME=VALUE",
              "set a parameter, by name (any case) or index; numbers\n"
              "for numeric parameters, any text for text parameters",
              [&o](const std::string& text, std::string& expected) {
                expected = "NAME=VALUE";
                const std::size_t equals = text.find('=');
                if (equals == std::string::npos || equals == 0) return false;
                o.parameters.emplace_back(text.substr(0, equals), text.substr(equals + 1));
                return true;
              },
              true),
          cli::SizeOption("--size", "output size (default: the input's size)", o.size, {1, 1},
                          largest),
          cli::Count("--frames", "N", "number of frames (default 1; all of a sequence or\npipe)",
                     o.frames, 1, 999999999),
          cli::Number("--fps", "F",
                      "frame rate of the plug-in's clock (default 30): frame\n"
                      "i sees exactly i/F seconds since set-up",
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
          cli::Required(cli::Text("-o", "OUT",
                                  "output: .png (a pattern such as out%04d.png for\n"
                                  "several frames), .raw (raw frames one after another),\n"
                                  "or '-' for raw frames on stdout",
                                  o.output)),
      },
      "Raw frames are RGBA, rows top to bottom, no padding. An interrupted or failed\n"
      "run leaves no file behind.\n"};
  spec.check = [&o](std::string& error) {
    if (o.input == "-" && o.size.width == 0) {
      error = "raw input (-i -) needs --size";
      return false;
    }
    return true;
  };
  return spec;
}
