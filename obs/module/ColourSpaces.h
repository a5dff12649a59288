#pragma once

#include <obs.h>

// Which colour spaces the effect works in. It works on the values a source
// encodes in 8 bits, as a host's texture hands them to the plug-in: SDR.
// An SDR source that OBS keeps in 16-bit float is converted to that; an HDR
// source (Rec. 709 extended, scRGB) passes through untouched, since the
// wave's formulas know nothing of values above 1 and would clip them.
namespace zentrel_obs {

// What the filter's source gives, from the spaces a filter may ask for.
gs_color_space SourceSpace(obs_source_t* target) noexcept;

bool IsHdr(gs_color_space space) noexcept;

// A short name for OBS's log.
const char* SpaceName(gs_color_space space) noexcept;

}  // namespace zentrel_obs
