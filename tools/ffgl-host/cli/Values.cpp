/*
 * Strict text-to-value parsers for command options, plus two formatters that write sizes and
 * numbers back as text. Each parser refuses by returning false and leaves its output untouched,
 * because every assignment comes after the last check. ParseIndex and ParseSize build on
 * ParseCount, and ParseSeconds builds on ParseNumber.
 */
#include "cli/Values.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace cli {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char first = text.front();
  if (!(first == '-' || first == '+' || first == '.' || (first >= '0' && first <= '9'))) {
    return false;  // strtod would skip spaces and accept "nan"/"inf"
  }
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "1.2x" fails; ERANGE refuses values outside a double's
  // range such as "1e400".
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool FitsFloat(double value) {
  // Halfway between the largest float and the next power of two: from
  // there on a value rounds to infinity. False for NaN too.
  const double roundsToInfinity = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  return std::fabs(value) < roundsToInfinity;
}

bool ParseCount(const std::string& text, long& value) {
  // Nine digits cap the value at 999999999, which fits even a 32-bit long, so strtol cannot
  // overflow and needs no error check.
  if (!AllDigits(text) || text.size() > 9) return false;
  value = std::strtol(text.c_str(), nullptr, 10);
  return true;
}

bool ParseIndex(const std::string& text, std::uint32_t& index) {
  long count = 0;
  if (!ParseCount(text, count)) return false;
  // The cast always keeps the value, since ParseCount's nine digits stay below 2^32.
  index = static_cast<std::uint32_t>(count);
  return true;
}

bool ParseSize(const std::string& text, Size& size) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long width = 0;
  long height = 0;
  // The text splits at the first 'x'. "1920x1080x2" leaves "1080x2" for the height, which
  // ParseCount rejects because it is not all digits.
  if (!ParseCount(text.substr(0, x), width) || !ParseCount(text.substr(x + 1), height)) {
    return false;
  }
  size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool ParseSeed(const std::string& text, std::uint64_t& value) {
  // Twenty digits can still exceed 2^64-1, as "99999999999999999999" does; strtoull reports that
  // case as ERANGE.
  if (!AllDigits(text) || text.size() > 20) return false;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  value = parsed;
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  double scale = 1.0;
  std::string number = text;
  // "ms" is tried before a bare "s", so "250ms" loses both letters and scales by 0.001 to 0.25
  // seconds instead of leaving "250m".
  if (number.size() > 2 && number.compare(number.size() - 2, 2, "ms") == 0) {
    number.resize(number.size() - 2);
    scale = 0.001;
  } else if (number.size() > 1 && number.back() == 's') {
    number.pop_back();
  }
  double value = 0;
  if (!ParseNumber(number, value)) return false;
  seconds = value * scale;
  return true;
}

bool SplitAssignment(const std::string& text, std::string& name, std::string& value) {
  const std::size_t equals = text.find('=');
  // equals == 0 refuses an empty name such as "=5". Only the first '=' splits, so "a=b=c" gives
  // the name "a" and the value "b=c".
  if (equals == std::string::npos || equals == 0) return false;
  name = text.substr(0, equals);
  value = text.substr(equals + 1);
  return true;
}

std::string SizeText(const Size& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string NumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating null, so the string is built from the range that ends at
  // result.ptr.
  return std::string(text, result.ptr);
}

}  // namespace cli
