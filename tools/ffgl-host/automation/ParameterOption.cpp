#include "automation/Automation.h"
#include "cli/Values.h"

namespace automation {

bool Automation::AddOption(const std::string& option, std::string& error) {
  const std::size_t equals = option.find('=');
  if (equals == std::string::npos || equals == 0) {
    error = "-p takes NAME=VALUE, not '" + option + "'";
    return false;
  }
  const std::string key = option.substr(0, equals);
  const std::string value = option.substr(equals + 1);
  const ParameterInfo* parameter = FindParameter(parameters, key);
  if (parameter == nullptr) {
    error = "unknown parameter '" + key + "'";
    return false;
  }
  Track track;
  track.parameter = *parameter;
  if (parameter->isText) {
    track.text = value;  // a text may hold ':' and ','
  } else if (value.find(':') != std::string::npos) {
    if (!ParseKeyframes(value, parameter->name, track.keys, error)) return false;
  } else {
    double number = 0;
    if (!cli::ParseNumber(value, number)) {
      error = "value '" + value + "' of parameter '" + parameter->name + "' is not a number";
      return false;
    }
    if (!cli::FitsFloat(number)) {
      error = "value '" + value + "' of parameter '" + parameter->name + "' " + cli::beyondFloat;
      return false;
    }
    track.keys.push_back({0.0, number});
  }
  Set(std::move(track));
  return true;
}

}  // namespace automation
