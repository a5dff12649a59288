// Automation files and presets as JSON, in the shapes docs/ffgl-host-json.md
// describes. Strict: an unknown key is an error, so that a misspelt one does
// not pass silently.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "automation/Automation.h"
#include "cli/Values.h"

namespace automation {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr int formatVersion = 1;

bool Parse(const std::string& text, const std::string& source, json& out, std::string& error) {
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {  // malformed, or a number beyond a double's range
    std::string reason = e.what();
    const std::size_t tag = reason.find("] ");  // "[json.exception.parse_error.101] "
    if (tag != std::string::npos) reason = reason.substr(tag + 2);
    error = "'" + source + "' is not JSON: " + reason;
    return false;
  }
  if (!out.is_object()) {
    error = "'" + source + "' holds no JSON object";
    return false;
  }
  return true;
}

// Checks the top level: "version" (1 if present), "parameters" (an object)
// and "plugin" (so that a preset reads as an automation file); nothing else.
bool CheckTopLevel(const json& document, const std::string& source, std::string& error) {
  for (const auto& [key, value] : document.items()) {
    if (key == "version") {
      if (!value.is_number_integer() || value.get<long long>() != formatVersion) {
        error =
            "'" + source + "': version " + value.dump() + " is not one this ffgl-host reads (1)";
        return false;
      }
    } else if (key == "parameters") {
      if (!value.is_object()) {
        error = "'" + source + "': \"parameters\" must be an object of values by name";
        return false;
      }
    } else if (key == "plugin") {
      if (!value.is_object()) {
        error = "'" + source + "': \"plugin\" must be an object";
        return false;
      }
    } else {
      error = "'" + source + "': unknown key \"" + key + "\"";
      return false;
    }
  }
  if (!document.contains("parameters")) {
    error = "'" + source + "' has no \"parameters\"";
    return false;
  }
  return true;
}

// A parameter's number, which must fit the plug-in's 32-bit float.
bool ReadNumber(const json& value, const std::string& where, double& number, std::string& error) {
  number = value.get<double>();
  if (cli::FitsFloat(number)) return true;
  error = where + ": " + value.dump() + " " + cli::beyondFloat;
  return false;
}

bool ReadKeyframes(const json& list, const std::string& where, const std::string& name,
                   std::vector<Keyframe>& keys, std::string& error) {
  if (list.empty()) {
    error = where + ": no keyframes";
    return false;
  }
  for (const json& item : list) {
    if (!item.is_object() || item.size() != 2 || !item.contains("time") ||
        !item.contains("value") || !item["time"].is_number() || !item["value"].is_number()) {
      error =
          where + ": each keyframe is {\"time\": SECONDS, \"value\": NUMBER}, not " + item.dump();
      return false;
    }
    Keyframe key{item["time"].get<double>(), 0.0};
    if (!ReadNumber(item["value"], where, key.value, error)) return false;
    keys.push_back(key);
  }
  return CheckIncreasing(keys, name, error);
}

// The shortest decimal of a value a plug-in holds as a float ("0.2", not
// "0.20000000298023224"); other values as they are.
double Tidy(double value) {
  const auto single = static_cast<float>(value);
  if (static_cast<double>(single) != value) return value;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text - 1, single);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Whether `text` goes into JSON unchanged (it is UTF-8).
bool SurvivesJson(const std::string& text) {
  try {
    (void)json(text).dump(-1, ' ', false, json::error_handler_t::strict);
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// The key that reads back as `value`'s parameter by the reader's own rule
// (FindParameter): its name, unless the name is empty, not UTF-8 or taken
// by an earlier parameter, then its index; empty when neither finds it.
std::string KeyFor(const ParameterValue& value, const std::vector<ParameterInfo>& parameters) {
  for (const std::string& key : {value.name, std::to_string(value.index)}) {
    const ParameterInfo* found = key.empty() ? nullptr : FindParameter(parameters, key);
    if (found != nullptr && found->index == value.index && SurvivesJson(key)) return key;
  }
  return {};
}

// Reads one parameter's JSON value into its track; `where` names the file
// and the parameter for messages.
using ReadTrack =
    std::function<bool(const json& value, const std::string& where, Track& track, std::string&)>;

// The file's "parameters", each read by `readTrack` into `read`, after the
// document and its top level are checked: nothing is kept unless all of it
// reads.
bool ReadTracks(const std::string& text, const std::string& source,
                const std::vector<ParameterInfo>& parameters, const ReadTrack& readTrack,
                json& document, std::vector<Track>& read, std::string& error) {
  if (!Parse(text, source, document, error)) return false;
  if (!CheckTopLevel(document, source, error)) return false;
  for (const auto& [key, value] : document["parameters"].items()) {
    const ParameterInfo* parameter = FindParameter(parameters, key);
    if (parameter == nullptr) {
      error = "'" + source + "': unknown parameter '" + key + "'";
      return false;
    }
    Track track;
    track.parameter = *parameter;
    if (!readTrack(value, "'" + source + "', parameter '" + parameter->name + "'", track, error)) {
      return false;
    }
    read.push_back(std::move(track));
  }
  return true;
}

// An automation file's value: a text, a number, or keyframes.
bool ReadAutomationTrack(const json& value, const std::string& where, Track& track,
                         std::string& error) {
  if (track.parameter.isText) {
    if (!value.is_string()) {
      error = where + ": a text parameter takes a string";
      return false;
    }
    track.text = value.get<std::string>();
  } else if (value.is_number()) {
    track.keys.push_back({0.0, 0.0});
    if (!ReadNumber(value, where, track.keys.back().value, error)) return false;
  } else if (value.is_array()) {
    if (!ReadKeyframes(value, where, track.parameter.name, track.keys, error)) return false;
  } else {
    error = where + ": give a number or a list of keyframes, not " + value.dump();
    return false;
  }
  return true;
}

// A preset's value: a text or a number, never keyframes.
bool ReadPresetTrack(const json& value, const std::string& where, Track& track,
                     std::string& error) {
  const bool isText = track.parameter.isText;
  if (isText && value.is_string()) {
    track.text = value.get<std::string>();
  } else if (!isText && value.is_number()) {
    track.keys.push_back({0.0, 0.0});
    if (!ReadNumber(value, where, track.keys.back().value, error)) return false;
  } else if (value.is_array()) {
    error = where + ": a preset holds single values; keyframes belong in an automation file";
    return false;
  } else {
    error = where +
            (isText ? ": a text parameter takes a string" : ": give a number, not " + value.dump());
    return false;
  }
  return true;
}

}  // namespace

bool Automation::AddAutomationJson(const std::string& text, const std::string& source,
                                   std::string& error) {
  json document;
  std::vector<Track> read;
  if (!ReadTracks(text, source, parameters, ReadAutomationTrack, document, read, error)) {
    return false;
  }
  for (Track& track : read) Set(std::move(track));
  return true;
}

bool Automation::AddPresetJson(const std::string& text, const std::string& source,
                               std::string& error, PresetIdentity* identity) {
  json document;
  std::vector<Track> read;
  if (!ReadTracks(text, source, parameters, ReadPresetTrack, document, read, error)) return false;
  if (identity != nullptr && document.contains("plugin")) {
    const json& plugin = document["plugin"];
    if (plugin.contains("name") && plugin["name"].is_string()) {
      identity->pluginName = plugin["name"].get<std::string>();
    }
    if (plugin.contains("id") && plugin["id"].is_string()) {
      identity->pluginId = plugin["id"].get<std::string>();
    }
  }
  for (Track& track : read) Set(std::move(track));
  return true;
}

std::string FormatPreset(const std::vector<ParameterValue>& values,
                         const PresetIdentity& identity) {
  ordered_json document;
  document["version"] = formatVersion;
  document["plugin"] = {{"name", identity.pluginName}, {"id", identity.pluginId}};
  ordered_json parameters = ordered_json::object();
  std::vector<ParameterInfo> known;
  std::vector<const ParameterValue*> ordered;
  for (const ParameterValue& value : values) {
    ordered.push_back(&value);
    known.push_back({value.index, value.name, value.isText});
  }
  std::stable_sort(
      ordered.begin(), ordered.end(),
      [](const ParameterValue* a, const ParameterValue* b) { return a->index < b->index; });
  for (const ParameterValue* value : ordered) {
    const std::string key = KeyFor(*value, known);
    // A number JSON cannot hold (a plug-in's infinite or NaN default) is
    // left out, as is a parameter no key can name: reading the preset back
    // then leaves it at the plug-in's own value.
    if (key.empty() || (!value->isText && !cli::FitsFloat(value->number))) continue;
    if (value->isText) {
      parameters[key] = value->text;
    } else {
      parameters[key] = Tidy(value->number);
    }
  }
  document["parameters"] = std::move(parameters);
  // Texts from a plug-in are not trusted to be UTF-8: replace what is not.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace automation
