// The replay line of a failed check is for a person's shell: whatever the
// plug-in's path holds (quotes, separators, command substitutions, spaces,
// a newline, letters beyond ASCII), the line replays that path and runs
// nothing else, in the text report and in the JSON one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "ValidatorRun.h"

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
// What cmd.exe would run, in names Windows allows.
const char* const awkwardFolder = "it's; a & mkdir PWNED & (b)";
const char* const awkwardName = "fix'ture & mkdir PWNED2";

// The test's own quoting for cmd.exe: these names hold no double quote.
std::string ShellQuoted(const std::string& word) { return "\"" + word + "\""; }
std::string InFolder(const fs::path& folder) {
  return "cd /d " + ShellQuoted(folder.string()) + " && ";
}
#else
const char* const awkwardFolder = "it's; $(touch PWNED) `touch PWNED2` \"q\" \\ \n\xc3\xbc";
const char* const awkwardName = "fix'ture; touch PWNED3 #";

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
std::string InFolder(const fs::path& folder) {
  return "cd " + ShellQuoted(folder.string()) + " && ";
}
#endif

// A fresh folder under the system's temporary one, removed at the end.
struct Scratch {
  fs::path path;
  Scratch() {
    std::random_device random;
    path = fs::temp_directory_path() / ("ffgl-replay-" + std::to_string(random()));
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::size_t EntriesIn(const fs::path& folder) {
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++count;
  return count;
}

TEST(ValidateReplay, RunsThatPathAndNothingElse) {
  const Scratch scratch;
  const fs::path work = scratch.path / "work";
  const fs::path folder = scratch.path / awkwardFolder;
  fs::create_directories(work);
  fs::create_directories(folder);
  const fs::path plugin = folder / (std::string(awkwardName) + FIXTURE_SUFFIX);
  fs::copy_file(Fixture("validate_fixture_wrong_failure"), plugin);
  const std::string arguments =
      "validate " + ShellQuoted(plugin.string()) + " --seed 11 --only calls-invalid";

  const ValidatorRun json =
      RunCommand(InFolder(work) + NativePath(FFGL_HOST) + " " + arguments + " --json", false);
  ASSERT_EQ(json.exitStatus, 1) << json.output;
  const std::string replay = nlohmann::json::parse(json.output)["results"][0]["replay"];
  const ValidatorRun text = RunCommand(InFolder(work) + NativePath(FFGL_HOST) + " " + arguments);
  const std::size_t start = text.output.find("[replay: ");
  ASSERT_NE(start, std::string::npos) << text.output;
  EXPECT_EQ(text.output.compare(start + 9, replay.size() + 1, replay + "]"), 0)
      << "text: " << text.output << "\njson: " << replay;

  // The line as printed, "ffgl-host" found on the PATH.
  const std::string hostFolder = fs::path(NativePath(FFGL_HOST)).parent_path().string();
#if defined(_WIN32)
  const std::string path = hostFolder + ";" + std::getenv("PATH");
  _putenv_s("PATH", path.c_str());
  const ValidatorRun replayed = RunCommand(InFolder(work) + replay);
#else
  const ValidatorRun replayed = RunCommand(InFolder(work) + "PATH=" + ShellQuoted(hostFolder) +
                                           ":\"$PATH\" sh -c " + ShellQuoted(replay));
#endif
  EXPECT_EQ(replayed.exitStatus, 1) << replay << "\n" << replayed.output;
  EXPECT_NE(replayed.output.find("ffgl-host validate " + plugin.string() + ": level 5, seed 11"),
            std::string::npos)
      << replayed.output;
  EXPECT_NE(replayed.output.find("failed     calls-invalid: "), std::string::npos)
      << replayed.output;
  EXPECT_EQ(EntriesIn(work), 0u) << "the line ran something else";
  EXPECT_EQ(EntriesIn(folder), 1u);
  EXPECT_EQ(EntriesIn(scratch.path), 2u);
}

}  // namespace
