#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/Options.h"

// The option-table machinery on its own, with a table that uses every kind
// of row, as the validate command will: what each row accepts, refuses, and
// how the usage line shows it.

namespace {

struct Parsed {
  std::string plugin;
  std::string output;
  std::vector<std::string> only;
  std::vector<cli::Size> sizes;
  long level = 5;
  double rate = 1.0;
  std::uint64_t seed = 0;
  bool json = false;
};

cli::CommandSpec Spec(Parsed& p) {
  cli::CommandSpec spec{
      "try",
      "A command for the test.",
      {{"PLUGIN", "the plug-in", &p.plugin}},
      {cli::Count("--level", "N", "level", p.level, 1, 10), cli::Seed("--seed", "seed", p.seed),
       cli::Number("--rate", "R", "rate", p.rate, 0.0, 100.0),
       cli::SizeList("--size", "size", p.sizes, {1, 1}, {64, 64}),
       cli::TextList("--only", "NAME", "only", p.only), cli::Flag("--json", "json", p.json),
       cli::Required(cli::Text("-o", "OUT", "output", p.output))}};
  spec.check = [&p](std::string& error) {
    error = "--json needs --level 1";
    return !p.json || p.level == 1;
  };
  return spec;
}

cli::Outcome ParseWords(const std::vector<std::string>& words, Parsed& parsed, std::string& error) {
  return cli::Parse(Spec(parsed), words, error);
}

TEST(Options, TakesEveryKindOfValue) {
  Parsed p;
  std::string error;
  ASSERT_EQ(
      ParseWords({"lib.so", "--level", "10", "--seed", "18446744073709551615", "--rate", "2.5",
                  "--size", "8x4", "--size", "64x64", "--only", "a", "--only", "b", "-o", "-"},
                 p, error),
      cli::Outcome::Run)
      << error;
  EXPECT_EQ(p.plugin, "lib.so");
  EXPECT_EQ(p.level, 10);
  EXPECT_EQ(p.seed, 18446744073709551615ull);
  EXPECT_EQ(p.rate, 2.5);
  ASSERT_EQ(p.sizes.size(), 2u);
  EXPECT_EQ(p.sizes[0].width, 8);
  EXPECT_EQ(p.sizes[0].height, 4);
  EXPECT_EQ(p.only, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.output, "-");
}

struct Refusal {
  std::vector<std::string> words;
  const char* error;
};

TEST(Options, RefusesWithTheOptionTheValueAndWhatWasExpected) {
  const Refusal refusals[] = {
      {{"p", "-o", "x", "--level", "11"}, "--level '11': expected a whole number from 1 to 10"},
      {{"p", "-o", "x", "--level", "-1"}, "--level '-1': expected a whole number from 1 to 10"},
      {{"p", "-o", "x", "--seed", "18446744073709551616"},
       "--seed '18446744073709551616': expected a whole number from 0 to 18446744073709551615"},
      {{"p", "-o", "x", "--seed", "0x10"}, "--seed '0x10': expected"},
      {{"p", "-o", "x", "--rate", "nan"}, "--rate 'nan': expected a number above 0"},
      {{"p", "-o", "x", "--rate", "0"}, "--rate '0': expected a number above 0 and at most 100"},
      {{"p", "-o", "x", "--size", "65x1"}, "--size '65x1': expected WxH from 1x1 to 64x64"},
      {{"p", "-o", "x", "--size", "8x"}, "--size '8x': expected WxH"},
      {{"p", "-o", "x", "--level", "2", "--level", "3"}, "--level given twice"},
      {{"p", "-o", "x", "--only"}, "--only needs a value (NAME)"},
      {{"p", "-o", "x", "extra"}, "unexpected argument 'extra'"},
      {{"p", "-o", "x", "--nope"}, "unknown option '--nope'"},
      {{"-o", "x"}, "no PLUGIN given"},
      {{"p"}, "no -o OUT given"},
      {{"p", "-o", "x", "--json"}, "--json needs --level 1"},
  };
  for (const Refusal& refusal : refusals) {
    Parsed p;
    std::string error;
    EXPECT_EQ(ParseWords(refusal.words, p, error), cli::Outcome::Error) << refusal.error;
    EXPECT_EQ(error.rfind(refusal.error, 0), 0u) << error;
  }
}

TEST(Options, HelpAnywhereWinsOverEverythingElse) {
  Parsed p;
  std::string error;
  EXPECT_EQ(ParseWords({"--level", "99", "--help"}, p, error), cli::Outcome::Help);
  EXPECT_EQ(ParseWords({"-h"}, p, error), cli::Outcome::Help);
}

TEST(Options, UsageShowsRequiredRepeatableAndOptionalRows) {
  Parsed p;
  const std::string usage = cli::Usage(Spec(p));
  EXPECT_EQ(usage,
            // 80 columns with "[--size WxH]...": wrapped, so no line passes 79.
            "usage: ffgl-host try PLUGIN [--level N] [--seed SEED] [--rate R]\n"
            "                     [--size WxH]... [--only NAME]... [--json] -o OUT\n");
  const std::string help = cli::Help(Spec(p));
  EXPECT_EQ(help.rfind(usage + "A command for the test.\n", 0), 0u) << help;
  EXPECT_NE(help.find("  --only NAME     only\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  -h, --help      print this help and exit\n"), std::string::npos);
}

// A row like `validate --list` stands for the whole command line: nothing
// else is required then, but what is given is still parsed.
TEST(Options, AnAloneOptionNeedsNothingElse) {
  std::string plugin;
  long level = 5;
  bool list = false;
  const cli::CommandSpec spec{"try",
                              "A command for the test.",
                              {{"PLUGIN", "the plug-in", &plugin}},
                              {cli::Count("--level", "N", "level", level, 1, 10),
                               cli::Alone(cli::Flag("--list", "list", list))}};
  std::string error;
  EXPECT_EQ(cli::Parse(spec, {"--level", "3", "--list"}, error), cli::Outcome::Run) << error;
  EXPECT_TRUE(list);
  EXPECT_EQ(level, 3);
  EXPECT_EQ(cli::Parse(spec, {"--list", "--level", "11"}, error), cli::Outcome::Error);
  EXPECT_EQ(error, "--level '11': expected a whole number from 1 to 10");
  list = false;
  EXPECT_EQ(cli::Parse(spec, {"--level", "3"}, error), cli::Outcome::Error);
  EXPECT_EQ(error, "no PLUGIN given");
  EXPECT_EQ(cli::Usage(spec),
            "usage: ffgl-host try PLUGIN [--level N] [--list]\n"
            "       ffgl-host try --list\n");
}

// NAME=VALUE rows (-p, --encoder-option): split at the first '=', kept in
// the order given, a value that is empty or holds '=' taken as it is.
TEST(Options, AssignmentsSplitAtTheFirstEqualsSign) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const cli::CommandSpec spec{
      "try", "A command for the test.", {}, {cli::Assignments("-p", "NAME=VALUE", "set", pairs)}};
  std::string error;
  ASSERT_EQ(cli::Parse(spec, {"-p", "speed=0.5", "-p", "label=a=b", "-p", "0="}, error),
            cli::Outcome::Run)
      << error;
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                       {"speed", "0.5"}, {"label", "a=b"}, {"0", ""}}));
  for (const char* refused : {"speed", "=0.5"}) {
    EXPECT_EQ(cli::Parse(spec, {"-p", refused}, error), cli::Outcome::Error) << refused;
    EXPECT_EQ(error, std::string("-p '") + refused + "': expected NAME=VALUE");
  }
}

// A help text longer than a line is wrapped at a space before column 80,
// its continuation under the help column; its own line breaks stay.
TEST(Options, HelpWrapsLongTextAndKeepsItsOwnLines) {
  bool flag = false;
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
      "fifteen sixteen seventeen eighteen";
  const cli::CommandSpec spec{
      "try", "A command for the test.", {}, {cli::Flag("--long", words + "\nlast line", flag)}};
  const std::string help = cli::Help(spec);
  const std::size_t start = help.find("  --long");
  ASSERT_NE(start, std::string::npos) << help;
  const std::size_t end = help.find("  -h, --help", start);
  std::string text;
  std::size_t lines = 0;
  for (std::size_t at = start; at < end;) {
    const std::size_t next = help.find('\n', at);
    const std::string line = help.substr(at, next - at);
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_EQ(line.substr(0, 18), lines == 0 ? "  --long          " : std::string(18, ' '));
    text += (lines == 0 ? "" : " ") + line.substr(18);
    ++lines;
    at = next + 1;
  }
  EXPECT_EQ(lines, 3u) << help;
  EXPECT_EQ(text, words + " last line");
}

}  // namespace
