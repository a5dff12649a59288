/*
 * Finds the space a filter's source gives from the spaces the filter offers, tells HDR spaces
 * apart and names spaces for OBS's log.
 */
#include "ColourSpaces.h"

namespace zentrel_obs {

gs_color_space SourceSpace(obs_source_t* target) noexcept {
  if (!target) return GS_CS_SRGB;
  const gs_color_space offered[] = {GS_CS_SRGB, GS_CS_SRGB_16F, GS_CS_709_EXTENDED};
  // OBS picks from the offered list. scRGB is not offered, yet IsHdr and SpaceName still handle
  // it.
  return obs_source_get_color_space(target, sizeof offered / sizeof offered[0], offered);
}

bool IsHdr(gs_color_space space) noexcept {
  return space == GS_CS_709_EXTENDED || space == GS_CS_709_SCRGB;
}

const char* SpaceName(gs_color_space space) noexcept {
  switch (space) {
    case GS_CS_SRGB: return "sRGB";
    case GS_CS_SRGB_16F: return "sRGB, 16-bit float";
    case GS_CS_709_EXTENDED: return "Rec. 709 extended";
    case GS_CS_709_SCRGB: return "scRGB";
  }
  return "unknown";
}

}  // namespace zentrel_obs
