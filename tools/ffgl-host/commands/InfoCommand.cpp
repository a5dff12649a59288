/*
 * Implements the info sub-command: it opens the plug-in session and prints the description as
 * aligned text or as one JSON object. Parameter display texts need a live instance, so
 * ReadDisplayTexts starts GL and creates one at 640x360. When that fails, the text form prints the
 * reason and the JSON form writes null for each display text. Problems found while describing the
 * plug-in go to standard error as warnings in the text form, and into a problems array in JSON.
 */
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "cli/Errors.h"
#include "commands/Command.h"
#include "hosting/HostSession.h"
#include "hosting/PluginInstance.h"

namespace {

// Display texts exist only per instance, so they come from a live one made
// in a context of our own. Answers false with a reason when none can be had.
bool ReadDisplayTexts(HostSession& session, std::vector<std::string>& texts, std::string& reason) {
  if (!session.StartGL(reason)) return false;
  auto instance = PluginInstance::Create(session.Plugin(), 640, 360, reason);
  if (!instance) return false;
  // Cleared only after GL and the instance are ready. The list then holds one entry per parameter
  // in description order, so its indices line up with description.parameters.
  texts.clear();
  for (const ParameterDescription& param : session.Description().parameters) {
    std::string text;
    // "(none)" marks a parameter whose display text the instance did not give.
    texts.push_back(instance->DisplayText(param.index, text) ? text : "(none)");
  }
  return true;
}

std::string FormatNumber(float value) {
  char text[32];
  // %g keeps six significant digits, so 0.1f prints as 0.1 rather than its full double expansion.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

struct InfoOptions {
  std::string plugin;
  bool json = false;
};

cli::CommandSpec InfoSpec(InfoOptions& o) {
  return {
      "info",
      "Prints what a plug-in says about itself: identity, capabilities and parameters\n"
      "with their defaults and display texts.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
      {cli::Flag("--json", "the same as one JSON object (see docs/ffgl-host-json.md)", o.json)}};
}

// A number as the plug-in's 32-bit value reads, not its double's digits.
nlohmann::ordered_json FloatValue(float value) {
  char text[32] = "";
  // Tries 1 to 9 significant digits and stops at the first text that reads back as the same float.
  // 0.1f stops at "0.1", where its double would print 0.10000000149011612. Nine digits always
  // round-trip a finite float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  // strtod turns that short text back into the nearest double, so the JSON shows only those few
  // digits.
  return std::strtod(text, nullptr);
}

void PrintJson(const PluginLibrary& plugin, const PluginDescription& description,
               const std::vector<std::string>* displayTexts) {
  using Json = nlohmann::ordered_json;
  Json document;
  document["version"] = 1;
  document["path"] = plugin.Path();
  document["name"] = description.name;
  document["id"] = description.uniqueId;
  document["api"] = {{"major", description.apiMajor}, {"minor", description.apiMinor}};
  // Type code 0 is reported as an effect; every other code shares one label.
  document["type"] = description.pluginType == 0 ? "effect" : "source/other";
  if (description.hasDetails) {
    document["pluginVersion"] = {{"major", description.versionMajor},
                                 {"minor", description.versionMinor}};
    document["description"] = description.description;
    document["about"] = description.about;
  }
  document["capabilities"] = {{"gl", description.capabilityGL},
                              {"hostTime", description.capabilityHostTime},
                              {"minInputs", description.minInputs},
                              {"maxInputs", description.maxInputs}};
  Json parameters = Json::array();
  for (std::size_t i = 0; i < description.parameters.size(); ++i) {
    const ParameterDescription& param = description.parameters[i];
    Json entry = {{"index", param.index},
                  {"name", param.name},
                  {"type", ParamTypeName(param.type)},
                  {"typeCode", param.type}};
    // Text parameters keep their default text; all other types get the numeric default, written as
    // a float.
    entry["default"] =
        param.type == ParamTypeText ? Json(param.defaultText) : FloatValue(param.defaultValue);
    // Indexed by position, which relies on ReadDisplayTexts filling one text per parameter.
    entry["display"] = displayTexts != nullptr ? Json((*displayTexts)[i]) : Json(nullptr);
    parameters.push_back(std::move(entry));
  }
  document["parameters"] = std::move(parameters);
  document["problems"] = description.problems;
  // Texts from a plug-in are not trusted to be UTF-8: replace what is not.
  std::printf("%s\n", document.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
}

int Info(const InfoOptions& options) {
  std::string error;
  const auto session = HostSession::Open(options.plugin, {"info"}, error);
  if (!session) return cli::Fail("info", error);
  const PluginDescription& description = session->Description();
  if (options.json) {
    std::vector<std::string> displayTexts;
    std::string noDisplayTexts;
    // The JSON form drops the reason; only the null display texts show the failure.
    const bool have = ReadDisplayTexts(*session, displayTexts, noDisplayTexts);
    PrintJson(session->Plugin(), description, have ? &displayTexts : nullptr);
    return 0;
  }
  const PluginLibrary* plugin = &session->Plugin();
  std::printf("plug-in:      %s\n", plugin->Path().c_str());
  std::printf("name:         %s\n", description.name.c_str());
  std::printf("identifier:   %s\n", description.uniqueId.c_str());
  // %03u pads the minor version to three digits, so major 2 with minor 1 prints as 2.001.
  std::printf("API version:  %u.%03u\n", description.apiMajor, description.apiMinor);
  std::printf("type:         %s\n", description.pluginType == 0 ? "effect" : "source/other");
  if (description.hasDetails) {
    std::printf("version:      %u.%u\n", description.versionMajor, description.versionMinor);
    std::printf("description:  %s\n", description.description.c_str());
    std::printf("about:        %s\n", description.about.c_str());
  }
  std::printf("capabilities: GL %u, host time %u, inputs %u to %u\n", description.capabilityGL,
              description.capabilityHostTime, description.minInputs, description.maxInputs);
  std::vector<std::string> displayTexts;
  std::string noDisplayTexts;
  const bool haveDisplayTexts = ReadDisplayTexts(*session, displayTexts, noDisplayTexts);
  std::printf("parameters:   %zu\n", description.parameters.size());
  std::printf("  %-5s %-16s %-9s %-12s %s\n", "index", "name", "type", "default", "display");
  for (std::size_t i = 0; i < description.parameters.size(); ++i) {
    const ParameterDescription& param = description.parameters[i];
    // Text defaults are quoted, so an empty default text still shows as "".
    const std::string defaultText = param.type == ParamTypeText ? "\"" + param.defaultText + "\""
                                                                : FormatNumber(param.defaultValue);
    const std::string display = haveDisplayTexts ? "\"" + displayTexts[i] + "\"" : "-";
    std::printf("  %-5u %-16s %-9s %-12s %s\n", param.index, param.name.c_str(),
                ParamTypeName(param.type).c_str(), defaultText.c_str(), display.c_str());
  }
  // The reason is printed after the table, so it follows the dashes it explains.
  if (!haveDisplayTexts) std::printf("display texts: not read: %s\n", noDisplayTexts.c_str());
  for (const std::string& problem : description.problems) {
    // Warnings go to standard error, which keeps standard output for the description alone.
    std::fprintf(stderr, "ffgl-host info: warning: %s\n", problem.c_str());
  }
  return 0;
}

}  // namespace

int RunInfo(const CommandArgs& args) { return cli::RunCommand(args, InfoSpec, Info); }
