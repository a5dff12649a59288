#pragma once

#include <string>

// Keys of the texts in the OBS filter's locale files, which the locale
// writer fills from the definition and the module looks up.
namespace zentrel_obs {

inline constexpr char filterNameKey[] = "ZentrelFx";

// A parameter's long description, under its setting key.
inline std::string DescriptionKey(const std::string& settingKey) {
  return settingKey + ".description";
}

}  // namespace zentrel_obs
