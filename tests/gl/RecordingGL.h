#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

// A recording layer under the plug-in's own objects, for tests of call
// order: real GL cannot tell in which order its state was set. The plug-in's
// GL entry points above 1.1 (platform::gl), the GL 1.1 calls it makes
// (wrapped at link time) and its performance counter (platform::) each log
// one entry and then do the real thing on the current llvmpipe context; the
// counter answers what the test sets.
namespace recording {

// Entries are logged only while this is true.
extern bool enabled;
extern std::vector<std::string> log;
// What the performance counter answers, in nanoseconds (rate 10^9).
extern std::int64_t counter;

inline std::string Arg(int value) { return std::to_string(value); }
inline std::string Arg(unsigned value) { return std::to_string(value); }
inline std::string Arg(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}
inline std::string Arg(const char* text) { return '"' + std::string(text) + '"'; }

// "name(arg, arg, ...)", as the layer logs a call.
template <typename... Args>
std::string Entry(const char* name, Args... args) {
  const std::string parts[] = {Arg(args)..., ""};
  std::string entry = std::string(name) + "(";
  for (std::size_t i = 0; i + 1 < std::size(parts); ++i) entry += (i > 0 ? ", " : "") + parts[i];
  return entry + ")";
}

// A call that answers: "name(args) = answer".
template <typename Answer, typename... Args>
std::string Answered(Answer answer, const char* name, Args... args) {
  return Entry(name, args...) + " = " + Arg(answer);
}

}  // namespace recording
