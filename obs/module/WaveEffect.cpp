/*
 * Loads the colour-wave effect file and records one parameter handle for each uniform in the
 * shared table. Each frame it fills those handles from the filter's values. A handle stays null
 * until Load finds it, and SetUniforms skips null handles. Release destroys the effect and clears
 * every handle, so SetUniforms sets nothing after it.
 */
#include "WaveEffect.h"

#include <graphics/vec2.h>
#include <util/bmem.h>

#include <colourwave/UniformValues.h>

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
    // The compiler's messages are added to the reason when OBS returned any. They are freed with
    // bfree on both the failure path and the success path.
    error = std::string("cannot load ") + path + (errors ? std::string(": ") + errors : "");
    bfree(errors);
    return false;
  }
  bfree(errors);
  for (const colourwave::UniformDefinition& uniform : colourwave::uniforms) {
    // Texture-unit uniforms keep a null handle, which SetUniforms then skips.
    if (uniform.source == colourwave::UniformSource::TextureUnit) continue;
    gs_eparam_t*& param = params[static_cast<std::uint32_t>(uniform.uniform)];
    param = gs_effect_get_param_by_name(effect, uniform.name);
    // One missing uniform fails the whole load. Release drops the compiled effect, so Loaded()
    // reports false and no partly filled handle table survives.
    if (!param) {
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
  params = {};
}

void WaveEffect::SetUniforms(const ParamValues& values, float phase, std::uint32_t width,
                             std::uint32_t height) noexcept {
  using colourwave::UniformType;
  // The sizes are passed as floats together with the wave phase, forming the same frame values the
  // plug-in packs.
  const colourwave::FrameValues frame{static_cast<float>(width), static_cast<float>(height), phase};
  const auto valueOf = [&values](colourwave::ParamIndex index) { return values[index]; };
  for (const colourwave::UniformDefinition& uniform : colourwave::uniforms) {
    gs_eparam_t* const param = params[static_cast<std::uint32_t>(uniform.uniform)];
    if (!param) continue;
    const colourwave::UniformValue value = colourwave::PackUniform(uniform, valueOf, frame);
    switch (uniform.type) {
      // The sampler is never set here; OBS binds the input image itself.
      case UniformType::Sampler2D: break;
      case UniformType::Int: gs_effect_set_int(param, value.whole); break;
      case UniformType::Float: gs_effect_set_float(param, value.x); break;
      case UniformType::Vec2: SetPair(param, value.x, value.y); break;
    }
  }
}

}  // namespace zentrel_obs
