#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <zentrel/Version.h>

#include "cli/Errors.h"
#include "commands/Command.h"
#include "frameio/RunOutputs.h"

namespace {

struct CommandEntry {
  const char* name;
  int (*run)(const CommandArgs&);
  const char* summary;
  // For a command whose options are not yet declared as a table: its usage,
  // printed for --help. Null for the others, which answer --help themselves.
  const char* usage;
};

const CommandEntry commands[] = {
    {"info", RunInfo, "what a plug-in says about itself", nullptr},
    {"render", RunRender, "run an effect on pictures, sequences or raw video", nullptr},
    {"bench", RunBench, "time an effect against a pass-through shader", nullptr},
    {"sheet", RunSheet, "a contact sheet sweeping each parameter", nullptr},
    {"play", RunPlay, "a live preview window with a control per parameter", nullptr},
    {"validate", RunValidate, "check a plug-in against the FreeFrame GL 1.5 rules",
     "usage: ffgl-host validate PLUGIN [--level 1..10] [--seed S] [--json] [--only NAME]...\n"
     "                          [--timeout SECONDS] [--no-unload]\n"},
};

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: ffgl-host COMMAND [ARGUMENTS]...\n"
               "       ffgl-host help COMMAND | --help | --version\n"
               "commands:\n");
  for (const CommandEntry& command : commands) {
    std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
  }
  std::fprintf(out, "'ffgl-host COMMAND --help' lists a command's options.\n");
}

const CommandEntry* FindCommand(const std::string& name) {
  for (const CommandEntry& command : commands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

bool AsksForHelp(const CommandArgs& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

int Run(const CommandEntry& command, const CommandArgs& args) {
  if (command.usage != nullptr && AsksForHelp(args)) {
    std::fputs(command.usage, stdout);
    return 0;
  }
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

int UnknownCommand(const std::string& name) {
  std::fprintf(stderr, "ffgl-host: unknown command '%s'\n", name.c_str());
  PrintUsage(stderr);
  return cli::refusedCommandLine;
}

}  // namespace

int main(int argc, char** argv) {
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
    return command != nullptr ? Run(*command, {"--help"}) : UnknownCommand(argv[2]);
  }
  const CommandEntry* command = FindCommand(first);
  if (command == nullptr) return UnknownCommand(first);
  return Run(*command, CommandArgs(argv + 2, argv + argc));
}
