/*
 * Defines the option tables of validate and of its hidden per-check child, validate-check. Both
 * tables share the rows for level, seed and no-unload, so a child runs a check with exactly the
 * settings the runner parsed. Names given to --only and --check are matched against AllChecks
 * while parsing. After parsing, CheckOnly makes sure the level and --only together leave at least
 * one check to run, and Settled fills in the defaults that depend on other options. Selected
 * decides whether a check belongs to a run.
 */
#include "commands/validate/CommandLine.h"

#include <chrono>

namespace {

// Linear search by exact check name; a group name never matches here, and nullptr means there is
// no such check.
const Check* FindCheck(const std::string& name) {
  for (const Check& check : AllChecks()) {
    if (name == check.name) return &check;
  }
  return nullptr;
}

// Accepts a name if it matches any check's own name or any check's group.
bool NamesCheckOrGroup(const std::string& name) {
  for (const Check& check : AllChecks()) {
    if (name == check.name || name == check.group) return true;
  }
  return false;
}

// The rows the runner and its child share, so a check replays in the child
// exactly as the runner asked.
cli::Option LevelRow(ValidateCommandLine& line) {
  // Accepts levels 1 to 10 and writes straight into line.level.
  return cli::Count("--level", "N",
                    "how thorough: each check runs from its own level up, and\n"
                    "repeats more at higher levels (default 5)",
                    line.level, 1, 10);
}

// Seed's own row, also noting that the seed was given: otherwise each run
// draws one from the clock.
cli::Option SeedRow(ValidateCommandLine& line) {
  const std::string help =
      "seed of the random choices, so a run replays exactly\n"
      "(default: from the clock)";
  // Reuses the parser that cli::Seed builds and wraps it so that seedGiven is recorded. The lambda
  // captures line by reference, so line must outlive the spec.
  cli::Take take = cli::Seed("--seed", help, line.options.seed).take;
  return cli::Custom("--seed", "SEED", help,
                     [&line, take](const std::string& text, std::string& expected) {
                       line.seedGiven = true;
                       return take(text, expected);
                     });
}

cli::Option NoUnloadRow(ValidateCommandLine& line) {
  return cli::Flag("--no-unload",
                   "keep the plug-in loaded to the end of each check, so leak\n"
                   "reports keep its symbols",
                   line.options.noUnload);
}

// Names given to --only that name a check must reach it at the level; a
// group may name checks above it, as long as something is left to run.
bool CheckOnly(const ValidateCommandLine& line, std::string& error) {
  // Only exact check names are held to the level here; group names are judged below by whether any
  // of their checks is selected.
  const int level = static_cast<int>(line.level);
  for (const std::string& wanted : line.options.only) {
    const Check* check = FindCheck(wanted);
    if (check != nullptr && check->level > level) {
      error = "--only '" + wanted + "': that check runs from level " +
              std::to_string(check->level) + " up; give --level " + std::to_string(check->level) +
              " or more";
      return false;
    }
  }
  // Selected reads the level from ValidateOptions, so the parsed level is copied in first. For
  // example, --only frames at level 1 still selects frames-bad-records and passes.
  ValidateOptions options = line.options;
  options.level = level;
  for (const Check& check : AllChecks()) {
    if (Selected(check, options)) return true;
  }
  // Reached, for example, when only groups are named and every check in them starts above the
  // level.
  error = "no check given by --only runs at level " + std::to_string(level);
  return false;
}

}  // namespace

// Settles the options. A clock seed is reduced modulo 10^9, so it has at most nine digits and is
// easy to retype. The timeout defaults to 20 + 6 × level seconds, so level 5 gives 50 s and level
// 10 gives 80 s.
ValidateOptions ValidateCommandLine::Settled() const {
  ValidateOptions settled = options;
  settled.level = static_cast<int>(level);
  if (!seedGiven) {
    settled.seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
        1000000000ull;
  }
  settled.timeoutSeconds =
      timeoutSeconds != 0 ? static_cast<double>(timeoutSeconds) : 20.0 + 6.0 * settled.level;
  return settled;
}

cli::CommandSpec ValidateSpec(ValidateCommandLine& line) {
  cli::CommandSpec spec{
      "validate",
      "Checks a FreeFrame GL plug-in against the rules a host relies on. Each check\n"
      "runs in a process of its own; a crash or a hang fails that check and names the\n"
      "command that replays it.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &line.options.pluginPath}},
      {LevelRow(line), SeedRow(line),
       cli::Count("--timeout", "SECONDS",
                  "time one check may take before it counts as hung\n"
                  "(default 20 + 6 x level)",
                  line.timeoutSeconds, 1, 86400),
       cli::Custom(
           "--only", "NAME", "run only this check or group; repeatable",
           [&line](const std::string& text, std::string& expected) {
             // The expected text is set before the test so a rejected name gets a helpful message.
             expected = "a check or group name (validate --list shows them)";
             if (!NamesCheckOrGroup(text)) return false;
             // Repeated --only options add up, and a duplicate name is kept as given.
             line.options.only.push_back(text);
             return true;
           },
           true),
       cli::Flag("--strict", "count warnings as failures", line.options.strict),
       cli::Flag("--json", "print the results as one JSON object", line.options.json),
       NoUnloadRow(line),
       cli::Alone(cli::Flag("--list", "list the checks with their levels and needs, and run none",
                            line.options.list))},
      "Exit status: 0 when no check fails, 1 when one does, 2 for bad usage.\n"};
  // Runs after all options are parsed, when the final level and every --only name are known.
  spec.check = [&line](std::string& error) { return CheckOnly(line, error); };
  return spec;
}

cli::CommandSpec ValidateCheckSpec(ValidateCommandLine& line) {
  // The child's table has no --timeout, --only, --strict or --json; it needs only what changes how
  // the one check itself behaves.
  return {"validate-check",
          "Runs one check of validate in this process and hands its answer back;\n"
          "validate starts it, one process per check.",
          {{"PLUGIN", "the plug-in library", &line.options.pluginPath}},
          {cli::Required(cli::Custom("--check", "NAME", "the check to run",
                                     [&line](const std::string& text, std::string& expected) {
                                       expected = "a check name (validate --list shows them)";
                                       // The pointer refers into the static list that AllChecks
                                       // returns, which lasts for the whole program.
                                       line.check = FindCheck(text);
                                       return line.check != nullptr;
                                     })),
           cli::Required(cli::Text("--answer", "CHANNEL", "where the answer goes", line.answer)),
           LevelRow(line), SeedRow(line), NoUnloadRow(line)}};
}

bool Selected(const Check& check, const ValidateOptions& options) {
  // The level is tested first, so naming a check or group in --only never runs a check above the
  // level.
  if (check.level > options.level) return false;
  if (options.only.empty()) return true;
  for (const std::string& wanted : options.only) {
    if (wanted == check.name || wanted == check.group) return true;
  }
  return false;
}
