#pragma once

#include <obs.h>

namespace zentrel_obs {

// OBS's graphics context for one scope, left again on every way out.
class GraphicsContext {
 public:
  GraphicsContext() noexcept { obs_enter_graphics(); }
  ~GraphicsContext() { obs_leave_graphics(); }
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;
};

}  // namespace zentrel_obs
