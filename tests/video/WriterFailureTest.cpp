// The writer refuses what it cannot do before writing anything, and a write
// that fails midway (a bad frame, a full disk, an abandoned render) leaves
// neither the output nor a temporary file behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "MediaTools.h"
#include "video/VideoWriter.h"

namespace {

// Every test starts from these settings: 64x48 at 25 fps, with the encoder option "preset" set to
// "ultrafast". The refusal cases change one field each, which is why their expected messages name
// 64x48, and libx264 for a .mp4.
video::WriterSettings Small() {
  video::WriterSettings settings;
  settings.width = 64;
  settings.height = 48;
  settings.frameRate = {25, 1};
  settings.encoderOptions = {{"preset", "ultrafast"}};
  return settings;
}

// Builds width*height*4 RGBA bytes that depend only on the position and the seed. For example,
// seed 0 at i = 1 gives 31 ^ 0 = 31. The product is taken in size_t, and a different seed gives
// each frame different content.
std::vector<std::uint8_t> Picture(int width, int height, int seed) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<std::uint8_t>((i * 31 + seed * 17) ^ (i >> 7));
  }
  return rgba;
}

// Every case must make Open return null with exactly the expected message and leave the scratch
// directory empty, which shows that refusal happens before any output or temporary file is
// created.
TEST(WriterOpen, RefusesWhatItCannotWriteBeforeWritingAnything) {
  const ScratchDir dir;
  struct Case {
    const char* name;
    std::string file;
    std::function<void(video::WriterSettings&)> change;
    std::string expected;
  };
  const std::string mp4 = dir / "out.mp4";
  // The paths are built with the same `dir /` expressions as the messages, so each expected text
  // carries the exact scratch path.
  const Case cases[] = {
      {"unknown container", dir / "out.xyz", [](auto&) {},
       "cannot tell a video container from the name '" + (dir / "out.xyz") +
           "' (use .mp4, .mov, .mkv or .webm)"},
      {"image sequence", dir / "frame%03d.png", [](auto&) {},
       "cannot write video into '" + (dir / "frame%03d.png") +
           "': the image2 format is not a single file (use .mp4, .mov, .mkv or .webm)"},
      {"no such encoder", mp4, [](auto& s) { s.codec = "zentrel"; },
       "no video encoder named 'zentrel' (ffmpeg -encoders lists them)"},
      {"codec the container cannot hold", dir / "out.webm", [](auto& s) { s.codec = "mpeg4"; },
       "the webm container cannot hold mpeg4 video"},
      {"unknown encoder option", mp4,
       [](auto& s) {
         s.encoderOptions.push_back({"zentrel-option", "1"});
       },
       "the libx264 encoder has no option 'zentrel-option'"},
      {"odd size for 4:2:0", mp4, [](auto& s) { s.width = 65; },
       "the libx264 encoder refuses 65x48 in yuv420p; for odd sides render an even size such as "
       "--size 64x48, or use --codec ffv1 (lossless, any size, in a .mkv) or a .png output"},
      {"lossless encoder given a quality", dir / "out.mkv",
       [](auto& s) {
         s.codec = "ffv1";
         s.quality = 3;
       },
       "the ffv1 encoder has no quality setting; use an encoder option instead"},
      {"missing directory", dir / "no/such/out.mp4", [](auto&) {},
       "cannot write '" + (dir / "no/such/out.mp4") + "': No such file or directory"},
  };
  // SCOPED_TRACE labels any failing expectation with the case name, since all cases share one
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh settings for each case keep one case's change from carrying into the next.
    video::WriterSettings settings = Small();
    c.change(settings);
    std::string error;
    EXPECT_EQ(video::VideoWriter::Open(c.file, settings, error), nullptr);
    EXPECT_EQ(error, c.expected);
    // Checked after every case, so a refused Open that left anything behind fails under that
    // case's trace.
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// The third frame repeats 0.04 s, so an equal time is refused as well as an earlier one.
TEST(WriterFailure, FrameTimesThatDoNotIncreaseStopTheWriteAndLeaveNothing) {
  const ScratchDir dir;
  std::string error;
  auto writer = video::VideoWriter::Open(dir / "out.mp4", Small(), error);
  ASSERT_TRUE(writer) << error;
  const auto picture = Picture(64, 48, 0);
  ASSERT_TRUE(writer->Write(picture.data(), 0.0, 0.04, error)) << error;
  ASSERT_TRUE(writer->Write(picture.data(), 0.04, 0.04, error)) << error;
  EXPECT_FALSE(writer->Write(picture.data(), 0.04, 0.04, error));
  EXPECT_EQ(error, "frame times must increase: 0.040000 s follows a later frame");
  // The directory is already empty right after the refused Write, before Finish or destruction, so
  // the failing Write itself removes the partial file.
  EXPECT_TRUE(dir.Entries().empty());
  // Finish after a failed Write still answers false and creates nothing.
  EXPECT_FALSE(writer->Finish(error));
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(WriterFailure, AbandonedWriteLeavesAnEarlierFileAsItWas) {
  const ScratchDir dir;
  const std::string target = dir / "out.mp4";
  // These three bytes stand for an earlier output at the target path, which must survive an
  // abandoned write unchanged.
  WriteFileBytes(target, {1, 2, 3});
  {
    std::string error;
    auto writer = video::VideoWriter::Open(target, Small(), error);
    ASSERT_TRUE(writer) << error;
    const auto picture = Picture(64, 48, 1);
    // Ten frames are written so that the temporary file exists beside the target when the writer
    // is dropped.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer->Write(picture.data(), i * 0.04, 0, error));
    EXPECT_EQ(dir.Entries().size(), 2u);  // the target and the temporary
  }                                       // destroyed without Finish, as an interrupted render is
  // Only the target remains after destruction: the temporary is gone and the old file was not
  // replaced.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.mp4"});
  EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A disk that fills: the file-size limit makes writes fail with EFBIG as a
// full disk makes them fail with ENOSPC. Run in a child so the limit stays there.
TEST(WriterFailure, FullDiskLeavesNothing) {
  const ScratchDir dir;
  const std::string target = dir / "out.mkv";
  // The child inherits the scratch path; the parent only waits and inspects the directory.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both 64 KiB, for this child only.
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    video::WriterSettings settings = Small();
    settings.width = 320;
    settings.height = 240;
    settings.codec = "ffv1";  // lossless: large frames fill the limit at once
    settings.encoderOptions.clear();
    std::string error;
    auto writer = video::VideoWriter::Open(target, settings, error);
    // _exit runs no destructors, so the writer is never destroyed. An empty directory in the
    // parent therefore shows that the failing call removed the file itself.
    if (!writer) _exit(10);
    bool failed = false;
    // The loop stops at the first failed Write; at most 50 frames are tried.
    for (int i = 0; i < 50 && !failed; ++i) {
      const auto picture = Picture(320, 240, i);
      failed = !writer->Write(picture.data(), i * 0.04, 0, error);
    }
    // If every frame was accepted, the size limit may only show up when Finish flushes.
    if (!failed) failed = !writer->Finish(error);
    // The error text must name the cause, not merely report a failure.
    const bool named = error.find("File too large") != std::string::npos;
    // The exit codes are 0 (failed with the cause named), 12 (failed otherwise) and 11 (all
    // succeeded), as the parent's message lists them.
    _exit(failed ? (named ? 0 : 12) : 11);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED is false when the child died by a signal, for example from SIGXFSZ had it not been
  // ignored.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no writer, 11: the write succeeded, 12: other error";
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
