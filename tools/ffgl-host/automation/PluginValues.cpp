/*
 * Bridges a loaded plug-in's description and automation. It maps the description's parameters and
 * identity into automation's types. It gathers values from a preset file, an automation file and
 * NAME=VALUE options, in that order, into one Automation. It completes them with the plug-in's
 * defaults and sends them to an instance one parameter at a time, stopping at the first refusal.
 */
#include "automation/PluginValues.h"

#include <ffgl/Types.h>

namespace automation {

std::vector<ParameterInfo> ParametersOf(const PluginDescription& description) {
  std::vector<ParameterInfo> list;
  for (const ParameterDescription& param : description.parameters) {
    // Only ParamTypeText counts as text; every other parameter type is treated as numeric.
    list.push_back({param.index, param.name, param.type == ParamTypeText});
  }
  return list;
}

PresetIdentity IdentityOf(const PluginDescription& description) {
  return {description.name, description.uniqueId};
}

bool Gather(const PluginDescription& description, const ValueSources& sources, Automation& values,
            std::string& error) {
  if (!sources.preset.empty() &&
      !ReadPresetFile(sources.preset, IdentityOf(description), sources.force, values, error)) {
    return false;
  }
  std::string text;
  // The file is read and parsed in one condition: a failed read skips the parse, and either
  // failure leaves its reason in `error`.
  if (!sources.automationFile.empty() &&
      !(ReadTextFile(sources.automationFile, text, error) &&
        values.AddAutomationJson(text, sources.automationFile, error))) {
    return false;
  }
  for (const auto& [name, value] : sources.options) {
    // The description's lookup says which names there are and the nearest.
    if (description.FindParameter(name, error) == nullptr) return false;
    if (!values.AddValue(name, value, error)) return false;
  }
  return true;
}

std::vector<ParameterValue> EveryValue(const PluginDescription& description,
                                       const std::vector<ParameterValue>& named) {
  std::vector<ParameterValue> all;
  for (const ParameterDescription& param : description.parameters) {
    ParameterValue value;
    value.index = param.index;
    value.name = param.name;
    value.isText = param.type == ParamTypeText;
    value.number = param.defaultValue;
    value.text = param.defaultText;
    all.push_back(value);
  }
  for (const ParameterValue& value : named) {
    // Each named value replaces the default at the position of its index, so indices are taken as
    // positions in description.parameters. A later duplicate in `named` wins.
    all[value.index] = value;
    // Numbers go through float, so that 0.1, for example, is stored as 0.100000001490116…
    if (!value.isText) all[value.index].number = static_cast<float>(value.number);
  }
  return all;
}

std::string PresetText(const PluginDescription& description,
                       const std::vector<ParameterValue>& named) {
  return FormatPreset(EveryValue(description, named), IdentityOf(description));
}

bool Send(PluginInstance& instance, const ParameterDescription& parameter,
          const ParameterValue& value, std::string& error) {
  return value.isText ? instance.SetText(parameter, value.text, error)
                      : instance.SetNumber(parameter, static_cast<float>(value.number), error);
}

bool Send(PluginInstance& instance, const PluginDescription& description,
          const std::vector<ParameterValue>& values, std::string& error) {
  for (const ParameterValue& value : values) {
    // Stops at the first refusal; values already sent stay set on the instance.
    if (!Send(instance, description.parameters[value.index], value, error)) return false;
  }
  return true;
}

}  // namespace automation
