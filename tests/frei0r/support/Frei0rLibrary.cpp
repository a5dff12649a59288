/*
 * Loads the built filter with dlopen and looks up each frei0r entry point by name with dlsym,
 * recording the first failure as the error text; the destructor closes the handle only if dlopen
 * succeeded.
 */
#include "Frei0rLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Function>
void Resolve(void* handle, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  // Only the first miss is recorded: a later one finds error non-empty and leaves it, so the text
  // names the earliest missing entry point in the constructor's order.
  if (function == nullptr && error.empty()) error = std::string("no ") + name;
}

}  // namespace

Frei0rLibrary::Frei0rLibrary(const std::string& path) {
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    // dlerror may give null, so a fixed text keeps the failure visible; the entry points then all
    // stay null.
    error = reason != nullptr ? reason : "dlopen failed";
    return;
  }
  Resolve(handle, "f0r_init", init, error);
  Resolve(handle, "f0r_deinit", deinit, error);
  Resolve(handle, "f0r_get_plugin_info", getPluginInfo, error);
  Resolve(handle, "f0r_get_param_info", getParamInfo, error);
  Resolve(handle, "f0r_construct", construct, error);
  Resolve(handle, "f0r_destruct", destruct, error);
  Resolve(handle, "f0r_set_param_value", setParamValue, error);
  Resolve(handle, "f0r_get_param_value", getParamValue, error);
  Resolve(handle, "f0r_update", update, error);
  Resolve(handle, "f0r_update2", update2, error);
}

Frei0rLibrary::~Frei0rLibrary() {
  if (handle != nullptr) dlclose(handle);
}
