/*
 * Renders a reference frame by running ffgl-host render into a scratch directory and keeping only
 * the last frame of the raw file it writes. ParameterArguments turns a Values array into
 * INDEX=VALUE arguments.
 */
#include "PluginReference.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "HostRun.h"

Picture PluginFrame(const std::string& input, int width, int height,
                    const std::vector<std::string>& parameters, int fps, int frame) {
  const ScratchDir scratch;
  const std::string frames = scratch / "frames.raw";
  // Frames count from 0, so frame+1 are rendered: for frame 3, frames 0 to 3 are rendered and the
  // fourth is kept.
  std::string arguments = Quote(ZENTREL_PLUGIN) + " -i " + Quote(input) + " --fps " +
                          std::to_string(fps) + " --frames " + std::to_string(frame + 1) +
                          " --quiet -o " + Quote(frames);
  for (const std::string& parameter : parameters) arguments += " -p " + Quote(parameter);
  const HostResult run = RunHost("render " + arguments);
  if (run.exitCode != 0) {
    ADD_FAILURE() << "ffgl-host render " << arguments << " failed: " << run.err;
    return {};
  }
  // RGBA8 frames one after another, rows top to bottom.
  const std::vector<std::uint8_t> bytes = ReadFileBytes(frames);
  const std::size_t frameBytes = std::size_t(width) * height * 4;
  // The raw file has no header, so only its exact length shows that width and height match what
  // was rendered.
  if (bytes.size() != frameBytes * std::size_t(frame + 1)) {
    ADD_FAILURE() << "ffgl-host render wrote " << bytes.size() << " bytes, not " << frame + 1
                  << " frames of " << width << "x" << height;
    return {};
  }
  Picture picture{width, height, {}};
  picture.rgba.assign(bytes.end() - std::ptrdiff_t(frameBytes), bytes.end());
  return picture;
}

std::vector<std::string> ParameterArguments(const Values& values) {
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < values.size(); ++i) {
    char value[32];
    // Nine significant digits bring any float back exactly; 0.5 prints as "0.5".
    std::snprintf(value, sizeof value, "%.9g", values[i]);
    arguments.push_back(std::to_string(i) + "=" + value);
  }
  return arguments;
}
