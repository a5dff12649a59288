#pragma once

#include <string>
#include <vector>

namespace automation {

struct Keyframe {
  double time = 0.0;  // seconds
  double value = 0.0;
};

// Value at `seconds` of keyframes with increasing times: linear between two
// keys, the first key's value before it, the last one's after it. One key is
// a constant.
double ValueAt(const std::vector<Keyframe>& keys, double seconds);

// "0s:0.2,4s:0.9" into keys; false with a reason (a malformed time or
// value, times that do not increase). `name` is the parameter's, for the
// message.
bool ParseKeyframes(const std::string& text, const std::string& name, std::vector<Keyframe>& keys,
                    std::string& error);

// False with a reason when a key's time is not after the one before.
bool CheckIncreasing(const std::vector<Keyframe>& keys, const std::string& name,
                     std::string& error);

}  // namespace automation
