#include "WaveEffect.h"

#include <graphics/vec2.h>
#include <util/bmem.h>

#include <colourwave/Mappings.h>

namespace zentrel_obs {

namespace {

void SetPair(gs_eparam_t* param, float x, float y) noexcept {
  vec2 pair;
  vec2_set(&pair, x, y);
  gs_effect_set_vec2(param, &pair);
}

}  // namespace

bool WaveEffect::Load(const char* path, std::string& error) {
  char* errors = nullptr;
  effect = gs_effect_create_from_file(path, &errors);
  if (!effect) {
    error = std::string("cannot load ") + path + (errors ? std::string(": ") + errors : "");
    bfree(errors);
    return false;
  }
  bfree(errors);
  struct Uniform {
    gs_eparam_t*& param;
    const char* name;
  };
  for (const Uniform& uniform :
       {Uniform{paramV1, "paramV1"}, Uniform{paramV2, "paramV2"}, Uniform{paramV3, "paramV3"},
        Uniform{param1, "param1"}, Uniform{mode, "mode"}, Uniform{time, "time"},
        Uniform{resolution, "resolution"}}) {
    uniform.param = gs_effect_get_param_by_name(effect, uniform.name);
    if (!uniform.param) {
      error = std::string(path) + " has no uniform " + uniform.name;
      Release();
      return false;
    }
  }
  return true;
}

void WaveEffect::Release() noexcept {
  gs_effect_destroy(effect);
  effect = nullptr;
}

void WaveEffect::SetUniforms(const ParamValues& values, float phase, std::uint32_t width,
                             std::uint32_t height) noexcept {
  using namespace colourwave;
  SetPair(resolution, static_cast<float>(width), static_cast<float>(height));
  SetPair(paramV1, values[Phase], values[Frequence]);
  SetPair(paramV2, values[Saturation], values[RGBDecal]);
  SetPair(paramV3, values[Amplitude], values[Range]);
  gs_effect_set_float(param1, values[Threshold]);
  gs_effect_set_float(time, phase);
  gs_effect_set_int(mode, ModeFromProcessAlpha(values[ProcessAlpha]));
}

}  // namespace zentrel_obs
