#pragma once

#include <colourwave/Parameters.h>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "framework/CFreeFrameGLPlugin.h"
#include "shader/FFGLShader.h"

// The colour-wave effect: one input, nine parameters, a clock that turns
// real time into wave phase, and one GLSL program per instance.
class ZentrelV1 : public CFreeFrameGLPlugin {
 public:
  using ParamIndex = colourwave::ParamIndex;
  static constexpr std::uint32_t paramTotal = colourwave::paramCount;

  // Throws std::bad_alloc if a parameter cannot be registered; CreateEffect
  // turns that into ResultFailure.
  ZentrelV1();
  ~ZentrelV1() override = default;

  std::uint32_t SetupGL(const ViewportRecord* viewport) override;
  std::uint32_t ReleaseGL() override;
  std::uint32_t SetParamValue(std::uint32_t index, float value) override;
  float GetParamValue(std::uint32_t index) override;
  std::uint32_t RenderFrame(const FrameRecord* frame) override;

 private:
  using Uniform = colourwave::Uniform;
  using UniformSource = colourwave::UniformSource;

  // The values in the order the program takes them: first those it takes as
  // they are, in the order of its uniforms and components (Phase and
  // Frequence make paramV1, ...), then the clock's driver and the switch.
  // Not the index order.
  static constexpr std::array<ParamIndex, paramTotal> storageOrder = [] {
    std::array<ParamIndex, paramTotal> order{};
    std::uint32_t next = 0;
    for (const UniformSource source :
         {UniformSource::Values, UniformSource::Clock, UniformSource::Switch}) {
      for (const colourwave::UniformDefinition& uniform : colourwave::uniforms) {
        if (uniform.source != source) continue;
        for (std::uint32_t i = 0; i < uniform.parameterCount; ++i) {
          order[next++] = uniform.parameters[i];
        }
      }
    }
    return order;
  }();
  // Where each parameter's value lies in `values`, by parameter index.
  static constexpr std::array<std::uint32_t, paramTotal> slotOf = [] {
    std::array<std::uint32_t, paramTotal> slots{};
    for (std::uint32_t slot = 0; slot < paramTotal; ++slot) slots[storageOrder[slot]] = slot;
    return slots;
  }();
  // A parameter the table left out, or named twice, would leave another
  // without a slot and share its value with a third.
  static_assert(
      [] {
        for (std::uint32_t index = 0; index < paramTotal; ++index) {
          if (storageOrder[slotOf[index]] != index) return false;
        }
        return true;
      }(),
      "every parameter has a slot of its own");

  static constexpr std::array<std::int32_t, colourwave::uniformCount> notLookedUp = [] {
    std::array<std::int32_t, colourwave::uniformCount> none{};
    for (std::int32_t& location : none) location = -1;
    return none;
  }();

  float Value(ParamIndex index) const { return values[slotOf[index]]; }
  std::int32_t& Location(Uniform uniform) { return locations[static_cast<std::uint32_t>(uniform)]; }
  void AdvanceClock();
  void HandOverUniforms();

  std::array<float, paramTotal> values{};

  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;

  double currentTime = 0.0;
  double previousTime = 0.0;
  double ticksPerMillisecond = 0.0;
  std::int64_t startCounter = 0;
  float timeAccumulator = 0.0f;

  FFGLShader shader;

  // Where the program keeps each uniform, in the table's order; negative
  // while not found.
  std::array<std::int32_t, colourwave::uniformCount> locations = notLookedUp;
};

// The factory the registration record points to.
std::uint32_t CreateEffect(CFreeFrameGLPlugin** slot);
