/*
 * Reads a time with an optional "ms" or "s" suffix into seconds, and writes a double as its
 * shortest text.
 */
#include "NumberText.h"

#include "cli/Values.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace automation {

bool ParseSeconds(const std::string& text, double& seconds) {
  double scale = 1.0;
  std::string number = text;
  // "250ms" becomes 250 * 0.001 = 0.25 s. The ms test comes first because "ms" also ends in s.
  if (number.size() > 2 && number.compare(number.size() - 2, 2, "ms") == 0) {
    number.resize(number.size() - 2);
    scale = 0.001;
  } else if (number.size() > 1 && number.back() == 's') {
    number.pop_back();
  }
  double value = 0;
  if (!cli::ParseNumber(number, value)) return false;
  seconds = value * scale;
  return true;
}

std::string NumberText(double value) {
  char text[32];
  // to_chars with no format writes the shortest text that reads back as the same double.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace automation
