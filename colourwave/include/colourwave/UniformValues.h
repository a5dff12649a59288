#pragma once

#include <colourwave/Mappings.h>
#include <colourwave/Parameters.h>
#include <cstdint>

// What each uniform of the colour-wave program is set to, through the table
// in <colourwave/Parameters.h>. Every format that drives the program packs
// its values here and only decides how its graphics API takes them, so a
// parameter reaches the same component everywhere.
namespace colourwave {

// The texture unit the input image is bound to.
constexpr std::int32_t inputTextureUnit = 0;

// What a frame knows besides the parameters.
struct FrameValues {
  float width;       // of the output, in pixels
  float height;      // of the output, in pixels
  float clockPhase;  // the clock's running phase, in radians
};

// One uniform's value: x for a float, x and y for a vec2, whole for an int
// or a sampler.
struct UniformValue {
  float x = 0.0f;
  float y = 0.0f;
  std::int32_t whole = 0;
};

// `valueOf(ParamIndex)` gives a parameter's stored value.
template <typename ValueOf>
UniformValue PackUniform(const UniformDefinition& uniform, const ValueOf& valueOf,
                         const FrameValues& frame) {
  UniformValue packed;
  switch (uniform.source) {
    case UniformSource::TextureUnit: packed.whole = inputTextureUnit; break;
    case UniformSource::ViewportSize:
      packed.x = frame.width;
      packed.y = frame.height;
      break;
    case UniformSource::Values:
      packed.x = valueOf(uniform.parameters[0]);
      if (uniform.parameterCount > 1) packed.y = valueOf(uniform.parameters[1]);
      break;
    case UniformSource::Switch:
      packed.whole = ModeFromProcessAlpha(valueOf(uniform.parameters[0]));
      break;
    case UniformSource::Clock: packed.x = frame.clockPhase; break;
  }
  return packed;
}

}  // namespace colourwave
