#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <graphics/graphics.h>

#include "FilterSettings.h"

namespace zentrel_obs {

// The colour-wave effect file and its uniforms, which carry the plug-in's
// names and are filled through the same table as the plug-in's. Every call
// needs the graphics context.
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
  // In the table's order. The input texture's stays null: OBS binds the
  // source's picture as its own `image`.
  std::array<gs_eparam_t*, colourwave::uniformCount> params{};
};

}  // namespace zentrel_obs
