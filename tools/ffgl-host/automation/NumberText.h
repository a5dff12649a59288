#pragma once

#include <string>

namespace automation {

// A time in seconds: a number with an optional unit, "4", "4s", "1.5s",
// "250ms".
bool ParseSeconds(const std::string& text, double& seconds);

// The shortest text that reads back as `value` ("0.2", "1", "-0.125").
std::string NumberText(double value);

}  // namespace automation
