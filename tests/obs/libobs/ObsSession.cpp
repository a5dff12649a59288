#include "ObsSession.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>
#include <obs-nix-platform.h>
#include <obs.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ObsSession* session = nullptr;
// Far longer than a tick takes; only a hung graphics thread reaches it.
constexpr auto tickTimeout = std::chrono::seconds(60);

struct ModuleChoice {
  bool imageSourceLoaded = false;
  bool ourModuleLoaded = false;
};

bool Load(const obs_module_info2* info) {
  obs_module_t* module = nullptr;
  if (obs_open_module(&module, info->bin_path, info->data_path) != MODULE_SUCCESS) return false;
  return obs_init_module(module);
}

// obs_load_all_modules() would also load OBS's UI modules, which abort in a
// program without Qt: only these two are loaded. Ours comes from this build
// tree, never from an installed copy.
void LoadWanted(void* param, const obs_module_info2* info) {
  auto* choice = static_cast<ModuleChoice*>(param);
  if (std::strcmp(info->name, "image-source") == 0 && !choice->imageSourceLoaded) {
    choice->imageSourceLoaded = Load(info);
  } else if (std::strcmp(info->name, ZENTREL_OBS_MODULE) == 0 &&
             std::string(info->bin_path).rfind(ZENTREL_OBS_BIN_DIR, 0) == 0) {
    choice->ourModuleLoaded = Load(info);
  }
}

// obs_shutdown unloads the GL driver and the modules; a leak of theirs
// found at exit would then have no library name, and LeakSanitizer could
// neither suppress the driver's own by name nor name a module's. Everything
// loaded so far stays loaded until the program ends.
void KeepLoadedLibrariesToTheEnd() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) {
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace

ObsSession& ObsSession::Get() { return *session; }

void ObsSession::HoldTick(void* param, float seconds) {
  auto* self = static_cast<ObsSession*>(param);
  std::unique_lock<std::mutex> hold(self->lock);
  self->held = true;
  self->heldSeconds = seconds;
  self->changed.notify_all();
  self->changed.wait(
      hold, [self] { return self->releasedForGood || self->ticksAllowed > self->ticksRun; });
  ++self->ticksRun;
  self->held = false;
}

float ObsSession::RunTick() {
  std::unique_lock<std::mutex> hold(lock);
  const bool reached = changed.wait_for(hold, tickTimeout, [this] { return held; });
  EXPECT_TRUE(reached) << "OBS's graphics thread did not come to its next tick";
  if (!reached) return 0.0f;
  const float seconds = heldSeconds;
  ++ticksAllowed;
  changed.notify_all();
  const bool next =
      changed.wait_for(hold, tickTimeout, [this] { return held && ticksRun == ticksAllowed; });
  EXPECT_TRUE(next) << "OBS's graphics thread did not finish its tick";
  return seconds;
}

int ObsSession::RunTicks(int ticks) {
  double frames = 0;
  for (int i = 0; i < ticks; ++i) frames += double(RunTick()) * fps;
  return int(std::lround(frames));
}

void ObsSession::SetUp() {
  session = this;
  display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X display";
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  ASSERT_TRUE(obs_startup("en-US", nullptr, nullptr));
  started = true;
  // Before the graphics thread exists, so that it never ticks unheld.
  obs_add_tick_callback(HoldTick, this);

  obs_video_info video = {};
  video.graphics_module = "libobs-opengl";
  video.fps_num = fps;
  video.fps_den = 1;
  video.base_width = video.output_width = 64;
  video.base_height = video.output_height = 64;
  video.output_format = VIDEO_FORMAT_NV12;
  video.gpu_conversion = true;
  video.colorspace = VIDEO_CS_709;
  video.range = VIDEO_RANGE_FULL;
  video.scale_type = OBS_SCALE_BICUBIC;
  ASSERT_EQ(obs_reset_video(&video), OBS_VIDEO_SUCCESS);

  obs_add_module_path(ZENTREL_OBS_BIN_DIR, ZENTREL_OBS_DATA_ROOT "/%module%");
  ModuleChoice choice;
  obs_find_modules2(LoadWanted, &choice);
  obs_post_load_modules();
  ASSERT_TRUE(choice.imageSourceLoaded) << "OBS's image-source module did not load";
  ASSERT_TRUE(choice.ourModuleLoaded)
      << "did not load " ZENTREL_OBS_MODULE " from " ZENTREL_OBS_BIN_DIR;
  KeepLoadedLibrariesToTheEnd();
  // Sources draw nothing before OBS's first frame has gone by.
  RunTick();
}

void ObsSession::TearDown() {
  {
    const std::lock_guard<std::mutex> hold(lock);
    releasedForGood = true;
  }
  changed.notify_all();
  if (started) obs_shutdown();
  if (display) XCloseDisplay(display);
  session = nullptr;
}
