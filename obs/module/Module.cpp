// The OBS module: its identity and locale, and the one filter it registers.
#include <obs-module.h>

#include "FilterRegistration.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE(ZENTREL_OBS_MODULE_NAME, "en-US")

MODULE_EXPORT const char* obs_module_name(void) { return "ZentrelFx"; }

MODULE_EXPORT const char* obs_module_description(void) {
  return "ZentrelFx: a video filter that passes every colour channel through a sine wave";
}

bool obs_module_load(void) {
  zentrel_obs::RegisterFilter();
  return true;
}
