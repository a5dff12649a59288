#pragma once

#include <string>

extern "C" {
#include <frei0r.h>
}

// The built filter, loaded as a frei0r host loads it: dlopen and dlsym.
class Frei0rLibrary {
 public:
  explicit Frei0rLibrary(const std::string& path);
  ~Frei0rLibrary();
  Frei0rLibrary(const Frei0rLibrary&) = delete;
  Frei0rLibrary& operator=(const Frei0rLibrary&) = delete;

  // Empty when the library and all its entry points were found.
  const std::string& Error() const { return error; }

  decltype(&::f0r_init) init = nullptr;
  decltype(&::f0r_deinit) deinit = nullptr;
  decltype(&::f0r_get_plugin_info) getPluginInfo = nullptr;
  decltype(&::f0r_get_param_info) getParamInfo = nullptr;
  decltype(&::f0r_construct) construct = nullptr;
  decltype(&::f0r_destruct) destruct = nullptr;
  decltype(&::f0r_set_param_value) setParamValue = nullptr;
  decltype(&::f0r_get_param_value) getParamValue = nullptr;
  decltype(&::f0r_update) update = nullptr;
  decltype(&::f0r_update2) update2 = nullptr;

 private:
  void* handle = nullptr;
  std::string error;
};
