#pragma once

// The benchmark's yardsticks: OBS filters of the same shape as ZentrelFx
// (the source drawn into an 8-bit texture without direct rendering, one
// effect pass over it, premultiplied blending) whose effect only copies
// each texel. One samples as ZentrelFx does (nearest); the other bilinearly,
// as OBS's own filters sample and as a FreeFrame GL host's texture
// (ffgl-host's included) hands the input to the plug-in.
inline constexpr char nearestPassThroughId[] = "zentrel_bench_pass_through_nearest";
inline constexpr char linearPassThroughId[] = "zentrel_bench_pass_through_linear";

void RegisterPassThroughFilters();
