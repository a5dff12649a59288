#pragma once

#include <obs-data.h>
#include <obs-properties.h>

#include "FilterSettings.h"

// The filter's settings as OBS shows and stores them, built from the
// effect's one definition of its parameters.
namespace zentrel_obs {

// A slider from 0 to 1 for each number, a checkbox for each switch; the
// labels and long descriptions from the module's locale.
obs_properties_t* BuildProperties();

void SetDefaults(obs_data_t* settings);

// The values the effect uses, read from OBS's settings.
ParamValues ReadSettings(obs_data_t* settings);

}  // namespace zentrel_obs
