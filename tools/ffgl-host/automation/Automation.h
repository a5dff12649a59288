#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "automation/Keyframes.h"
#include "automation/ParameterList.h"

// The parameter values a render sends before each frame, gathered from a
// preset, an automation file and `-p` options, all checked against the
// plug-in's parameters before the first frame. A later source replaces an
// earlier one's value for the same parameter; parameters no source names
// keep the plug-in's own value. Values outside [0, 1] pass through.
namespace automation {

// A parameter's value over time: a text, or keyframes (one key: a constant).
struct Track {
  ParameterInfo parameter;
  std::string text;            // text parameters
  std::vector<Keyframe> keys;  // numeric parameters, times increasing
};

struct ParameterValue {
  std::uint32_t index = 0;
  std::string name;
  bool isText = false;
  double number = 0.0;
  std::string text;
};

// Identifies the plug-in in a saved preset; informational on reading.
struct PresetIdentity {
  std::string pluginName;
  std::string pluginId;
};

class Automation {
 public:
  explicit Automation(std::vector<ParameterInfo> parameters);

  // `-p NAME=VALUE`, or for a numeric parameter `-p NAME=0s:0.2,4s:0.9`
  // (times in s or ms). `option` is the text after -p.
  bool AddOption(const std::string& option, std::string& error);
  // The same, split already: the parameter `name` names, at `value`.
  bool AddValue(const std::string& name, const std::string& value, std::string& error);

  // An automation file's text (see docs/ffgl-host-json.md); `source` names
  // it in messages.
  bool AddAutomationJson(const std::string& json, const std::string& source, std::string& error);

  // A preset's text: constant values by parameter name. `identity`, if not
  // null, receives the plug-in the preset was saved from.
  bool AddPresetJson(const std::string& json, const std::string& source, std::string& error,
                     PresetIdentity* identity = nullptr);

  // Every automated parameter's value at `seconds`, in index order.
  std::vector<ParameterValue> ValuesAt(double seconds) const;

  const std::vector<Track>& Tracks() const { return tracks; }
  const std::vector<ParameterInfo>& Parameters() const { return parameters; }

 private:
  void Set(Track track);

  std::vector<ParameterInfo> parameters;
  std::vector<Track> tracks;  // index order, one per parameter
};

// `text` as a value of `parameter`: any text for a text parameter, else a
// finite number that a 32-bit float holds; false with a one-line reason.
bool ReadValue(const ParameterInfo& parameter, const std::string& text, ParameterValue& value,
               std::string& error);

// A preset file's text for `values` (every parameter of the plug-in with
// its current value), indented, parameters in index order, each under a
// key that reads back as that parameter. Whatever it holds reads back.
std::string FormatPreset(const std::vector<ParameterValue>& values, const PresetIdentity& identity);

// Reads the preset file `path` into `values`. A preset saved from another
// plug-in (another identifier) is refused with a one-line reason unless
// `force` is given; one that names no plug-in is taken.
bool ReadPresetFile(const std::string& path, const PresetIdentity& plugin, bool force,
                    Automation& values, std::string& error);

// The whole of a small text file; false with a one-line reason.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error);

}  // namespace automation
