#pragma once

#include <cstdint>
#include <string>

// One parser for each kind of value the commands take. Each is strict: the
// whole text must be the value, with no spaces, signs or suffixes the kind
// does not have. Ranges are the caller's (see Options.h).
namespace cli {

struct Size {
  int width = 0;
  int height = 0;
};

// A finite decimal number: "1", "-0.5", "1e-3"; not "", "abc", "1.2x",
// " 1", "nan", "inf".
bool ParseNumber(const std::string& text, double& value);
// Whether `value` stays finite as a 32-bit float, the type of every
// numeric parameter: "1e308" is a number, but one no plug-in can be given.
bool FitsFloat(double value);
// Why a number that does not is refused, after the number.
constexpr const char* beyondFloat = "is beyond a 32-bit float's range (at most 3.4e38 either way)";
// Digits alone: "0", "0042"; not "", "-1", "1.0".
bool AllDigits(const std::string& text);
// A whole number of at most nine digits: "0", "300"; not "-1", "1.0", "".
bool ParseCount(const std::string& text, long& value);
// The same as an index into a numbered list (a plug-in's parameters).
bool ParseIndex(const std::string& text, std::uint32_t& index);
// "WxH" with two counts: "1920x1080".
bool ParseSize(const std::string& text, Size& size);
// A whole number that fits 64 bits unsigned: "0", "20261211".
bool ParseSeed(const std::string& text, std::uint64_t& value);
// A time in seconds: a number with an optional unit, "4", "4s", "1.5s",
// "250ms".
bool ParseSeconds(const std::string& text, double& seconds);
// "NAME=VALUE" (-p, --set, --encoder-option) into its two sides: the name
// is not empty, the value may be, and may hold '=' itself.
bool SplitAssignment(const std::string& text, std::string& name, std::string& value);

std::string SizeText(const Size& size);
// The shortest text that reads back as `value` ("0.2", "1", "-0.125").
std::string NumberText(double value);

}  // namespace cli
