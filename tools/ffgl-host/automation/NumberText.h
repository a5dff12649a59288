#pragma once

#include <string>

namespace automation {

// Strict: the whole text must be a finite number ("1", "-0.5", "1e-3");
// rejects "", "abc", "1.2x", " 1", "nan", "inf". The rule of the host's
// other number options.
bool ParseNumber(const std::string& text, double& value);

// A time in seconds: a number with an optional unit, "4", "4s", "1.5s",
// "250ms".
bool ParseSeconds(const std::string& text, double& seconds);

// The shortest text that reads back as `value` ("0.2", "1", "-0.125").
std::string NumberText(double value);

}  // namespace automation
