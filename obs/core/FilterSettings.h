#pragma once

#include <array>
#include <string>

#include <colourwave/Parameters.h>

// How the nine parameters live in OBS's settings, independent of libobs:
// their keys, and what a stored value means to the effect.
namespace zentrel_obs {

using ParamValues = std::array<float, colourwave::paramCount>;

// The key OBS stores a parameter under, in scene collections too: its name
// in lower case with blanks as underscores ("process_alpha"). Also the key
// of its label in the locale files.
std::string SettingKey(const colourwave::ParamDefinition& parameter);

// A stored number as the plug-in takes it: narrowed to float, values outside
// [0, 1] kept. A number that has no finite float (NaN, an infinity, beyond
// float's range) cannot come from a slider; it counts as the default.
float ValueFromSetting(double stored, const colourwave::ParamDefinition& parameter) noexcept;

// A switch is a checkbox in OBS: on is 1, the value that turns it on in the
// plug-in, off is 0.
float SwitchValue(bool on) noexcept;

// Whether a switch's default value is on, as the plug-in reads it (from 1
// up to, not including, 2).
bool SwitchDefault(const colourwave::ParamDefinition& parameter) noexcept;

ParamValues DefaultValues() noexcept;

}  // namespace zentrel_obs
