// The real OBS Studio under a private Xvfb, set up as a user would have it:
// the module of this build tree installed into the user's own plug-in
// folder as the README says, a profile that records losslessly, a scene
// that shows a picture through ZentrelFx. OBS starts recording by itself,
// records a little over three seconds and is stopped with SIGINT, as a
// desktop session ending it would. Its log, its recording and its window
// are checked; the recorded frames against the plug-in's through
// `ffgl-host render`.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "HostRun.h"
#include "ObsProfile.h"
#include "Pictures.h"
#include "PluginReference.h"
#include "XvfbServer.h"
#include "image/ImageCodec.h"

namespace {

constexpr int width = 640;
constexpr int height = 360;
// The top third: flat patches, whose inside survives the trip through YUV
// unblurred; below them the built-in test picture, for the screenshot.
constexpr int patchColumns = 8;
constexpr int patchRows = 2;
constexpr int patchWidth = width / patchColumns;
constexpr int patchHeight = 60;
constexpr int patchInset = 6;
constexpr int tolerance = 3;  // of 255: the recording goes through YUV

// Still (Speed 0.5), so that every recorded frame is the plug-in's frame 0.
// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
constexpr Values values = {0.5, 0.3, 0.6, 0.7, 0.1, 0.6, 0.45, 0.0, 0.0};

Picture PatchesOverTestPicture() {
  const Picture below = TestPicture(width, height - patchRows * patchHeight);
  Picture picture{width, height, {}};
  for (int y = 0; y < patchRows * patchHeight; ++y) {
    for (int x = 0; x < width; ++x) {
      const int patch = (y / patchHeight) * patchColumns + x / patchWidth;
      // Sixteen colours spread over the cube.
      picture.rgba.push_back(std::uint8_t((patch * 97) % 256));
      picture.rgba.push_back(std::uint8_t((patch * 53 + 40) % 256));
      picture.rgba.push_back(std::uint8_t((patch * 181 + 200) % 256));
      picture.rgba.push_back(255);
    }
  }
  picture.rgba.insert(picture.rgba.end(), below.rgba.begin(), below.rgba.end());
  return picture;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The one file in `dir` ending in `ending`; empty if there is not exactly one.
std::filesystem::path OnlyFile(const std::filesystem::path& dir, const std::string& ending) {
  std::filesystem::path found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
      if (!found.empty()) return {};
      found = entry.path();
    }
  }
  return found;
}

class ObsProcess {
 public:
  ObsProcess(const ObsProfile& profile, const std::string& workDir, const std::string& output) {
    pid = fork();
    if (pid != 0) return;
    setenv("HOME", (workDir + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", profile.configHome.c_str(), 1);
    unsetenv("OBS_PLUGINS_PATH");
    unsetenv("OBS_PLUGINS_DATA_PATH");
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(workDir.c_str()) != 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(OBS_BINARY, "obs", "--multi", "--disable-missing-files-check", "--startrecording",
          "--profile", profile.name.c_str(), "--collection", profile.name.c_str(), "--scene",
          profile.name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ~ObsProcess() {
    if (pid > 0 && !exited) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  bool Running() {
    if (exited) return false;
    if (waitpid(pid, &status, WNOHANG) == pid) exited = true;
    return !exited;
  }
  // SIGINT, as a desktop session ending it; false if it did not end in time.
  bool Stop(std::chrono::seconds patience) {
    kill(pid, SIGINT);
    const auto until = std::chrono::steady_clock::now() + patience;
    while (Running() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return exited;
  }
  int ExitStatus() const { return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

 private:
  pid_t pid = -1;
  int status = 0;
  bool exited = false;
};

// OBS's window on the screen: everything that is not the black root.
void SaveWindowScreenshot(const std::string& screen, const std::string& to) {
  std::vector<std::uint8_t> pixels;  // bottom row first
  int w = 0;
  int h = 0;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(screen, pixels, w, h, error)) << error;
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &pixels[(std::size_t(h - 1 - y) * w + x) * 4];
      if (p[0] || p[1] || p[2]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(right, left) << "the screen is black: no OBS window";
  Picture window{right - left + 1, bottom - top + 1, {}};
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* row = &pixels[std::size_t(h - 1 - y) * w * 4];
    window.rgba.insert(window.rgba.end(), row + left * 4, row + (right + 1) * 4);
  }
  WritePicture(to, window);
}

testing::Environment* const xvfb = testing::AddGlobalTestEnvironment(new XvfbServer);

TEST(RealObs, RecordsThePictureThroughZentrelFxAsThePlugInDrawsIt) {
  const ScratchDir work;
  const std::string picture = work / "picture.png";
  WritePicture(picture, PatchesOverTestPicture());
  const std::string recordings = work / "recordings";
  std::filesystem::create_directories(recordings);
  const ObsProfile profile =
      WriteObsProfile(work / "home", picture, width, height, recordings, values);
  // As the README tells a user without root to install it.
  const std::filesystem::path userPlugins =
      std::filesystem::path(profile.configHome) / "obs-studio/plugins" / ZENTREL_OBS_MODULE;
  std::filesystem::create_directories(userPlugins / "bin/64bit");
  std::filesystem::copy(ZENTREL_OBS_BIN_DIR "/" ZENTREL_OBS_MODULE ".so",
                        userPlugins / "bin/64bit");
  std::filesystem::copy(ZENTREL_OBS_DATA_ROOT "/" ZENTREL_OBS_MODULE, userPlugins / "data",
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path logs = profile.configHome + "/obs-studio/logs";

  ObsProcess obs(profile, work / "", work / "obs-output.txt");
  // Until OBS says the recording runs; a slow machine takes a while to
  // start it, a hung OBS does not get further.
  std::string log;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (log.find("==== Recording Start") == std::string::npos) {
    ASSERT_TRUE(obs.Running()) << "obs ended before recording:\n"
                               << ReadWhole(work / "obs-output.txt");
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "obs did not start recording:\n" << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto file = OnlyFile(logs, ".txt");
    if (!file.empty()) log = ReadWhole(file);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  const std::string screen = work / "screen.png";
  const HostResult grab = RunShell(Quote(FFMPEG) + " -v error -y -f x11grab -draw_mouse 0 -i " +
                                   Quote(getenv("DISPLAY")) + " -frames:v 1 " + Quote(screen));
  EXPECT_EQ(grab.exitCode, 0) << grab.err;
  ASSERT_TRUE(obs.Stop(std::chrono::seconds(60))) << "obs did not end on SIGINT";
  EXPECT_EQ(obs.ExitStatus(), 0) << ReadWhole(work / "obs-output.txt");
  if (grab.exitCode == 0) SaveWindowScreenshot(screen, OBS_WINDOW_SCREENSHOT);

  // The log: our module loaded, the filter on the picture, nothing said
  // against either.
  log = ReadWhole(OnlyFile(logs, ".txt"));
  const std::size_t modules = log.find("Loaded Modules:");
  ASSERT_NE(modules, std::string::npos) << log;
  EXPECT_NE(log.find(" " ZENTREL_OBS_MODULE ".so\n", modules), std::string::npos) << log;
  EXPECT_NE(log.find("- filter: 'ZentrelFx' (zentrelfx_filter)"), std::string::npos) << log;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("[ZentrelFx]"), std::string::npos) << line;
    if (line.find(ZENTREL_OBS_MODULE) != std::string::npos) {
      for (const char* trouble : {"rror", "ail", "not loaded", "arning"}) {
        EXPECT_EQ(line.find(trouble), std::string::npos) << line;
      }
    }
  }

  // The recording: one file, lossless (Ut Video), of at least three seconds.
  const auto recording = OnlyFile(recordings, ".avi");
  ASSERT_FALSE(recording.empty()) << "no single .avi in " << recordings;
  const HostResult probe =
      RunShell(Quote(FFPROBE) + " -v error -count_frames -select_streams v -show_entries " +
               "stream=codec_name,nb_read_frames -of csv=p=0 " + Quote(recording.string()));
  EXPECT_EQ(probe.out.substr(0, probe.out.find(',')), "utvideo") << probe.out << probe.err;
  const int recordedFrames = std::atoi(probe.out.substr(probe.out.find(',') + 1).c_str());
  EXPECT_GE(recordedFrames, 90) << "not three seconds at 30 fps: " << probe.out << probe.err;

  // Every 15th frame, back to RGB as OBS wrote it (Rec. 709, limited range).
  const std::string frames = work / "frames.raw";
  const HostResult decode = RunShell(
      Quote(FFMPEG) + " -v error -i " + Quote(recording.string()) +
      " -map 0:v -vf \"select='not(mod(n,15))',scale=in_range=limited:in_color_matrix=bt709:"
      "out_range=full,format=rgba\" -fps_mode passthrough -f rawvideo " +
      Quote(frames));
  ASSERT_EQ(decode.exitCode, 0) << decode.err;
  const std::vector<std::uint8_t> decoded = ReadFileBytes(frames);
  const std::size_t frameBytes = std::size_t(width) * height * 4;
  ASSERT_GE(decoded.size() / frameBytes, 6u);

  const Picture plugin = PluginFrame(picture, width, height, ParameterArguments(values), 30, 0);
  ASSERT_EQ(plugin.rgba.size(), frameBytes);
  int worst = 0;
  for (std::size_t frame = 0; frame < decoded.size() / frameBytes; ++frame) {
    for (int patch = 0; patch < patchColumns * patchRows; ++patch) {
      const int x0 = (patch % patchColumns) * patchWidth;
      const int y0 = (patch / patchColumns) * patchHeight;
      for (int y = y0 + patchInset; y < y0 + patchHeight - patchInset; ++y) {
        for (int x = x0 + patchInset; x < x0 + patchWidth - patchInset; ++x) {
          const std::size_t at = (std::size_t(y) * width + x) * 4;
          for (int c = 0; c < 3; ++c) {
            const int difference =
                std::abs(int(decoded[frame * frameBytes + at + c]) - int(plugin.rgba[at + c]));
            worst = std::max(worst, difference);
            ASSERT_LE(difference, tolerance)
                << "frame " << frame * 15 << ", patch " << patch << " at " << x << "," << y
                << ", channel " << c << ": recorded " << int(decoded[frame * frameBytes + at + c])
                << ", plug-in " << int(plugin.rgba[at + c]);
          }
        }
      }
    }
  }
  std::printf("recorded %d frames; flat regions within %d of the plug-in\n", recordedFrames, worst);
}

}  // namespace
