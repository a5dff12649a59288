#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Values.h"

// A command's command line, declared once as a table, the way ffmpeg's
// fftools declare their OptionDefs: each row names an option, the
// placeholder of its value, its help and where the parsed value goes. The
// usage line, `--help` and every parse error are generated from the table,
// so none of them can drift from what the parser accepts.
//
//   struct Options { std::string plugin; long frames = 1; bool quiet = false; };
//   Options options;
//   const cli::CommandSpec spec{
//       "render", "Renders frames of a plug-in.",
//       {{"PLUGIN", "the plug-in library", &options.plugin}},
//       {cli::Count("--frames", "N", "number of frames", options.frames, 1, 1000),
//        cli::Flag("--quiet", "no progress line", options.quiet)},
//       "Notes printed after the options."};
//   std::string error;
//   switch (cli::Parse(spec, args, error)) { ... }  // Run, Help or Error
//
// Every kind of value has one parser (Values.h) and one row maker here;
// Custom takes any other. A command that must know whether an option was
// given at all (a seed drawn from the clock otherwise) wraps the row's Take
// in a Custom that also sets its own flag. Errors name the option, the value and what was
// expected: "--frames '0': expected a whole number from 1 to 1000".
namespace cli {

// Takes the text given to an option (empty for a flag). False when the
// text is refused, with `expected` saying what would have been accepted.
using Take = std::function<bool(const std::string& text, std::string& expected)>;

struct Option {
  std::string name;       // "--size", "-o"
  std::string valueName;  // "WxH"; empty for a flag
  std::string help;       // lines after the first start with '\n'
  Take take;
  bool repeatable = false;     // "[-p NAME=VALUE]..." in the usage line
  bool required = false;       // shown without brackets; missing is an error
  bool alone = false;          // a command line of its own, see Alone
  std::string shortName = "";  // "-n" beside "--no-overwrite"; empty: none
};

struct Positional {
  std::string name;  // "PLUGIN"
  std::string help;
  std::string* into;
  bool required = true;
};

struct CommandSpec {
  std::string name;  // "render", as typed after ffgl-host
  std::string summary;
  std::vector<Positional> positionals;
  std::vector<Option> options;
  std::string notes = "";  // after the option list in --help
  // Rules between options ("-i - needs --size"), run after a parse that
  // found nothing wrong; false with the reason in `error`.
  std::function<bool(std::string& error)> check = nullptr;
};

enum class Outcome { Run, Help, Error };

// `-h` or `--help` anywhere answers Help before anything else is checked.
Outcome Parse(const CommandSpec& spec, const std::vector<std::string>& args, std::string& error);

// "usage: ffgl-host render PLUGIN [-i IMAGE] ... -o OUT", wrapped.
std::string Usage(const CommandSpec& spec);
// The usage line, the summary, one entry per positional and option, the notes.
std::string Help(const CommandSpec& spec);

// Row makers, one per kind of value.
Option Flag(const std::string& name, const std::string& help, bool& into);
Option Text(const std::string& name, const std::string& valueName, const std::string& help,
            std::string& into);
Option TextList(const std::string& name, const std::string& valueName, const std::string& help,
                std::vector<std::string>& into);
Option SizeOption(const std::string& name, const std::string& help, Size& into, Size low,
                  Size high);
Option SizeList(const std::string& name, const std::string& help, std::vector<Size>& into, Size low,
                Size high);
Option Count(const std::string& name, const std::string& valueName, const std::string& help,
             long& into, long low, long high);
Option Number(const std::string& name, const std::string& valueName, const std::string& help,
              double& into, double low, double high);
Option Seed(const std::string& name, const std::string& help, std::uint64_t& into);
// NAME=VALUE (cli::SplitAssignment), repeatable, into pairs in the order
// given; `valueName` ("KEY=VALUE") is also what a refusal says it expected.
Option Assignments(const std::string& name, const std::string& valueName, const std::string& help,
                   std::vector<std::pair<std::string, std::string>>& into);
Option Custom(const std::string& name, const std::string& valueName, const std::string& help,
              Take take, bool repeatable = false);

// The same option also taken under a short name ("-n" for
// "--no-overwrite"), which the usage line shows.
Option Short(Option option, const std::string& shortName);
// The same option marked as one that must be given.
Option Required(Option option);
// The same option marked as one that asks for something needing no other
// input ("validate --list"): once given, no positional or option is
// required and the table's check is not run. The usage shows it as a
// second way to call the command.
Option Alone(Option option);

}  // namespace cli
