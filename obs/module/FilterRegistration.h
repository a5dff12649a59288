#pragma once

namespace zentrel_obs {

// The source id under which OBS stores the filter in scene collections.
inline constexpr char filterId[] = "zentrelfx_filter";

// Registers the ZentrelFx video filter with libobs.
void RegisterFilter() noexcept;

}  // namespace zentrel_obs
