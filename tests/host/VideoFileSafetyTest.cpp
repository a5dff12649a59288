// A video render never replaces the clip it reads, by whatever path, and
// writes nothing through a link planted where its temporary once went.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HostRun.h"
#include "MediaTools.h"
#include "PlantedLinks.h"
#include "RenderErrorCase.h"

namespace {

namespace fs = std::filesystem;

const std::string zentrel = Quote(ZENTREL_PLUGIN);

// A 0.4 s clip is used, with a relative symlink that resolves inside the same directory. Each case
// must fail its contract and leave the clip's bytes as they were.
TEST(VideoFileSafety, TheClipReadIsNeverTheOutput) {
  const ScratchDir dir;
  RunFfmpeg(TestSources("25", 0.4) + fastX264 + " " + Quote(dir / "clip.mp4"));
  fs::create_symlink("clip.mp4", dir / "link.mp4");
  const std::vector<std::uint8_t> clip = ReadFileBytes(dir / "clip.mp4");
  const RenderErrorCase cases[] = {
      {"the same name", zentrel + " -i {dir}clip.mp4 -o {dir}clip.mp4", "is the input (-i)"},
      {"through a symlink", zentrel + " -i {dir}link.mp4 -o {dir}clip.mp4", "is the input (-i) '"},
  };
  for (const RenderErrorCase& c : cases) {
    ExpectRenderFails(c, dir);
    EXPECT_EQ(ReadFileBytes(dir / "clip.mp4"), clip) << c.what;
  }
}

// The victim sits in a separate scratch directory. Links to it are planted at the output name and
// at ".out.mkv.part-{pid}". The render must succeed with the victim still holding "mine", and
// out.mkv must be a regular, non-empty file rather than the planted link.
TEST(VideoFileSafety, NothingIsWrittenThroughAPlantedLink) {
  const ScratchDir dir;
  const ScratchDir elsewhere;
  RunFfmpeg(TestSources("25", 0.4) + fastX264 + " " + Quote(dir / "clip.mp4"));
  const std::string victim = elsewhere / "victim.txt";
  WriteFileBytes(victim, {'m', 'i', 'n', 'e'});
  const HostResult result =
      RunWithPlantedLinks({"render", ZENTREL_PLUGIN, "-i", dir / "clip.mp4", "-o", dir / "out.mkv"},
                          {dir / "out.mkv", dir / ".out.mkv.part-{pid}"}, victim);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(ReadFileBytes(victim), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::is_symlink(dir / "out.mkv"));
  EXPECT_GT(fs::file_size(dir / "out.mkv"), 0u);
}

}  // namespace
