/*
 * Holds one filter's state and draws it. The constructor reads the settings and loads the effect
 * inside a graphics context. Update, on the UI thread, swaps in new values under valuesLock, while
 * Tick and Render, on the graphics thread, copy them out. Render passes HDR sources and effects
 * that failed to load through unchanged; otherwise it draws the source into an 8-bit sRGB texture
 * and applies the effect with the clock's phase.
 */
#include "FilterInstance.h"

#include <string>

#include <obs-module.h>

#include "ColourSpaces.h"
#include "GraphicsContext.h"
#include "Settings.h"

namespace zentrel_obs {

namespace {
constexpr char effectFile[] = "ZentrelFx.effect";
}  // namespace

FilterInstance::FilterInstance(obs_source_t* source, obs_data_t* settings)
    : source(source), values(ReadSettings(settings)) {
  std::string error;
  // Null when the data folder lacks the file; bfree below releases the path in both cases.
  char* path = obs_module_file(effectFile);
  if (!path) {
    error = std::string("the module's data folder has no ") + effectFile;
  } else {
    // Held only while Load runs, so the effect is created inside a graphics context.
    const GraphicsContext graphics;
    effect.Load(path, error);
  }
  bfree(path);
  if (!effect.Loaded()) {
    blog(LOG_ERROR, "[ZentrelFx] %s; the filter passes its source through unchanged",
         error.c_str());
  }
}

FilterInstance::~FilterInstance() {
  // An effect that never loaded has nothing to release, so no graphics context is entered.
  if (!effect.Loaded()) return;
  const GraphicsContext graphics;
  effect.Release();
}

void FilterInstance::Update(obs_data_t* settings) {
  // The settings are read before the lock is taken, so the UI thread holds valuesLock only for the
  // copy.
  const ParamValues read = ReadSettings(settings);
  const std::lock_guard<std::mutex> hold(valuesLock);
  values = read;
}

ParamValues FilterInstance::Values() const {
  const std::lock_guard<std::mutex> hold(valuesLock);
  return values;
}

void FilterInstance::Tick(float seconds) {
  clock.Advance(Values()[colourwave::clockParameter], seconds);
}

gs_color_space FilterInstance::OutputSpace() const noexcept {
  const gs_color_space space = SourceSpace(obs_filter_get_target(source));
  // sRGB only when the effect actually draws. An HDR source, or an effect that failed to load,
  // passes through in the source's own space.
  return IsHdr(space) || !effect.Loaded() ? space : GS_CS_SRGB;
}

void FilterInstance::Render() {
  obs_source_t* const target = obs_filter_get_target(source);
  const gs_color_space space = SourceSpace(target);
  if (IsHdr(space)) {
    // Logs only on the first HDR frame after a non-HDR one, not on every frame.
    if (!passingHdr) {
      blog(LOG_INFO,
           "[ZentrelFx] '%s': its source is HDR (%s), which the wave does not handle; the "
           "filter passes it through unchanged",
           obs_source_get_name(source), SpaceName(space));
    }
    passingHdr = true;
    obs_source_skip_video_filter(source);
    return;
  }
  passingHdr = false;
  if (!effect.Loaded()) {
    obs_source_skip_video_filter(source);
    return;
  }

  const ParamValues now = Values();
  // Always into an 8-bit texture, without OBS's direct rendering: the source
  // is drawn into it first, so the effect reads the values as encoded, which
  // is what a host's texture holds for the plug-in.
  if (!obs_source_process_filter_begin_with_color_space(source, GS_RGBA, GS_CS_SRGB,
                                                        OBS_NO_DIRECT_RENDERING)) {
    // When OBS cannot begin the filter, nothing is drawn this frame.
    return;
  }
  const std::uint32_t width = obs_source_get_base_width(target);
  const std::uint32_t height = obs_source_get_base_height(target);
  effect.SetUniforms(now, clock.Phase(), width, height);
  gs_blend_state_push();
  // ONE with INVSRCALPHA composites the output as premultiplied alpha.
  gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
  obs_source_process_filter_end(source, effect.Effect(), width, height);
  gs_blend_state_pop();
}

}  // namespace zentrel_obs
