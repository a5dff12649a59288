#pragma once

#include <string>
#include <utility>
#include <vector>

#include "automation/Automation.h"
#include "hosting/PluginDescription.h"
#include "hosting/PluginInstance.h"

// Parameter values meeting a loaded plug-in: the one place every command
// gathers them from their sources, fills in the plug-in's defaults, sends
// them to an instance and saves them as a preset.
namespace automation {

// The plug-in's parameters as automation names them.
std::vector<ParameterInfo> ParametersOf(const PluginDescription& description);
// The plug-in as a preset names it.
PresetIdentity IdentityOf(const PluginDescription& description);

// Where a command's values come from, applied in this order, each checked
// against the plug-in before anything is rendered: a preset file, an
// automation file, the NAME=VALUE options. Empty names: none.
struct ValueSources {
  std::string preset;
  bool force = false;  // apply a preset saved from another plug-in
  std::string automationFile;
  std::vector<std::pair<std::string, std::string>> options;
};
bool Gather(const PluginDescription& description, const ValueSources& sources, Automation& values,
            std::string& error);

// Every parameter of the plug-in, in index order: the value `named` gives
// it, else the plug-in's default. Numbers are the 32-bit values the
// plug-in holds.
std::vector<ParameterValue> EveryValue(const PluginDescription& description,
                                       const std::vector<ParameterValue>& named);

// A preset of every parameter (EveryValue) as the file's text.
std::string PresetText(const PluginDescription& description,
                       const std::vector<ParameterValue>& named);

// Code 8 for each of `values`: a text, or a number as the plug-in's 32-bit
// float. False with the plug-in's refusal.
bool Send(PluginInstance& instance, const PluginDescription& description,
          const std::vector<ParameterValue>& values, std::string& error);
bool Send(PluginInstance& instance, const ParameterDescription& parameter,
          const ParameterValue& value, std::string& error);

}  // namespace automation
