/*
 * Runs each command line in the table through the host and checks the stream, the status and the
 * text. A status-0 case must leave standard error empty and show every expected part somewhere in
 * standard output. Any other status must leave standard output empty and show every part in the
 * first line of standard error. No case may leave a file in its scratch directory.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <zentrel/Version.h>

#include "HostRun.h"

// The command line as a user meets it: help and the version on standard
// output with status 0, and every refusal one line on standard error that
// names what was wrong, with nothing written.

namespace {

const std::string zentrel = Quote(ZENTREL_PLUGIN);

struct CommandLineCase {
  const char* what;
  std::string arguments;  // shell words; {dir} is a scratch directory
  // The table uses 2 for malformed command lines and 1 for parameter names or indices the plug-in
  // does not have.
  int exitCode;
  std::vector<std::string>
      expected;  // parts of standard output (status 0) or of the one error line
};

// Several expected parts hold the help's exact line breaks and indentation, so rewrapping the help
// text makes them fail.
const CommandLineCase commandLineCases[] = {
    {"--help",
     "--help",
     0,
     {"usage: ffgl-host COMMAND", "render", "validate", "--version",
      "An output file that exists is replaced, but only once the run has succeeded\n"
      "(-n, --no-overwrite keeps it)",
      "A name with % is a frame pattern unless a file of that name exists."}},
    {"help render", "help render", 0, {"usage: ffgl-host render PLUGIN", "--fps F", "-o OUT"}},
    {"render --help",
     "render --help",
     0,
     {"usage: ffgl-host render PLUGIN", "--pot", "[-n]", "-n, --no-overwrite",
      "(default:\n                  replace it, once the run has succeeded)",
      "A name with % is a frame pattern, unless it names a file that exists"}},
    {"info --help loads no plug-in", "info --help", 0, {"usage: ffgl-host info PLUGIN"}},
    {"sheet -h", "sheet -h", 0, {"usage: ffgl-host sheet PLUGIN", "--thumb WxH"}},
    {"help bench", "help bench", 0, {"usage: ffgl-host bench PLUGIN", "--warm-up N"}},
    {"help validate", "help validate", 0, {"usage: ffgl-host validate PLUGIN"}},
    {"--version", "--version", 0, {std::string("ffgl-host ") + ZENTREL_VERSION + "\n"}},
    {"size without x",
     "render " + zentrel + " --size 64 -o {dir}/out.png",
     2,
     {"ffgl-host render: --size '64': expected WxH from 1x1 to 16384x16384"}},
    {"size too large",
     "bench " + zentrel + " --size 16385x8",
     2,
     {"ffgl-host bench: --size '16385x8': expected WxH"}},
    {"count below its range",
     "bench " + zentrel + " --frames 0",
     2,
     {"--frames '0': expected a whole number from 1 to 1000000"}},
    {"count above its range",
     "sheet " + zentrel + " --columns 99 -o {dir}/sheet.png",
     2,
     {"--columns '99': expected a whole number from 2 to 64"}},
    {"number with letters",
     "render " + zentrel + " --fps 3x -o {dir}/out.png",
     2,
     {"--fps '3x': expected a number above 0"}},
    {"missing value", "render " + zentrel + " -o", 2, {"-o needs a value (OUT)"}},
    {"unknown option",
     "render " + zentrel + " --bogus -o {dir}/out.png",
     2,
     {"unknown option '--bogus'"}},
    {"missing plug-in", "info", 2, {"ffgl-host info: no PLUGIN given"}},
    {"unknown command", "frobnicate", 2, {"unknown command 'frobnicate'"}},
    {"misspelt command", "rendr", 2, {"unknown command 'rendr': did you mean 'render'?"}},
    {"help of a misspelt command",
     "help valdiate",
     2,
     {"unknown command 'valdiate': did you mean 'validate'?"}},
    {"parameter name misspelt",
     "render " + zentrel + " -p frequency=0.6 -o {dir}/out.png",
     1,
     {"unknown parameter 'frequency'", "did you mean 'Frequence'",
      "Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha"}},
    {"parameter index out of range",
     "render " + zentrel + " -p 9=1 -o {dir}/out.png",
     1,
     {"parameter index 9 is out of range: the plug-in's parameters are 0 to 8"}},
};

// Names a failing case by its what in gtest's output.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.what; }

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersOnTheRightStreamWithTheRightStatus) {
  const CommandLineCase& c = GetParam();
  ScratchDir dir;
  std::string arguments = c.arguments;
  // The directory is quoted here, so a path with spaces stays one shell word.
  for (std::size_t at; (at = arguments.find("{dir}")) != std::string::npos;) {
    arguments.replace(at, 5, Quote(dir / ""));
  }
  const HostResult result = RunHost(arguments);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
  // The status in the table chooses which stream must carry the text and which must stay empty.
  if (c.exitCode == 0) {
    EXPECT_EQ(result.err, "");
    for (const std::string& part : c.expected) {
      EXPECT_NE(result.out.find(part), std::string::npos) << part << " in:\n" << result.out;
    }
  } else {
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> lines = result.ErrLines();
    // Only the first line is searched; later lines are allowed here.
    ASSERT_GE(lines.size(), 1u);
    for (const std::string& part : c.expected) {
      EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in:\n" << lines[0];
    }
  }
  // Cases that name an output with -o must still write nothing, since each of them is refused.
  EXPECT_TRUE(dir.Entries().empty());
}

// Each instance is named from its case's what through CaseName.
INSTANTIATE_TEST_SUITE_P(Host, CommandLineTest, testing::ValuesIn(commandLineCases),
                         [](const testing::TestParamInfo<CommandLineCase>& info) {
                           return CaseName(info.param.what);
                         });

}  // namespace
