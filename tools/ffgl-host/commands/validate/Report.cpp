/*
 * Turns check results into text: one line per result as it finishes, a closing summary, or one
 * JSON document instead. Failed, crashed and timed-out results carry a replay command built from
 * the plug-in path, the level, and the result's seed and name, so that one check can be rerun
 * alone. JSON strings go through a local escaper, and the summary line is reused as the JSON
 * summary string.
 */
#include "commands/validate/Report.h"

#include <cstdio>

#include "cli/ShellQuote.h"
#include "commands/validate/Check.h"

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      // A backslash, the u, four hex digits and the terminator take 7 bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

const char* StatusName(ResultStatus status) {
  switch (status) {
    case ResultStatus::Passed: return "passed";
    case ResultStatus::Failed: return "failed";
    case ResultStatus::Skipped: return "skipped";
    case ResultStatus::Warning: return "warning";
    case ResultStatus::Crashed: return "crashed";
    case ResultStatus::TimedOut: return "timed out";
  }
  // Reached only for a value outside the listed ones, which is reported as failed.
  return "failed";
}

// Warnings and skips are not failures, so they get no replay command and do not make the run exit
// with 1.
bool IsFailure(ResultStatus status) {
  return status == ResultStatus::Failed || status == ResultStatus::Crashed ||
         status == ResultStatus::TimedOut;
}

// --only with the result's name runs just this check. The level comes from the options and the
// seed from the result, and --strict and --no-unload are carried over so the replay behaves the
// same.
std::string ReplayCommand(const CheckResult& result, const ValidateOptions& options) {
  std::vector<std::string> words = {"ffgl-host",
                                    "validate",
                                    options.pluginPath,
                                    "--level",
                                    std::to_string(options.level),
                                    "--seed",
                                    std::to_string(result.seed),
                                    "--only",
                                    result.name};
  if (options.strict) words.push_back("--strict");
  if (options.noUnload) words.push_back("--no-unload");
  return cli::ShellLine(words);
}

void PrintResultLine(const CheckResult& result, const ValidateOptions& options) {
  std::printf("%-10s %s: %s", StatusName(result.status), result.name.c_str(),
              result.reason.c_str());
  if (IsFailure(result.status))
    std::printf(" [replay: %s]", ReplayCommand(result, options).c_str());
  std::printf("\n");
  // Flushed after each line so progress shows while later checks are still running, even when
  // stdout is a pipe.
  std::fflush(stdout);
}

std::string SummaryLine(const std::vector<CheckResult>& results) {
  int passed = 0, failed = 0, skipped = 0, warnings = 0, crashed = 0, timedOut = 0;
  for (const CheckResult& result : results) {
    switch (result.status) {
      case ResultStatus::Passed: ++passed; break;
      case ResultStatus::Failed: ++failed; break;
      case ResultStatus::Skipped: ++skipped; break;
      case ResultStatus::Warning: ++warnings; break;
      // Crashed and timed-out results count in failed as well as in their own totals, so failed is
      // the grand total: one crash plus one plain failure gives "2 failed ... (1 crashed, 0 timed
      // out)".
      case ResultStatus::Crashed: ++failed, ++crashed; break;
      case ResultStatus::TimedOut: ++failed, ++timedOut; break;
    }
  }
  return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped) + " skipped, " + std::to_string(warnings) + " warnings (" +
         std::to_string(crashed) + " crashed, " + std::to_string(timedOut) + " timed out)";
}

void PrintJson(const std::vector<CheckResult>& results, const ValidateOptions& options) {
  std::printf(
      "{\n  \"plugin\": %s,\n  \"level\": %d,\n  \"seed\": %llu,\n  \"strict\": %s,\n"
      "  \"results\": [\n",
      JsonString(options.pluginPath).c_str(), options.level,
      static_cast<unsigned long long>(options.seed), options.strict ? "true" : "false");
  for (std::size_t i = 0; i < results.size(); ++i) {
    const CheckResult& result = results[i];
    // A comma follows every element except the last, which keeps the array valid JSON.
    std::printf(
        "    {\"name\": %s, \"status\": %s, \"reason\": %s, \"seed\": %llu, "
        "\"replay\": %s}%s\n",
        JsonString(result.name).c_str(), JsonString(StatusName(result.status)).c_str(),
        JsonString(result.reason).c_str(), static_cast<unsigned long long>(result.seed),
        JsonString(ReplayCommand(result, options)).c_str(), i + 1 < results.size() ? "," : "");
  }
  // The same text as the plain summary line, escaped as one JSON string.
  std::printf("  ],\n  \"summary\": %s\n}\n", JsonString(SummaryLine(results)).c_str());
}
