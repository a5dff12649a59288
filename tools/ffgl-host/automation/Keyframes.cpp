/*
 * Evaluates and parses numeric keyframes. ParseKeyframes turns comma-separated TIME:VALUE text
 * into keys and checks, through CheckIncreasing, that the times strictly increase, which ValueAt
 * relies on for its interpolation.
 */
#include "automation/Keyframes.h"

#include <algorithm>

#include "cli/Values.h"

namespace automation {

double ValueAt(const std::vector<Keyframe>& keys, double seconds) {
  // No keys gives 0, and times outside the keys clamp to the first or last value.
  if (keys.empty()) return 0.0;
  if (seconds <= keys.front().time) return keys.front().value;
  if (seconds >= keys.back().time) return keys.back().value;
  // Here seconds lies strictly between the first and last key, so `after` is past the first key
  // and before the end, and a is the last key at or before seconds. With keys (0 s, 0.2) and (4 s,
  // 0.9) at 1 s, the result is 0.2 + 0.7 * 0.25 = 0.375.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), seconds,
                       [](double time, const Keyframe& key) { return time < key.time; });
  const Keyframe& a = *(after - 1);
  const Keyframe& b = *after;
  // b.time > a.time because the times strictly increase, so the division is never by zero.
  return a.value + (b.value - a.value) * ((seconds - a.time) / (b.time - a.time));
}

bool CheckIncreasing(const std::vector<Keyframe>& keys, const std::string& name,
                     std::string& error) {
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // Written as !(later > earlier) so that both equal times and NaN times are refused.
    if (!(keys[i].time > keys[i - 1].time)) {
      error = "keyframe times of '" + name + "' must increase: " + cli::NumberText(keys[i].time) +
              "s follows " + cli::NumberText(keys[i - 1].time) + "s";
      return false;
    }
  }
  return true;
}

bool ParseKeyframes(const std::string& text, const std::string& name, std::vector<Keyframe>& keys,
                    std::string& error) {
  // Cleared first; on failure, `keys` holds the keys read so far.
  keys.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // Empty text or a trailing comma yields an empty item, which has no colon and is refused.
    const std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Splits at the first colon: the time is before it, the value after it.
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) {
      error = "keyframe '" + item + "' of '" + name + "' is not TIME:VALUE (e.g. 1.5s:0.8)";
      return false;
    }
    Keyframe key;
    const std::string time = item.substr(0, colon);
    const std::string value = item.substr(colon + 1);
    if (!cli::ParseSeconds(time, key.time)) {
      error = "keyframe '" + item + "' of '" + name + "': '" + time +
              "' is not a time in seconds (e.g. 1.5s)";
      return false;
    }
    if (!cli::ParseNumber(value, key.value)) {
      error = "keyframe '" + item + "' of '" + name + "': '" + value + "' is not a number";
      return false;
    }
    if (!cli::FitsFloat(key.value)) {
      error = "keyframe '" + item + "' of '" + name + "': '" + value + "' " + cli::beyondFloat;
      return false;
    }
    keys.push_back(key);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return CheckIncreasing(keys, name, error);
}

}  // namespace automation
