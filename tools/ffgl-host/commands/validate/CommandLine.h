#pragma once

#include <string>

#include "cli/Options.h"
#include "commands/validate/Check.h"

// What the command line of validate (and of its hidden per-check child)
// gives, before the defaults that depend on other options are settled.
struct ValidateCommandLine {
  ValidateOptions options;
  long level = 5;
  long timeoutSeconds = 0;  // 0: from the level
  bool seedGiven = false;
  const Check* check = nullptr;  // validate-check: the one check to run
  std::string answer;            // validate-check: the channel its answer goes to

  // The options with the seed drawn from the clock when none was given and
  // the timeout chosen from the level.
  ValidateOptions Settled() const;
};

// `ffgl-host validate`'s option table: its usage, --help and every parse
// error come from it.
cli::CommandSpec ValidateSpec(ValidateCommandLine& line);
// The hidden `validate-check PLUGIN --check NAME --answer CHANNEL [--level
// N] [--seed S] [--no-unload]` that the runner starts for each check.
cli::CommandSpec ValidateCheckSpec(ValidateCommandLine& line);

// Whether this run includes `check`: its level is reached and --only (if
// given) names it or its group.
bool Selected(const Check& check, const ValidateOptions& options);
