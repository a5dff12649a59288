#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ValidateOptions;

enum class ResultStatus { Passed, Failed, Skipped, Warning, Crashed, TimedOut };

struct CheckResult {
  std::string name;
  ResultStatus status = ResultStatus::Failed;
  std::string reason;
  std::uint64_t seed = 0;  // the --seed that replays it
  std::string answer;      // the check's own verdict, before its process ended
};

const char* StatusName(ResultStatus status);
bool IsFailure(ResultStatus status);

// One line per result as it finishes.
void PrintResultLine(const CheckResult& result, const ValidateOptions& options);
// "N passed, N failed, N skipped, N warnings (N crashed, N timed out)".
std::string SummaryLine(const std::vector<CheckResult>& results);
void PrintJson(const std::vector<CheckResult>& results, const ValidateOptions& options);
// The command line that runs `result`'s check again, quoted for the shell.
std::string ReplayCommand(const CheckResult& result, const ValidateOptions& options);
