/*
 * Keeps the automated parameters as tracks sorted by index and evaluates them at a given time. It
 * also reads text files, and reads presets into an Automation without changing it when reading
 * fails.
 */
#include "automation/Automation.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace automation {

Automation::Automation(std::vector<ParameterInfo> list) : parameters(std::move(list)) {}

void Automation::Set(Track track) {
  // The binary search on index keeps `tracks` sorted with at most one track per parameter. A track
  // for an index already present replaces the old one, which is how a later source overrides an
  // earlier one.
  const auto place = std::lower_bound(
      tracks.begin(), tracks.end(), track.parameter.index,
      [](const Track& existing, std::uint32_t index) { return existing.parameter.index < index; });
  if (place != tracks.end() && place->parameter.index == track.parameter.index) {
    *place = std::move(track);
  } else {
    tracks.insert(place, std::move(track));
  }
}

std::vector<ParameterValue> Automation::ValuesAt(double seconds) const {
  std::vector<ParameterValue> values;
  values.reserve(tracks.size());
  for (const Track& track : tracks) {
    ParameterValue value;
    value.index = track.parameter.index;
    value.name = track.parameter.name;
    value.isText = track.parameter.isText;
    // Text tracks carry their text unchanged; numeric ones are interpolated from their keys, so a
    // single key gives a constant.
    if (value.isText) {
      value.text = track.text;
    } else {
      value.number = ValueAt(track.keys, seconds);
    }
    values.push_back(std::move(value));
  }
  return values;
}

bool ReadTextFile(const std::string& path, std::string& text, std::string& error) {
  // errno is cleared so that a stale value from an earlier call is not reported; a reason is added
  // only when the failed open left errno set.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error =
        "cannot read '" + path + "'" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // bad() catches a read error part way through; an empty file reads as empty text.
  if (in.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  text = content.str();
  return true;
}

bool ReadPresetFile(const std::string& path, const PresetIdentity& plugin, bool force,
                    Automation& values, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) return false;
  // Read into a copy: a refused preset changes nothing.
  Automation read = values;
  PresetIdentity saved;
  if (!read.AddPresetJson(text, path, error, &saved)) return false;
  // An empty saved identifier, from a preset that names no plug-in, is accepted, as is any preset
  // when `force` is set.
  if (!force && !saved.pluginId.empty() && saved.pluginId != plugin.pluginId) {
    error = "'" + path + "' was saved from another plug-in, '" + saved.pluginName + "' (" +
            saved.pluginId + "), not '" + plugin.pluginName + "' (" + plugin.pluginId +
            "); --force applies it anyway";
    return false;
  }
  values = std::move(read);
  return true;
}

}  // namespace automation
