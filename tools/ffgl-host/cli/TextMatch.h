#pragma once

#include <cctype>
#include <string>
#include <vector>

// Case-blind comparisons for what users type: parameter names, file endings.
namespace cli {

inline char LowerAscii(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

inline bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         EqualsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

// Levenshtein distance, letters compared without case.
std::size_t EditDistanceIgnoringCase(const std::string& a, const std::string& b);

// The candidate nearest to `typed`, for "did you mean"; empty when there
// are none.
std::string Nearest(const std::string& typed, const std::vector<std::string>& candidates);

// Nearest, but only a candidate close enough to be what was meant: at most
// a third of its letters (and at least one) differ.
std::string Likely(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace cli
