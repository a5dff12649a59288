/*
 * Registers the filter with libobs through C callbacks, which turn OBS's data pointer back into a
 * FilterInstance. Most callbacks run their work through Guarded with a description of the step,
 * and Create and Properties also pass a null fallback. The callbacks that need an instance return
 * early when data is null. Create hands a new FilterInstance over to OBS, and Destroy deletes it.
 */
#include "FilterRegistration.h"

#include <memory>

#include <obs-module.h>

#include "FilterInstance.h"
#include "Guarded.h"
#include "LocaleKeys.h"
#include "Settings.h"

namespace zentrel_obs {

namespace {

FilterInstance* Instance(void* data) noexcept { return static_cast<FilterInstance*>(data); }

const char* Name(void*) noexcept { return obs_module_text(filterNameKey); }

void* Create(obs_data_t* settings, obs_source_t* source) noexcept {
  return Guarded("creating a ZentrelFx filter", static_cast<void*>(nullptr), [&] {
    // release hands ownership to OBS, which passes the pointer back as data to each later callback
    // until Destroy.
    return static_cast<void*>(std::make_unique<FilterInstance>(source, settings).release());
  });
}

void Destroy(void* data) noexcept {
  Guarded("removing a ZentrelFx filter", [&] { delete Instance(data); });
}

void Update(void* data, obs_data_t* settings) noexcept {
  if (!data) return;
  Guarded("changing ZentrelFx's settings", [&] { Instance(data)->Update(settings); });
}

void Defaults(obs_data_t* settings) noexcept {
  Guarded("setting ZentrelFx's defaults", [&] { SetDefaults(settings); });
}

obs_properties_t* Properties(void*) noexcept {
  return Guarded("listing ZentrelFx's settings", static_cast<obs_properties_t*>(nullptr),
                 [] { return BuildProperties(); });
}

void Tick(void* data, float seconds) noexcept {
  if (!data) return;
  Guarded("advancing ZentrelFx's wave", [&] { Instance(data)->Tick(seconds); });
}

void Render(void* data, gs_effect_t*) noexcept {
  if (!data) return;
  Guarded("drawing ZentrelFx", [&] { Instance(data)->Render(); });
}

gs_color_space OutputSpace(void* data, size_t, const gs_color_space*) noexcept {
  // Called directly rather than through Guarded, since FilterInstance::OutputSpace is noexcept.
  // Without an instance it falls back to sRGB.
  if (!data) return GS_CS_SRGB;
  return Instance(data)->OutputSpace();
}

}  // namespace

void RegisterFilter() noexcept {
  // Zero-initialised, so any callback not set below stays null.
  obs_source_info info = {};
  info.id = filterId;
  info.type = OBS_SOURCE_TYPE_FILTER;
  // No OBS_SOURCE_SRGB: the effect reads the values as encoded.
  info.output_flags = OBS_SOURCE_VIDEO;
  info.get_name = Name;
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults = Defaults;
  info.get_properties = Properties;
  info.video_tick = Tick;
  info.video_render = Render;
  info.video_get_color_space = OutputSpace;
  obs_register_source(&info);
}

}  // namespace zentrel_obs
