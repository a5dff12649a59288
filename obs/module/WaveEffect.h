#pragma once

#include <cstdint>
#include <string>

#include <graphics/graphics.h>

#include "FilterSettings.h"

namespace zentrel_obs {

// The colour-wave effect file and its uniforms, which carry the plug-in's
// names and are filled as the plug-in fills them. Every call needs the
// graphics context.
class WaveEffect {
 public:
  WaveEffect() = default;
  WaveEffect(const WaveEffect&) = delete;
  WaveEffect& operator=(const WaveEffect&) = delete;

  // False with the reason in `error` when the file does not compile or
  // lacks a uniform.
  bool Load(const char* path, std::string& error);
  void Release() noexcept;
  bool Loaded() const noexcept { return effect != nullptr; }
  gs_effect_t* Effect() const noexcept { return effect; }

  void SetUniforms(const ParamValues& values, float phase, std::uint32_t width,
                   std::uint32_t height) noexcept;

 private:
  gs_effect_t* effect = nullptr;
  gs_eparam_t* paramV1 = nullptr;
  gs_eparam_t* paramV2 = nullptr;
  gs_eparam_t* paramV3 = nullptr;
  gs_eparam_t* param1 = nullptr;
  gs_eparam_t* mode = nullptr;
  gs_eparam_t* time = nullptr;
  gs_eparam_t* resolution = nullptr;
};

}  // namespace zentrel_obs
