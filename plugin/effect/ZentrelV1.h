#pragma once

#include <colourwave/Parameters.h>
#include <array>
#include <cstdint>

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
  // The values in the order the program takes them: Phase and Frequence
  // make paramV1, Saturation and RGBDecal paramV2, Amplitude and Range
  // paramV3, Threshold param1; then the two that reach it another way, Speed
  // through the clock and Process Alpha as mode. Not the index order.
  static constexpr std::array<ParamIndex, paramTotal> storageOrder = {
      ParamIndex::Phase,     ParamIndex::Frequence, ParamIndex::Saturation,
      ParamIndex::RGBDecal,  ParamIndex::Amplitude, ParamIndex::Range,
      ParamIndex::Threshold, ParamIndex::Speed,     ParamIndex::ProcessAlpha};
  // Where each parameter's value lies in `values`, by parameter index.
  static constexpr std::array<std::uint32_t, paramTotal> slotOf = [] {
    std::array<std::uint32_t, paramTotal> slots{};
    for (std::uint32_t slot = 0; slot < paramTotal; ++slot) slots[storageOrder[slot]] = slot;
    return slots;
  }();
  // A parameter named twice above would leave another without a slot and
  // share its value with a third.
  static_assert(
      [] {
        for (std::uint32_t index = 0; index < paramTotal; ++index) {
          if (storageOrder[slotOf[index]] != index) return false;
        }
        return true;
      }(),
      "every parameter has a slot of its own");

  float Value(ParamIndex index) const { return values[slotOf[index]]; }
  void AdvanceClock();

  std::array<float, paramTotal> values{};

  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;

  double currentTime = 0.0;
  double previousTime = 0.0;
  double ticksPerMillisecond = 0.0;
  std::int64_t startCounter = 0;
  float timeAccumulator = 0.0f;

  FFGLShader shader;

  struct UniformLocations {
    std::int32_t inputTexture = -1;
    std::int32_t paramV1 = -1;
    std::int32_t paramV2 = -1;
    std::int32_t paramV3 = -1;
    std::int32_t param1 = -1;
    std::int32_t mode = -1;
    std::int32_t time = -1;
    std::int32_t resolution = -1;
  } locations;
};

// The factory the registration record points to.
std::uint32_t CreateEffect(CFreeFrameGLPlugin** slot);
