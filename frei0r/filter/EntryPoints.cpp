// The frei0r 1.2 entry points. Each checks what the host hands it and calls
// only noexcept code, so nothing can throw into the host; the work happens in
// FilterInstance.
// frei0r.h declares its functions without C linkage for C++.
extern "C" {
#include <frei0r.h>
}

#include <zentrel/Version.h>

#include "FilterInstance.h"
#include "colourwave/Parameters.h"

using zentrelfx::FilterInstance;

namespace {

FilterInstance* AsFilter(f0r_instance_t instance) { return static_cast<FilterInstance*>(instance); }

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  info->name = colourwave::effectName;
  info->author = colourwave::effectAuthor;
  info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = ZENTREL_VERSION_MAJOR;
  info->minor_version = ZENTREL_VERSION_MINOR;
  info->num_params = static_cast<int>(colourwave::paramCount);
  info->explanation = colourwave::effectExplanation;
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
  if (info == nullptr || param_index < 0 ||
      static_cast<unsigned>(param_index) >= colourwave::paramCount) {
    return;
  }
  const colourwave::ParamDefinition& p = colourwave::parameters[param_index];
  info->name = p.name;
  info->type = p.kind == colourwave::ParamKind::Switch ? F0R_PARAM_BOOL : F0R_PARAM_DOUBLE;
  info->explanation = p.explanation;
}

// The caller's own code tells which host this is, and so the unit of the
// times it will pass (see HostTime).
f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  return FilterInstance::Create(width, height,
                                zentrelfx::HostTime::UnitOfCaller(__builtin_return_address(0)));
}

void f0r_destruct(f0r_instance_t instance) { delete AsFilter(instance); }

// Both parameter types the filter declares are doubles.
void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance == nullptr) return;
  AsFilter(instance)->SetParam(param_index, static_cast<const double*>(param));
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance == nullptr) return;
  AsFilter(instance)->GetParam(param_index, static_cast<double*>(param));
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
  if (instance == nullptr) return;
  AsFilter(instance)->Update(time, inframe, outframe);
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                 const uint32_t* /*inframe2*/, const uint32_t* /*inframe3*/, uint32_t* outframe) {
  if (instance == nullptr) return;
  AsFilter(instance)->Update(time, inframe1, outframe);
}

}  // extern "C"
