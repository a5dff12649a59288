// Files that existed before a run are the user's: a run never replaces one
// it reads, never writes through a link someone planted, refuses to
// replace anything with -n, and one that fails leaves every earlier file
// exactly as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "PlantedLinks.h"
#include "RenderErrorCase.h"
#include "image/ImageCodec.h"

namespace {

namespace fs = std::filesystem;

const std::string zentrel = Quote(ZENTREL_PLUGIN);
const std::string recorder = Quote(FIXTURE_RECORD);

// Every entry of the directory and what it holds: a file's size and a hash
// of its bytes, a link's target.
std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : dir.Entries()) {
    const fs::path path = dir / name;
    if (fs::is_symlink(path)) {
      contents[name] = "-> " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(path)) {
      const std::vector<std::uint8_t> bytes = ReadFileBytes(path.string());
      contents[name] =
          std::to_string(bytes.size()) + " bytes, hash " +
          std::to_string(std::hash<std::string>()(std::string(bytes.begin(), bytes.end())));
    } else {
      contents[name] = "(directory)";
    }
  }
  return contents;
}

void WriteText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void WritePicture(const std::string& path) {
  std::vector<std::uint8_t> pixels(16 * 8 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13);
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(pixels.data(), 16, 8, png));
  WriteFileBytes(path, png);
}

// A run that must be refused or fail: one line, and the directory, bytes
// and links, as it was.
struct KeepCase {
  RenderErrorCase run;
  std::vector<const char*> earlier = {};  // files there before, each with its own text
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.run.what; }

// The input, a link and a hard link to it, another name for it, a short
// sequence, the plug-in copied into the directory.
void MakeInputs(const ScratchDir& dir) {
  WritePicture(dir / "pic.png");
  fs::create_symlink("pic.png", dir / "link.png");
  fs::create_hard_link(dir / "pic.png", dir / "hard.png");
  for (const char* frame : {"seq00.png", "seq01.png", "seq02.png"}) WritePicture(dir / frame);
  fs::copy_file(ZENTREL_PLUGIN, dir / "plug.raw");
}

const KeepCase keepCases[] = {
    {{"output is the input", zentrel + " -i {dir}pic.png -o {dir}pic.png",
      "-o '{dir}pic.png' is the input (-i): the run would replace it"}},
    {{"output is the input through a symlink", zentrel + " -i {dir}link.png -o {dir}pic.png",
      "is the input (-i) '{dir}link.png'"}},
    {{"output is the input through a hard link", zentrel + " -i {dir}hard.png -o {dir}pic.png",
      "is the input (-i) '{dir}hard.png'"}},
    {{"output is the input by another path", zentrel + " -i {dir}pic.png -o {dir}./pic.png",
      "is the input (-i) '{dir}pic.png'"}},
    {{"sequence written over itself", zentrel + " -i {dir}seq%02d.png -o {dir}seq%02d.png",
      "-o '{dir}seq00.png' is the input (-i)"}},
    {{"preset saved over the input",
      zentrel + " -i {dir}pic.png --save-preset {dir}pic.png -o {dir}out.png",
      "--save-preset '{dir}pic.png' is the input (-i)"}},
    {{"output over the plug-in", "{dir}plug.raw --size 8x8 -o {dir}plug.raw",
      "-o '{dir}plug.raw' is the plug-in"}},
    {{"preset saved over the output", zentrel + " --save-preset {dir}x.raw -o {dir}x.raw",
      "-o and --save-preset '{dir}x.raw' are one file"}},
    {{"png sequence failing midway", recorder + " --frames 6 -o {dir}out%d.png", "frame 3",
      "FIXTURE_FAIL_AT=3 "},
     {"out0.png", "out1.png", "out2.png", "out3.png", "out4.png", "out5.png"}},
    {{"raw sequence failing midway", recorder + " --frames 6 -o {dir}out%d.raw", "frame 3",
      "FIXTURE_FAIL_AT=3 "},
     {"out0.raw", "out1.raw", "out2.raw", "out4.raw"}},
    {{"one raw file failing midway", recorder + " --frames 6 -o {dir}all.raw", "frame 3",
      "FIXTURE_FAIL_AT=3 "},
     {"all.raw"}},
    {{"saved preset of a run failing midway",
      recorder + " --save-preset {dir}saved.json --frames 6 -o {dir}out%d.png", "frame 3",
      "FIXTURE_FAIL_AT=3 "},
     {"saved.json", "out0.png"}},
    {{"-n with an output that exists", zentrel + " -n --size 8x8 -o {dir}out.png",
      "-o '{dir}out.png' exists, and -n/--no-overwrite keeps it"},
     {"out.png"}},
    {{"--no-overwrite with a preset that exists",
      zentrel + " --no-overwrite --save-preset {dir}p.json --size 8x8 -o {dir}new.png",
      "--save-preset '{dir}p.json' exists, and -n/--no-overwrite keeps it"},
     {"p.json"}},
    {{"-n with a later frame that exists", zentrel + " -n --size 8x8 --frames 5 -o {dir}f%d.png",
      "'{dir}f3.png' exists, and is kept as it is"},
     {"f3.png"}},
};

class KeepTest : public testing::TestWithParam<KeepCase> {};

TEST_P(KeepTest, LeavesEveryEarlierFileAsItWas) {
  const KeepCase& c = GetParam();
  const ScratchDir dir;
  MakeInputs(dir);
  for (const char* name : c.earlier) WriteText(dir / name, std::string("earlier ") + name);
  const auto before = Contents(dir);
  RenderErrorCase run = c.run;
  std::string expected = run.expected;
  for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;) {
    expected.replace(at, 5, dir / "");
  }
  run.expected = expected.c_str();
  ExpectRenderFails(run, dir);
  EXPECT_EQ(Contents(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Render, KeepTest, testing::ValuesIn(keepCases),
                         [](const testing::TestParamInfo<KeepCase>& info) {
                           return CaseName(info.param.run.what);
                         });

TEST(Overwrite, ReplacesAnOutputThatExistsByDefaultAndNotWithN) {
  const ScratchDir dir;
  WriteText(dir / "out.raw", "earlier");
  HostResult result = RunHost("render " + zentrel + " -n --size 4x2 -o " + Quote(dir / "out.raw"));
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(ReadFileBytes(dir / "out.raw").size(), 7u);
  result = RunHost("render " + zentrel + " --size 4x2 -o " + Quote(dir / "out.raw"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(dir / "out.raw").size(), 4u * 2 * 4);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.raw"});
  // With -n and nothing in the way, the run writes as usual.
  result =
      RunHost("sheet " + zentrel + " -n --thumb 16x9 --only speed -o " + Quote(dir / "sheet.png"));
  EXPECT_EQ(result.exitCode, 0) << result.err;
  result =
      RunHost("sheet " + zentrel + " -n --thumb 16x9 --only speed -o " + Quote(dir / "sheet.png"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("exists, and -n/--no-overwrite keeps it"), std::string::npos)
      << result.err;
}

// Symlinks wait at the names the run will write, and at the names its
// temporaries had when they were made from the process id: the run
// replaces the links at its outputs and writes nothing through any of them.
struct PlantCase {
  const char* what;
  std::vector<std::string> arguments;  // {dir} is the scratch directory, with its slash
  std::vector<std::string> outputs;    // names in it the run writes
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.what; }

const PlantCase plantCases[] = {
    {"picture", {"render", ZENTREL_PLUGIN, "--size", "8x8", "-o", "{dir}out.png"}, {"out.png"}},
    {"sequence",
     {"render", ZENTREL_PLUGIN, "--size", "8x8", "--frames", "3", "-o", "{dir}f%d.png"},
     {"f0.png", "f1.png", "f2.png"}},
    {"raw file", {"render", ZENTREL_PLUGIN, "--size", "8x8", "-o", "{dir}out.raw"}, {"out.raw"}},
    {"saved preset",
     {"render", ZENTREL_PLUGIN, "--size", "8x8", "--save-preset", "{dir}p.json", "-o",
      "{dir}out.raw"},
     {"p.json", "out.raw"}},
    {"sheet",
     {"sheet", ZENTREL_PLUGIN, "--thumb", "16x9", "--only", "speed", "-o", "{dir}sheet.png"},
     {"sheet.png"}},
};

class PlantedLinkTest : public testing::TestWithParam<PlantCase> {};

TEST_P(PlantedLinkTest, NothingIsWrittenThroughThem) {
  const PlantCase& c = GetParam();
  const ScratchDir dir;
  const ScratchDir elsewhere;
  const std::string victim = elsewhere / "victim.txt";
  WriteText(victim, "the user's own file");
  std::vector<std::string> arguments;
  for (std::string argument : c.arguments) {
    if (argument.rfind("{dir}", 0) == 0) argument = dir / argument.substr(5);
    arguments.push_back(argument);
  }
  std::vector<std::string> links;
  for (const std::string& output : c.outputs) {
    links.push_back(dir / output);
    links.push_back(dir / ("." + output + ".part-{pid}"));
  }
  const HostResult result = RunWithPlantedLinks(arguments, links, victim);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::uint8_t> bytes = ReadFileBytes(victim);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the user's own file");
  for (const std::string& output : c.outputs) {
    EXPECT_FALSE(fs::is_symlink(dir / output)) << output;
    EXPECT_GT(fs::file_size(dir / output), 0u) << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, PlantedLinkTest, testing::ValuesIn(plantCases),
                         [](const testing::TestParamInfo<PlantCase>& info) {
                           return CaseName(info.param.what);
                         });

}  // namespace
