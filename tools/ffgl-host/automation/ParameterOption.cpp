/*
 * Turns a `-p NAME=VALUE` option, or a name and value, into an automation track for one parameter.
 * Text parameters keep the value whole. A value holding ':' is read as keyframes. Any other value
 * is one number, which must parse and fit a float, and is held as a single key.
 */
#include "automation/Automation.h"
#include "cli/Values.h"

namespace automation {

// Copies the parameter's identity into `value` before any check, so even a refused value carries
// its index and name. Text is taken as given, without parsing.
bool ReadValue(const ParameterInfo& parameter, const std::string& text, ParameterValue& value,
               std::string& error) {
  value.index = parameter.index;
  value.name = parameter.name;
  value.isText = parameter.isText;
  if (parameter.isText) {
    value.text = text;
    return true;
  }
  double number = 0;
  if (!cli::ParseNumber(text, number)) {
    error = "value '" + text + "' of parameter '" + parameter.name + "' is not a number";
    return false;
  }
  // A number that parses is still refused when cli::FitsFloat says it does not fit a float.
  if (!cli::FitsFloat(number)) {
    error = "value '" + text + "' of parameter '" + parameter.name + "' " + cli::beyondFloat;
    return false;
  }
  value.number = number;
  return true;
}

bool Automation::AddOption(const std::string& option, std::string& error) {
  std::string name;
  std::string value;
  if (!cli::SplitAssignment(option, name, value)) {
    error = "-p takes NAME=VALUE, not '" + option + "'";
    return false;
  }
  return AddValue(name, value, error);
}

bool Automation::AddValue(const std::string& name, const std::string& value, std::string& error) {
  const ParameterInfo* parameter = FindParameter(parameters, name);
  if (parameter == nullptr) {
    error = "unknown parameter '" + name + "'";
    return false;
  }
  Track track;
  track.parameter = *parameter;
  if (parameter->isText) {
    track.text = value;  // a text may hold ':' and ','
  } else if (value.find(':') != std::string::npos) {
    // Any ':' in a numeric value hands the whole value to ParseKeyframes. Without one, the value
    // is a single number.
    if (!ParseKeyframes(value, parameter->name, track.keys, error)) return false;
  } else {
    ParameterValue read;
    if (!ReadValue(*parameter, value, read, error)) return false;
    // A constant value becomes one key at time 0.0.
    track.keys.push_back({0.0, read.number});
  }
  Set(std::move(track));
  return true;
}

}  // namespace automation
