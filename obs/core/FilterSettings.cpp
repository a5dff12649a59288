/*
 * Converts between the parameter definitions and what OBS stores: setting keys, stored doubles,
 * checkbox values and the defaults.
 */
#include "FilterSettings.h"

#include <cctype>
#include <cmath>
#include <limits>

#include <colourwave/Mappings.h>

namespace zentrel_obs {

std::string SettingKey(const colourwave::ParamDefinition& parameter) {
  std::string key;
  for (const char* c = parameter.name; *c; ++c) {
    // Cast to unsigned char, because isalnum and tolower require a value that fits it. For
    // example, "Process Alpha" gives "process_alpha".
    const auto byte = static_cast<unsigned char>(*c);
    key += std::isalnum(byte) ? static_cast<char>(std::tolower(byte)) : '_';
  }
  return key;
}

float ValueFromSetting(double stored, const colourwave::ParamDefinition& parameter) noexcept {
  // The fabs test catches finite doubles such as 1e300, whose cast to float would overflow.
  if (!std::isfinite(stored) || std::fabs(stored) > std::numeric_limits<float>::max()) {
    return parameter.defaultValue;
  }
  return static_cast<float>(stored);
}

float SwitchValue(bool on) noexcept { return on ? 1.0f : 0.0f; }

bool SwitchDefault(const colourwave::ParamDefinition& parameter) noexcept {
  return colourwave::ModeFromProcessAlpha(parameter.defaultValue) == 1;
}

ParamValues DefaultValues() noexcept {
  ParamValues values{};
  for (const auto& parameter : colourwave::parameters) {
    // Stored at the parameter's own index, not at its position in the list; any slot that no
    // definition names stays 0.
    values[parameter.index] = parameter.defaultValue;
  }
  return values;
}

}  // namespace zentrel_obs
