/*
 * Turns the shared parameter table into OBS's property widgets, their stored defaults and the
 * effect's value array. All three functions walk colourwave::parameters and look each setting up
 * through Keys(), so a parameter's widget, default and read value always use the same key.
 * Switches become checkboxes and bools; every other kind becomes a slider and a double.
 */
#include "Settings.h"

#include <array>
#include <string>

#include <obs-module.h>

#include "LocaleKeys.h"

namespace zentrel_obs {

namespace {

using colourwave::ParamKind;

// Built once on first use and never changed after that, so the c_str pointers handed to OBS stay
// valid for the life of the program.
const std::array<std::string, colourwave::paramCount>& Keys() {
  static const auto keys = [] {
    std::array<std::string, colourwave::paramCount> made;
    for (const auto& parameter : colourwave::parameters) {
      // Each key is stored at the parameter's own index rather than at its loop position, so
      // lookups by index work whatever order the table is in.
      made[parameter.index] = SettingKey(parameter);
    }
    return made;
  }();
  return keys;
}

// Fine enough that a slider reaches any value a user can tell apart.
constexpr double sliderStep = 0.001;

}  // namespace

obs_properties_t* BuildProperties() {
  obs_properties_t* properties = obs_properties_create();
  for (const auto& parameter : colourwave::parameters) {
    const char* key = Keys()[parameter.index].c_str();
    const char* label = obs_module_text(key);
    obs_property_t* property =
        parameter.kind == ParamKind::Switch
            ? obs_properties_add_bool(properties, key, label)
            : obs_properties_add_float_slider(properties, key, label, 0.0, 1.0, sliderStep);
    obs_property_set_long_description(property, obs_module_text(DescriptionKey(key).c_str()));
  }
  return properties;
}

void SetDefaults(obs_data_t* settings) {
  for (const auto& parameter : colourwave::parameters) {
    const char* key = Keys()[parameter.index].c_str();
    if (parameter.kind == ParamKind::Switch) {
      obs_data_set_default_bool(settings, key, SwitchDefault(parameter));
    } else {
      obs_data_set_default_double(settings, key, parameter.defaultValue);
    }
  }
}

ParamValues ReadSettings(obs_data_t* settings) {
  ParamValues values{};
  for (const auto& parameter : colourwave::parameters) {
    const char* key = Keys()[parameter.index].c_str();
    // Switches are converted through SwitchValue and numbers through ValueFromSetting, so the
    // effect gets its own representation rather than the raw stored setting.
    values[parameter.index] = parameter.kind == ParamKind::Switch
                                  ? SwitchValue(obs_data_get_bool(settings, key))
                                  : ValueFromSetting(obs_data_get_double(settings, key), parameter);
  }
  return values;
}

}  // namespace zentrel_obs
