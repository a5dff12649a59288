// Which output driver writes a name, and what each refuses before anything
// is written: the first driver of the list that claims a name writes it,
// and a request a format cannot hold is refused with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "files/RunOutputs.h"
#include "frameio/OutputDrivers.h"
#include "image/ImageCodec.h"

namespace {

struct Claim {
  const char* path;
  const char* driver;  // its name; null: no driver, and `reason` says why
  const char* reason = "";
};

const Claim claims[] = {
    {"-", "raw stream"},
    {"out%04d.png", "sequence"},
    {"OUT%d.RAW", "sequence"},
    {"out.png", "picture"},
    {"100%%.PNG", "picture"},
    // A malformed pattern is the picture's to refuse, with the reason.
    {"out%q.png", "picture"},
    {"out.raw", "raw file"},
#if defined(FFGL_HOST_VIDEO)
    {"out.mp4", "video"},
    {"out.xyz", "video"},
    {"out%04d.jpg", "video"},
#else
    {"out.mp4", nullptr, "has no video files"},
    {"out.xyz", nullptr, "cannot tell the output format of 'out.xyz'"},
#endif
};

TEST(OutputDrivers, TheFirstDriverThatClaimsANameWritesIt) {
  for (const Claim& claim : claims) {
    std::string error;
    const OutputDriver* driver = DriverFor(claim.path, error);
    if (claim.driver == nullptr) {
      EXPECT_EQ(driver, nullptr) << claim.path;
      EXPECT_NE(error.find(claim.reason), std::string::npos) << claim.path << ": " << error;
      continue;
    }
    ASSERT_NE(driver, nullptr) << claim.path << ": " << error;
    EXPECT_STREQ(driver->name, claim.driver) << claim.path;
  }
}

struct Refusal {
  const char* path;
  std::function<void(OutputRequest&)> ask;
  const char* reason;  // part of the refusal; "": taken
};

const Refusal refusals[] = {
    {"out.png", [](OutputRequest& r) { r.frames = FrameCount::Several; }, "names one file"},
    // Frames of unknown count are counted by the sink as they come.
    {"out.png", [](OutputRequest& r) { r.frames = FrameCount::Unknown; }, ""},
    {"out.png", [](OutputRequest& r) { r.floatPixels = true; }, "--float writes raw float32"},
    {"out.png", [](OutputRequest& r) { r.codec = "ffv1"; }, "are for video output"},
    {"out.png", [](OutputRequest& r) { r.oneFrameAt = true; }, ""},
    {"out%q.png", [](OutputRequest&) {}, "no valid frame pattern"},
    {"out%d.png", [](OutputRequest& r) { r.frames = FrameCount::Several; }, ""},
    {"out%d.png", [](OutputRequest& r) { r.oneFrameAt = true; }, ""},
    {"out%d.png", [](OutputRequest& r) { r.floatPixels = true; }, "--float writes raw float32"},
    {"out%d.raw", [](OutputRequest& r) { r.floatPixels = true; }, ""},
    {"out%d.raw", [](OutputRequest& r) { r.oneFrameAt = true; }, "--time renders one frame"},
    {"out.raw", [](OutputRequest& r) { r.floatPixels = true; }, ""},
    {"out.raw", [](OutputRequest& r) { r.frames = FrameCount::Several; }, ""},
    {"out.raw", [](OutputRequest& r) { r.quality = 20; }, "are for video output"},
    {"-", [](OutputRequest& r) { r.floatPixels = true; }, ""},
    {"-",
     [](OutputRequest& r) {
       r.encoderOptions = {{"crf", "20"}};
     },
     "are for video output"},
    {"-", [](OutputRequest& r) { r.oneFrameAt = true; }, "--time renders one frame"},
#if defined(FFGL_HOST_VIDEO)
    {"out.mp4", [](OutputRequest& r) { r.codec = "ffv1"; }, ""},
    {"out.mp4", [](OutputRequest& r) { r.floatPixels = true; }, "--float writes raw float32"},
    {"out.mp4", [](OutputRequest& r) { r.oneFrameAt = true; }, "--time renders one frame"},
    {"out%04d.mp4", [](OutputRequest&) {}, "holds a frame number"},
#endif
};

TEST(OutputDrivers, EachRefusesWhatItsFormatCannotHold) {
  for (const Refusal& refusal : refusals) {
    std::string error;
    const OutputDriver* driver = DriverFor(refusal.path, error);
    ASSERT_NE(driver, nullptr) << refusal.path << ": " << error;
    OutputRequest request;
    request.path = refusal.path;
    refusal.ask(request);
    const std::string refused = driver->refuses(request);
    if (std::string(refusal.reason).empty()) {
      EXPECT_EQ(refused, "") << refusal.path;
    } else {
      EXPECT_NE(refused.find(refusal.reason), std::string::npos)
          << refusal.path << ": '" << refused << "'";
    }
  }
}

// sheet and play save through the picture driver: the picture lands under
// exactly the name given, '%' and all, once the run commits, and not before.
TEST(OutputDrivers, APictureIsSavedUnderItsOwnNameWhenTheRunCommits) {
  const Scratch dir;
  const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::string path = dir / "100% red.png";
  std::string error;
  ASSERT_TRUE(WritePicture(path, pixels, 2, 1, error)) << error;
  EXPECT_EQ(dir.Entries().count("100% red.png"), 0u);
  ASSERT_TRUE(runoutputs::Commit(error)) << error;
  EXPECT_EQ(dir.Entries(), std::set<std::string>({"100% red.png"}));
  std::vector<std::uint8_t> read;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(DecodeImageFile(path, read, width, height, error)) << error;
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 1);
  EXPECT_EQ(read, pixels);
}

}  // namespace
