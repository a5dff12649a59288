// Runs `ffgl-host validate` against fixtures that each break one rule and
// expects the matching check, and only a check, to catch it. Under Wine the
// same cases run on the Windows builds of the validator and the fixtures.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

#include "ValidatorRun.h"

namespace {

// withErrors false drops standard error, so output holds only what the validator printed to
// standard output.
ValidatorRun RunValidator(const std::string& arguments, bool withErrors = true) {
  return RunHost("validate " + arguments, withErrors);
}

// Every fixture run uses seed 11, so a failure's replay hint can be checked for that same seed.
ValidatorRun Validate(const std::string& fixture, const std::string& arguments) {
  return RunValidator(Fixture(fixture) + " --seed 11 " + arguments);
}

// The status word the report gives `check`, e.g. "failed" or "timed out".
std::string StatusOf(const ValidatorRun& run, const std::string& check) {
  // The name is bracketed by a space and a colon, so a check name does not match inside a longer
  // one such as calls-invalid.
  const std::string marker = " " + check + ": ";
  const std::size_t at = run.output.find(marker);
  // A word no case expects, so a missing check fails the caller's comparison with a readable
  // value.
  if (at == std::string::npos) return "missing";
  // The status is the text from the start of that line up to the name, trailing spaces stripped;
  // for example, "failed     calls-invalid: " gives "failed". With no newline before it, the line
  // starts the output.
  const std::size_t lineStart = run.output.rfind('\n', at);
  std::string status = run.output.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                         at - (lineStart == std::string::npos ? 0 : lineStart + 1));
  while (!status.empty() && status.back() == ' ') status.pop_back();
  return status;
}

struct FaultCase {
  const char* fixture;
  const char* check;
  // Compared with StatusOf's result: failed, crashed or timed out in the table below.
  const char* expected;
  const char* reasonPart;  // a piece of the reason the report must give
};

// Every fixture name starts with "validate_fixture_", which the instantiation's naming lambda cuts
// off.
const FaultCase faultCases[] = {
    {"validate_fixture_leaves_program", "gl-state-preserved", "failed", "GL_CURRENT_PROGRAM"},
    {"validate_fixture_leaves_unit", "gl-state-preserved", "failed",
     "code 18 (create) changes GL_ACTIVE_TEXTURE"},
    {"validate_fixture_gl_error", "gl-state-preserved", "failed", "GL_INVALID_ENUM"},
    {"validate_fixture_changes_state", "gl-state-preserved", "failed", "GL_BLEND"},
    {"validate_fixture_crash_on_null_record", "calls-invalid", "crashed", "making invalid calls"},
    {"validate_fixture_wrong_failure", "calls-invalid", "failed", "code 7 with a null handle"},
    {"validate_fixture_clamps", "params-round-trip", "failed", "reads back as"},
    {"validate_fixture_leaks_on_unload", "library-reload", "failed", "per load and unload"},
    {"validate_fixture_shared_params", "instances-defaults", "failed", "not its default"},
    {"validate_fixture_crash_on_null_inputs", "frames-bad-records", "crashed",
     "rendering frames from broken records"},
    {"validate_fixture_draws_outside", "frames-sizes", "failed", "outside the viewport"},
    {"validate_fixture_allocates_per_frame", "steady-state-allocations", "failed",
     "heap allocations"},
    {"validate_fixture_texture_per_frame", "steady-state-gl-objects", "failed", "texture"},
    {"validate_fixture_hangs", "frames-sizes", "timed out", "no answer within"},
};

// Gives gtest a readable parameter description in failure messages instead of a byte dump.
void PrintTo(const FaultCase& test, std::ostream* out) {
  *out << test.fixture << " / " << test.check;
}

class FaultIsCaught : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultIsCaught, ByItsCheck) {
  const FaultCase& test = GetParam();
  // Only the hang waits for its timeout; the others keep the default one,
  // which leaves room for slow process starts under Wine.
  const bool hangs = std::string(test.expected) == "timed out";
  // --only limits the run to the one check under test.
  const ValidatorRun run =
      Validate(test.fixture, std::string(hangs ? "--timeout 5 " : "") + "--only " + test.check);
  // A check this build leaves out reports skipped with "not built in", and the test is skipped;
  // any other skip falls through and fails the status comparison.
  if (StatusOf(run, test.check) == "skipped" &&
      run.output.find("not built in") != std::string::npos) {
    GTEST_SKIP() << "this build of the validator cannot run " << test.check << ":\n" << run.output;
  }
  EXPECT_EQ(StatusOf(run, test.check), test.expected) << run.output;
  EXPECT_NE(run.output.find(test.reasonPart), std::string::npos) << run.output;
  // The replay hint must repeat the seed passed by Validate and name the check.
  EXPECT_NE(run.output.find("--seed 11 --only " + std::string(test.check)), std::string::npos)
      << "a failure names the seed that replays it\n"
      << run.output;
  // Exit status 1 marks a failed check; 0 means a clean run and 2 a command-line error, as the
  // later tests expect.
  EXPECT_EQ(run.exitStatus, 1) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FaultIsCaught, testing::ValuesIn(faultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           // 17 is the length of "validate_fixture_", so
                           // "validate_fixture_leaves_program" becomes "leaves_program".
                           return std::string(info.param.fixture).substr(17);
                         });

// The correct fixture leaves the resting state after create and destroy,
// as after a frame: no check may even warn about it. A check may be skipped
// only where this build cannot count allocations.
TEST(ValidateFixtures, TheCorrectFixturePassesEveryCheckStrictly) {
  // --level 3 lets steady-state-allocations run, since it starts at level 3; --strict would turn
  // any warning into a failure, so exit 0 and zero warnings are both required.
  const ValidatorRun run = Validate("validate_fixture_none", "--level 3 --strict");
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find(" passed, 0 failed, "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(", 0 warnings"), std::string::npos) << run.output;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    // rfind at position 0 tests for a prefix: a line starting with "skipped" must be the
    // allocation check's not-built-in line.
    if (line.rfind("skipped", 0) == 0) {
      EXPECT_NE(line.find("steady-state-allocations: allocation counting is not built in"),
                std::string::npos)
          << line;
    }
  }
}

TEST(ValidateFixtures, StrictTurnsAWarningIntoAFailure) {
  // --only library selects a group that includes library-records.
  const ValidatorRun relaxed = Validate("validate_fixture_old_api_version", "--only library");
  EXPECT_EQ(StatusOf(relaxed, "library-records"), "warning") << relaxed.output;
  EXPECT_NE(relaxed.output.find("API version 1.400"), std::string::npos) << relaxed.output;
  EXPECT_EQ(relaxed.exitStatus, 0) << relaxed.output;

  const ValidatorRun strict =
      Validate("validate_fixture_old_api_version", "--only library --strict");
  EXPECT_EQ(StatusOf(strict, "library-records"), "failed") << strict.output;
  // The replay hint keeps --strict so replaying reproduces the failure rather than a warning.
  EXPECT_NE(strict.output.find("--only library-records --strict"), std::string::npos)
      << strict.output;
  EXPECT_EQ(strict.exitStatus, 1) << strict.output;
}

TEST(ValidateFixtures, AMissingPluginIsOneFailure) {
  // A plug-in path that does not exist yields a single library-loads failure and no other check,
  // as the summary counts show.
  const ValidatorRun run = Validate("no_such_fixture", "");
  EXPECT_EQ(StatusOf(run, "library-loads"), "failed") << run.output;
  EXPECT_NE(run.output.find("no_such_fixture"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("0 passed, 1 failed, 0 skipped"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitStatus, 1) << run.output;
}

TEST(ValidateFixtures, JsonCarriesEveryResult) {
  // The group "calls" selects both calls-invalid and calls-random; both must appear in the JSON,
  // though only the first fails.
  const ValidatorRun run = Validate("validate_fixture_wrong_failure", "--json --only calls");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.output.find("\"name\": \"calls-invalid\", \"status\": \"failed\""),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\"name\": \"calls-random\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"summary\": \""), std::string::npos) << run.output;
}

// Every row: a kebab-case name, a level from 1 to 10, what it needs and one
// sentence.
TEST(ValidateCommandLine, ListShowsEveryCheckAsARecord) {
  // Standard error is dropped so each line after the heading is one row.
  const ValidatorRun run = RunValidator("--list", false);
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  std::istringstream lines(run.output);
  std::string line;
  std::getline(lines, line);  // the heading
  int rows = 0;
  while (std::getline(lines, line)) {
    // Strips a carriage return if lines end in CRLF, so the full-stop check sees the real last
    // character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream row(line);
    std::string name;
    int level = 0;
    // If the second word is not a number, level is left at 0 and fails the range check.
    row >> name >> level;
    SCOPED_TRACE(line);
    EXPECT_FALSE(name.empty());
    for (const char c : name) EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '-');
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 10);
    EXPECT_EQ(line.back(), '.');
    ++rows;
  }
  EXPECT_GT(rows, 0);
  // A check known to exist must be listed, so a list missing real rows cannot pass on format
  // alone.
  EXPECT_NE(run.output.find("gl-state-preserved "), std::string::npos) << run.output;
}

TEST(ValidateCommandLine, HelpGoesToStandardOutput) {
  const ValidatorRun run = RunValidator("--help", false);
  EXPECT_EQ(run.exitStatus, 0);
  // Usage must start standard output; the check for the second usage line relies on its exact
  // indentation.
  EXPECT_EQ(run.output.rfind("usage: ffgl-host validate PLUGIN", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("--strict"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n       ffgl-host validate --list\n"), std::string::npos)
      << run.output;
}

struct BadOption {
  const char* arguments;
  const char* message;  // the line the validator must print, before its hint
  // false omits the fixture path, for the case that expects "no PLUGIN given".
  bool withPlugin = true;
};

// Each range is probed just outside its ends: a level past 10, a negative seed, a seed one above
// the printed maximum and a zero timeout.
const BadOption badOptions[] = {
    {"--level 11", "--level '11': expected a whole number from 1 to 10"},
    {"--level two", "--level 'two': expected a whole number from 1 to 10"},
    {"--seed -1", "--seed '-1': expected a whole number from 0 to 18446744073709551615"},
    {"--seed 18446744073709551616",
     "--seed '18446744073709551616': expected a whole number from 0 to 18446744073709551615"},
    {"--timeout 0", "--timeout '0': expected a whole number from 1 to 86400"},
    {"--timeout", "--timeout needs a value (SECONDS)"},
    {"--only no-such-check",
     "--only 'no-such-check': expected a check or group name (validate --list shows them)"},
    {"--only steady-state-allocations --level 1",
     "--only 'steady-state-allocations': that check runs from level 3 up; give --level 3 or "
     "more"},
    {"--colour", "unknown option '--colour'"},
    {"--strict", "no PLUGIN given", false},
};

TEST(ValidateCommandLine, ABadOptionNamesItselfItsValueAndWhatWasExpected) {
  for (const BadOption& bad : badOptions) {
    SCOPED_TRACE(bad.arguments);
    const ValidatorRun run = RunValidator(
        (bad.withPlugin ? Fixture("validate_fixture_none") + " " : std::string()) + bad.arguments);
    // Exit status 2 marks a command-line error, distinct from 1 for a failed check.
    EXPECT_EQ(run.exitStatus, 2);
    std::string output = run.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    EXPECT_EQ(output, std::string("ffgl-host validate: ") + bad.message +
                          " (ffgl-host validate --help lists the options)");
  }
}

// The per-check child reads its arguments through a table too: a check it
// does not know is refused before anything is loaded.
TEST(ValidateCommandLine, TheCheckProcessRefusesACheckItDoesNotKnow) {
  // validate-check is the per-check child command; an unknown check must be refused with exit 2
  // and this message first in the output.
  const ValidatorRun run = RunHost("validate-check " + Fixture("validate_fixture_none") +
                                   " --check no-such-check --answer unused");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output.rfind("ffgl-host validate-check: --check 'no-such-check': expected a check "
                             "name (validate --list shows them)",
                             0),
            0u)
      << run.output;
}

}  // namespace
