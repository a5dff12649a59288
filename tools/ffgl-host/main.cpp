/*
 * Dispatches the ffgl-host command line to one command from a fixed table, handling top-level
 * help, version and unknown names before any command runs. main looks at the first argument:
 * --help, -h and --version answer at once, 'help COMMAND' runs that command with a lone --help,
 * and any other name is looked up and handed the rest of argv. Run wraps each command so that a
 * thrown standard exception first removes the run's outputs through runoutputs and then becomes a
 * failure reported under the command's name. An unknown name gets a suggestion drawn only from the
 * visible command names.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <zentrel/Version.h>

#include "cli/Errors.h"
#include "cli/TextMatch.h"
#include "commands/Command.h"
#include "files/RunOutputs.h"

namespace {

// One row per command; a null summary keeps the command out of the usage text and out of
// suggestions, but FindCommand still finds it by name.
struct CommandEntry {
  const char* name;
  int (*run)(const CommandArgs&);
  const char* summary;  // null for a hidden command
};

const CommandEntry commands[] = {
    {"info", RunInfo, "what a plug-in says about itself"},
    {"render", RunRender, "run an effect on pictures, sequences or raw video"},
    {"bench", RunBench, "time an effect against a pass-through shader"},
    {"sheet", RunSheet, "a contact sheet sweeping each parameter"},
    {"play", RunPlay, "a live preview window with a control per parameter"},
    {"validate", RunValidate, "check a plug-in against the FreeFrame GL 1.5 rules"},
    // Hidden (no summary): one validator check in a process of its own.
    {"validate-check", RunValidateCheck, nullptr},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: ffgl-host COMMAND [ARGUMENTS]...\n"
               "       ffgl-host help COMMAND | --help | --version\n"
               "commands:\n");
  for (const CommandEntry& command : commands) {
    if (command.summary != nullptr) std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
  }
  std::fprintf(out,
               "'ffgl-host COMMAND --help' lists a command's options.\n"
               "An output file that exists is replaced, but only once the run has succeeded\n"
               "(-n, --no-overwrite keeps it); a failed or interrupted run leaves every file\n"
               "as it was. A name with %% is a frame pattern unless a file of that name exists.\n");
}

// Exact, case-sensitive match on the table name, so hidden commands are found too; null when
// nothing matches.
const CommandEntry* FindCommand(const std::string& name) {
  for (const CommandEntry& command : commands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// Catching here spares each command from cleaning up on every error path; bad_alloc gets a fixed
// message, any other std::exception reports its what(), and anything not derived from
// std::exception passes through.
int Run(const CommandEntry& command, const CommandArgs& args) {
  try {
    return command.run(args);
  } catch (const std::bad_alloc&) {
    runoutputs::RemoveAll();
    return cli::Fail(command.name, "not enough memory");
  } catch (const std::exception& error) {
    runoutputs::RemoveAll();
    return cli::Fail(command.name, error.what());
  }
}

// 'help' is added by hand because main handles it outside the table; hidden commands are never
// offered.
int UnknownCommand(const std::string& name) {
  std::vector<std::string> names = {"help"};
  for (const CommandEntry& command : commands) {
    if (command.summary != nullptr) names.push_back(command.name);
  }
  const std::string meant = cli::Likely(name, names);
  // The temporary suggestion string lives until the end of the full expression, so its c_str()
  // stays valid through the fprintf call.
  std::fprintf(stderr, "ffgl-host: unknown command '%s'%s\n", name.c_str(),
               meant.empty() ? "" : (": did you mean '" + meant + "'?").c_str());
  PrintUsage(stderr);
  return cli::refusedCommandLine;
}

}  // namespace

int main(int argc, char** argv) {
  // No command at all is a command-line error, so usage goes to stderr with the refusal status,
  // unlike an asked-for --help, which goes to stdout with status 0.
  if (argc < 2) {
    PrintUsage(stderr);
    return cli::refusedCommandLine;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    PrintUsage(stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("ffgl-host %s\n", ZENTREL_VERSION);
    return 0;
  }
  if (first == "help") {
    if (argc < 3) {
      PrintUsage(stdout);
      return 0;
    }
    const CommandEntry* command = FindCommand(argv[2]);
    // 'help render' runs render as if given only --help, so each command prints its own options;
    // an unknown name after help is reported like any unknown command.
    return command != nullptr ? Run(*command, {"--help"}) : UnknownCommand(argv[2]);
  }
  const CommandEntry* command = FindCommand(first);
  if (command == nullptr) return UnknownCommand(first);
  // The command sees only the arguments after its own name.
  return Run(*command, CommandArgs(argv + 2, argv + argc));
}
