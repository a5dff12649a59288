// ZentrelFx against pass-through filters of the same shape, in libobs on
// this machine's GL (llvmpipe here): OBS's image source through each at
// 1280x720 and 1920x1080, each frame drawn and read back as the tests read
// frames, the filters taking turns frame by frame so that all see the same
// load. Prints one line per size; scripts/bench-obs.sh turns them into the
// report.
//
//   obs_filter_bench [--frames N]   (timed frames per filter and size)
//
// Every frame is the filter's pass and the read-back. OBS copies the source
// into the filter's texture once per tick, which the benchmark does not
// run, so that copy is left out of both: the ratio is the stricter for it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FilteredImage.h"
#include "HostRun.h"
#include "ObsFrames.h"
#include "ObsLog.h"
#include "ObsSession.h"
#include "PassThroughFilter.h"
#include "XvfbServer.h"

namespace {

int frames = 60;
constexpr int warmUpFrames = 3;

struct Size {
  int width;
  int height;
};

// Milliseconds, one figure per frame.
using Timings = std::vector<double>;

double Median(Timings timings) {
  std::sort(timings.begin(), timings.end());
  return timings[timings.size() / 2];
}

double TimeFrame(FrameReader& reader, obs_source_t* source, std::vector<std::uint8_t>& pixels) {
  const auto start = std::chrono::steady_clock::now();
  if (!reader.Read(source, pixels.data(), 4)) ADD_FAILURE() << "a frame was not read back";
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

// OBS's image source with one filter on it.
class FilteredSource {
 public:
  FilteredSource(const std::string& png, const char* filterId) : image(MakeImageSource(png)) {
    filter = obs_source_create_private(filterId, filterId, nullptr);
    if (image && obs_obj_get_data(filter)) obs_source_filter_add(image, filter);
  }
  ~FilteredSource() {
    obs_source_filter_remove(image, filter);
    obs_source_release(filter);
    obs_source_release(image);
  }
  FilteredSource(const FilteredSource&) = delete;
  FilteredSource& operator=(const FilteredSource&) = delete;
  obs_source_t* Image() const { return image; }
  bool Made() const { return image && obs_obj_get_data(filter); }

 private:
  obs_source_t* image;
  obs_source_t* filter = nullptr;
};

TEST(Bench, ZentrelFxAgainstAPassThroughFilter) {
  obs_enter_graphics();
  std::printf("renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  obs_leave_graphics();
  RegisterPassThroughFilters();
  const ScratchDir scratch;
  for (const Size size : {Size{1280, 720}, Size{1920, 1080}}) {
    const std::string png = scratch / "picture.png";
    WritePicture(png, TestPicture(size.width, size.height));
    // A moving wave, as a live show runs it.
    const FilteredImage zentrel(png, {0.75, 0.5, 0.2, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0});
    const FilteredSource nearest(png, nearestPassThroughId);
    const FilteredSource linear(png, linearPassThroughId);
    ASSERT_TRUE(zentrel.FilterMade() && nearest.Made() && linear.Made());
    obs_source_t* const sources[3] = {zentrel.Image(), nearest.Image(), linear.Image()};

    FrameReader reader(size.width, size.height, GS_RGBA, GS_CS_SRGB);
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height * 4);
    // All warmed up: shaders compiled, textures made.
    for (int frame = 0; frame < warmUpFrames; ++frame) {
      for (obs_source_t* source : sources) TimeFrame(reader, source, pixels);
    }
    Timings timings[3];
    for (int frame = 0; frame < frames; ++frame) {
      // Each goes first in turn.
      for (int i = 0; i < 3; ++i) {
        const int which = (frame + i) % 3;
        timings[which].push_back(TimeFrame(reader, sources[which], pixels));
      }
    }
    const double zentrelMs = Median(timings[0]);
    const double nearestMs = Median(timings[1]);
    const double linearMs = Median(timings[2]);
    std::printf(
        "bench %dx%d zentrelfx_ms %.3f nearest_ms %.3f linear_ms %.3f ratio_nearest %.2f "
        "ratio_linear %.2f frames %d\n",
        size.width, size.height, zentrelMs, nearestMs, linearMs, zentrelMs / nearestMs,
        zentrelMs / linearMs, frames);
    std::fflush(stdout);
  }
}

int Count(const char* text) {
  const int value = std::atoi(text);
  if (value < 1) {
    std::fprintf(stderr, "obs_filter_bench: a count must be a whole number from 1, not '%s'\n",
                 text);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (i + 1 < argc && !std::strcmp(argv[i], "--frames")) {
      frames = Count(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: obs_filter_bench [--frames N]\n");
      return 2;
    }
  }
  obs_log::Capture();
  testing::AddGlobalTestEnvironment(new XvfbServer);
  testing::AddGlobalTestEnvironment(new ObsSession);
  return RUN_ALL_TESTS();
}
