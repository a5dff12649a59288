/*
 * Reads a plug-in's self-description through a fixed sequence of plug-in-wide calls (info, open,
 * details, capabilities, parameter count, then each parameter's name, type and default) and copies
 * the answers into owned strings and numbers, bounding every string. Only a missing info record, a
 * refused open or a bad parameter count stop the read; other gaps are collected in problems.
 * FindParameter then looks keys up in that list and builds the refusal text.
 */
#include "hosting/PluginDescription.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "cli/NameOrIndex.h"
#include "cli/TextMatch.h"
#include "hosting/PluginLibrary.h"
#include <ffgl/HostCall.h>
#include <ffgl/Records.h>

namespace {

constexpr std::size_t maxTextLength = 64 * 1024;

}  // namespace

std::string BoundedText(const char* text, std::size_t limit, bool* terminated) {
  if (terminated != nullptr) *terminated = text != nullptr;
  if (text == nullptr) return {};
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  // A string filling the whole limit with no NUL reports false; with limit 16, a 16-character name
  // comes back whole but terminated is false.
  if (terminated != nullptr) *terminated = length < limit;
  return std::string(text, length);
}

std::string ParamTypeName(std::uint32_t type) {
  switch (type) {
    case ParamTypeBoolean: return "Boolean";
    case ParamTypeStandard: return "Standard";
    case ParamTypeText: return "Text";
    default: return "type " + std::to_string(type);
  }
}

const ParameterDescription* PluginDescription::FindParameter(const std::string& key,
                                                             std::string& error) const {
  // A match by name or index wins; only on a miss does the key's form decide which refusal is
  // built.
  if (const ParameterDescription* found = cli::FindByNameOrIndex(parameters, key)) return found;
  if (cli::AllDigits(key)) {
    // The first and last indices are 0 and count-1 as ReadPluginDescription numbers them; three
    // parameters give "0 to 2".
    error = "parameter index " + key + " is out of range: " +
            (parameters.empty()
                 ? std::string("the plug-in has no parameters")
                 : "the plug-in's parameters are " + std::to_string(parameters.front().index) +
                       " to " + std::to_string(parameters.back().index));
    return nullptr;
  }
  error = "unknown parameter '" + key + "'";
  if (parameters.empty()) {
    error += ": the plug-in has no parameters";
    return nullptr;
  }
  std::string names;
  std::vector<std::string> candidates;
  for (const ParameterDescription& param : parameters) {
    names += (names.empty() ? "" : ", ") + param.name;
    candidates.push_back(param.name);
  }
  // The suggestion is cli::Nearest over every parameter name, and the full list follows in
  // declaration order.
  error += ": did you mean '" + cli::Nearest(key, candidates) + "'? The parameters are " + names;
  return nullptr;
}

bool ReadPluginDescription(const PluginLibrary& plugin, PluginDescription& out,
                           std::string& error) {
  const auto* info = reinterpret_cast<const InfoRecord*>(plugin.Call(HostCall::InfoQuery));
  if (info == nullptr || reinterpret_cast<MixedValue>(info) == ResultFailureAllBits) {
    error = "plug-in answers no InfoRecord (code 0)";
    return false;
  }
  out.apiMajor = info->apiMajor;
  out.apiMinor = info->apiMinor;
  // The record's fixed-size arrays need not end in NUL, so their size bounds the copy.
  out.uniqueId = BoundedText(info->uniqueId, sizeof info->uniqueId);
  out.name = BoundedText(info->name, sizeof info->name);
  out.pluginType = info->pluginType;

  // Opening comes after the info query and before every other query; HostSession's destructor
  // sends the matching close.
  if (plugin.Call32(HostCall::LibraryOpen) != ResultSuccess) {
    error = "plug-in refuses to open (code 1)";
    return false;
  }

  const MixedValue detailsValue = plugin.Call(HostCall::DetailsQuery);
  // Three values mean no record: null, all bits set, and the 32-bit failure code widened to
  // MixedValue.
  if (detailsValue != 0 && detailsValue != ResultFailureAllBits &&
      detailsValue != MixedFromU32(ResultFailure)) {
    const auto* details = reinterpret_cast<const DetailsRecord*>(detailsValue);
    out.hasDetails = true;
    out.versionMajor = details->versionMajor;
    out.versionMinor = details->versionMinor;
    bool terminated = true;
    out.description = BoundedText(details->description, maxTextLength, &terminated);
    if (!terminated) out.problems.push_back("description text is null or unterminated");
    out.about = BoundedText(details->about, maxTextLength, &terminated);
    if (!terminated) out.problems.push_back("about text is null or unterminated");
  } else {
    out.problems.push_back("no DetailsRecord (code 13)");
  }

  out.capabilityGL = plugin.Call32(HostCall::CapabilityQuery, MixedFromU32(CapabilityGL));
  out.capabilityHostTime =
      plugin.Call32(HostCall::CapabilityQuery, MixedFromU32(CapabilityHostTime));
  out.minInputs = plugin.Call32(HostCall::CapabilityQuery, MixedFromU32(CapabilityMinInputs));
  out.maxInputs = plugin.Call32(HostCall::CapabilityQuery, MixedFromU32(CapabilityMaxInputs));

  const std::uint32_t count = plugin.Call32(HostCall::ParamCountQuery);
  if (count == ResultFailure) {
    error = "plug-in answers no parameter count (code 4)";
    return false;
  }
  // Checked before the loop, so an oversized count never drives one call and allocation per
  // declared parameter.
  if (count > maxParameterCount) {
    error = "plug-in declares " + std::to_string(count) + " parameters, more than " +
            std::to_string(maxParameterCount);
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    ParameterDescription param;
    param.index = i;
    const MixedValue nameValue = plugin.Call(HostCall::ParamNameQuery, MixedFromU32(i));
    if (nameValue == 0 || nameValue == ResultFailureAllBits) {
      out.problems.push_back("parameter " + std::to_string(i) + " has no name");
    } else {
      // Names are bounded at 16 bytes, so a longer name is cut to its first 16 characters.
      param.name = BoundedText(reinterpret_cast<const char*>(nameValue), 16);
    }
    param.type = plugin.Call32(HostCall::ParamTypeQuery, MixedFromU32(i));
    const MixedValue defaultValue = plugin.Call(HostCall::ParamDefaultQuery, MixedFromU32(i));
    // Text parameters keep their default as a string and leave defaultValue at 0; other types
    // reinterpret the answer as a float and leave defaultText empty.
    if (param.type == ParamTypeText) {
      if (defaultValue != MixedFromU32(ResultFailure) && defaultValue != ResultFailureAllBits) {
        param.defaultText = BoundedText(reinterpret_cast<const char*>(defaultValue), maxTextLength);
      }
    } else {
      param.defaultValue = FloatFromMixed(defaultValue);
    }
    out.parameters.push_back(std::move(param));
  }
  return true;
}
