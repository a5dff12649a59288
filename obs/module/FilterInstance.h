#pragma once

#include <mutex>

#include <obs.h>

#include "FilterSettings.h"
#include "WaveClock.h"
#include "WaveEffect.h"

namespace zentrel_obs {

// One ZentrelFx filter on one source. OBS updates its settings from the UI
// thread and ticks and draws it on the graphics thread.
class FilterInstance {
 public:
  // Loads the effect. One that does not load leaves the filter passing its
  // source through, with the reason in OBS's log.
  FilterInstance(obs_source_t* source, obs_data_t* settings);
  ~FilterInstance();
  FilterInstance(const FilterInstance&) = delete;
  FilterInstance& operator=(const FilterInstance&) = delete;

  void Update(obs_data_t* settings);
  void Tick(float seconds);
  void Render();
  // The space of what Render draws, for OBS to match its next step to.
  gs_color_space OutputSpace() const noexcept;

 private:
  ParamValues Values() const;

  obs_source_t* const source;
  WaveEffect effect;
  mutable std::mutex valuesLock;
  ParamValues values;
  WaveClock clock;
  // Set while an HDR source is passed through, so that the log says so once.
  bool passingHdr = false;
};

}  // namespace zentrel_obs
