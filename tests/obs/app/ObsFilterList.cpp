// Prints the video filters OBS offers once it has loaded our module from
// wherever OBS itself would find it (its system folders, or BIN DATA given
// as OBS_PLUGINS_PATH and OBS_PLUGINS_DATA_PATH would be): one line each,
// "ID<tab>NAME", as the filter list in OBS's window is made. The package
// test runs it before and after installing the .deb. Needs an X display.
//
//   obs_filter_list [BIN DATA]
#include <obs.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Only our module: OBS's own UI modules abort in a program without Qt.
void LoadOurs(void*, const obs_module_info2* info) {
  if (std::strcmp(info->name, ZENTREL_OBS_MODULE) != 0) return;
  obs_module_t* module = nullptr;
  if (obs_open_module(&module, info->bin_path, info->data_path) == MODULE_SUCCESS) {
    obs_init_module(module);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1 && argc != 3) {
    std::fprintf(stderr, "usage: obs_filter_list [BIN DATA]\n");
    return 2;
  }
  // OBS's log goes to stderr; standard output holds the list only.
  base_set_log_handler(
      [](int, const char* format, va_list args, void*) {
        std::vfprintf(stderr, format, args);
        std::fputc('\n', stderr);
      },
      nullptr);
  if (!obs_startup("en-US", nullptr, nullptr)) {
    std::fprintf(stderr, "obs_filter_list: libobs did not start (no X display?)\n");
    return 1;
  }
  if (argc == 3) obs_add_module_path(argv[1], (std::string(argv[2]) + "/%module%").c_str());
  obs_find_modules2(LoadOurs, nullptr);
  obs_post_load_modules();
  const char* id = nullptr;
  for (size_t i = 0; obs_enum_filter_types(i, &id); ++i) {
    if (obs_get_source_output_flags(id) & OBS_SOURCE_VIDEO) {
      std::printf("%s\t%s\n", id, obs_source_get_display_name(id));
    }
  }
  obs_shutdown();
  return 0;
}
