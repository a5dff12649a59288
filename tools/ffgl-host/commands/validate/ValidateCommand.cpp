/*
 * Implements the validate command and its hidden per-check subcommand. The parent parses options,
 * picks checks, and runs each through RunOne in a child process of this same program. The child's
 * answer comes back as a status, a tab and a reason, and the parent turns it, together with how
 * the process ended, into a CheckResult to print. The load check always runs first and decides
 * whether the rest run.
 */
#include <cstdio>
#include <string>

#include "cli/Errors.h"
#include "commands/Command.h"
#include "commands/validate/ChildProcess.h"
#include "commands/validate/CommandLine.h"
#include "commands/validate/Report.h"

namespace {

// The hidden subcommand a check's child process runs.
const char* const checkCommand = "validate-check";

CheckResult RunOne(const Check& check, const ValidateOptions& options) {
  CheckResult result;
  result.name = check.name;
  // The run's seed is stored so that ReplayCommand repeats this exact run.
  result.seed = options.seed;
  std::vector<std::string> arguments = {checkCommand, options.pluginPath,
                                        "--check",    check.name,
                                        "--level",    std::to_string(options.level),
                                        "--seed",     std::to_string(options.seed)};
  if (options.noUnload) arguments.push_back("--no-unload");
  const ChildOutcome outcome = RunSelf(arguments, options.timeoutSeconds);
  // With no tab, the whole output is the status and the reason is empty; "passed\tok" gives status
  // "passed" and reason "ok".
  const std::size_t tab = outcome.output.find('\t');
  const std::string statusText = outcome.output.substr(0, tab);
  const std::string reason = tab == std::string::npos ? "" : outcome.output.substr(tab + 1);
  // Kept raw, before --strict or the exit status can change the status, so RunValidate can tell
  // whether the check itself answered passed.
  result.answer = statusText;
  switch (outcome.kind) {
    case ChildOutcome::Kind::Unavailable:
      result.status = ResultStatus::Failed;
      result.reason = "cannot run the check in a process of its own: " + outcome.detail;
      return result;
    case ChildOutcome::Kind::TimedOut:
      result.status = ResultStatus::TimedOut;
      result.reason = "no answer within " +
                      std::to_string(static_cast<int>(options.timeoutSeconds)) + " s (" +
                      check.activity + ")" + (outcome.output.empty() ? "" : ", after: " + reason);
      return result;
    // A crash after an answer is reported as happening at exit, with the answer quoted; a crash
    // with no answer names the check's activity.
    case ChildOutcome::Kind::Crashed:
      result.status = ResultStatus::Crashed;
      result.reason =
          outcome.detail + (outcome.output.empty()
                                ? " while " + std::string(check.activity)
                                : " at exit, after the check answered: " + outcome.output);
      return result;
    case ChildOutcome::Kind::Exited: break;
  }
  // A normal exit with no answer at all counts as a crash, because the check never finished.
  if (outcome.output.empty()) {
    result.status = ResultStatus::Crashed;
    result.reason = "the check's process ended (exit status " + std::to_string(outcome.exitCode) +
                    ") without answering, while " + check.activity;
    return result;
  }
  // Any status other than these three, "failed" included, becomes Failed.
  if (statusText == "passed")
    result.status = ResultStatus::Passed;
  else if (statusText == "skipped")
    result.status = ResultStatus::Skipped;
  else if (statusText == "warning")
    result.status = options.strict ? ResultStatus::Failed : ResultStatus::Warning;
  else
    result.status = ResultStatus::Failed;
  result.reason =
      statusText == "warning" && options.strict ? "warning, failed by --strict: " + reason : reason;
  // A nonzero exit overrides even a passing answer; the reason keeps the answer for context.
  if (outcome.exitCode != 0) {
    // A memory checker or the plug-in's exit path made the process fail.
    result.status = ResultStatus::Failed;
    result.reason = "check process exited with status " + std::to_string(outcome.exitCode) +
                    " after answering: " + statusText + ": " + reason;
  }
  return result;
}

void PrintList() {
  std::printf("%-26s %-5s %-16s %s\n", "CHECK", "LEVEL", "NEEDS", "WHAT IT CHECKS");
  for (const Check& check : AllChecks()) {
    std::string needs = check.NeedsGL() ? "GL" : "-";
    // The NEEDS column reads "GL" or "-", followed by ", an instance" when the check needs one.
    if (check.needsInstance) needs += ", an instance";
    std::printf("%-26s %-5d %-16s %s\n", check.name, check.level, needs.c_str(), check.description);
  }
}

}  // namespace

int RunValidate(const CommandArgs& args) {
  ValidateCommandLine line;
  int status = 0;
  if (!cli::ParseCommandLine(ValidateSpec(line), args, status)) return status;
  if (line.options.list) {
    PrintList();
    return 0;
  }
  // Settled options are fixed here; selection, the header and every child process read these same
  // values.
  const ValidateOptions options = line.Settled();
  std::vector<const Check*> selected;
  for (const Check& check : AllChecks()) {
    if (Selected(check, options)) selected.push_back(&check);
  }

  if (!options.json) {
    std::printf("ffgl-host validate %s: level %d, seed %llu%s\n", options.pluginPath.c_str(),
                options.level, static_cast<unsigned long long>(options.seed),
                options.strict ? ", strict" : "");
    std::fflush(stdout);
  }
  std::vector<CheckResult> results;
  const auto report = [&](CheckResult result) {
    results.push_back(std::move(result));
    if (!options.json) PrintResultLine(results.back(), options);
  };
  // Every other check needs the plug-in loaded: when it will not load, that
  // is the one failure to report. A process that loaded it but then failed
  // on its way out (a leak checker at exit) still counts as loaded; the
  // checks that follow report that on their own.
  const Check& loads = AllChecks().front();
  const bool loadsSelected = selected.front() == &loads;
  // The load check runs even when it is not selected; its result is printed only if it was
  // selected or if loading failed.
  const CheckResult loaded = RunOne(loads, options);
  // Compared on the raw answer, not the status, which --strict or the exit status may have
  // changed.
  const bool loadable = loaded.answer == "passed";
  if (loadsSelected || !loadable) report(loaded);
  if (loadable) {
    for (const Check* check : selected) {
      if (check != &loads) report(RunOne(*check, options));
    }
  }
  // JSON output replaces the plain output, so the header and per-result lines were skipped above.
  if (options.json) {
    PrintJson(results, options);
  } else {
    std::printf("%s\n", SummaryLine(results).c_str());
  }
  // The run exits with 1 if any result failed, crashed or timed out; warnings alone exit with 0
  // unless --strict turned them into failures.
  for (const CheckResult& result : results) {
    if (IsFailure(result.status)) return 1;
  }
  return 0;
}

// Hidden: `validate-check PLUGIN --check NAME --level N --seed S
// [--no-unload] --answer CHANNEL`, as RunOne starts it.
int RunValidateCheck(const CommandArgs& args) {
  PrepareCheckProcess();
  ValidateCommandLine line;
  int status = 0;
  // A check's name is known once parsed: --check is required and refuses
  // any other.
  if (!cli::ParseCommandLine(ValidateCheckSpec(line), args, status)) return status;
  const ValidateOptions options = line.Settled();
  std::string answer;
  try {
    // An exception from the check becomes a failed answer in the same status-tab-reason form, so
    // the parent still receives an answer.
    answer = RunCheckHere(*line.check, options);
  } catch (...) {
    answer = "failed\tthe validator itself threw while running the check";
  }
  // If the answer cannot be delivered, the parent sees a process that ended without answering and
  // reports it as a crash.
  if (!WriteAnswer(line.answer, answer)) {
    return cli::Fail("validate-check", "cannot answer through '" + line.answer + "'");
  }
  // fflush(nullptr) flushes every open output stream before the process returns.
  std::fflush(nullptr);
  return 0;
}
