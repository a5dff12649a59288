#!/usr/bin/env bash
# Measures the OBS Studio filter in libobs and writes its report to
# out/performance-obs.md, or with --update-docs its own section of
# docs/performance.md (the rest of that file stays): OBS's image source
# through ZentrelFx against the same source through pass-through filters of
# the same shape, at 1280x720 and 1920x1080, every frame drawn and read back,
# the filters taking turns frame by frame in one run. Needs what
# scripts/install-deps.sh installs (libobs-dev, obs-studio, Xvfb); the
# benchmark starts its own Xvfb.
# Usage: scripts/bench-obs.sh [--update-docs]
#        (BUILD_PRESET, FRAMES override the defaults)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${BUILD_PRESET:-linux-x86_64}
build=build/$preset
frames=${FRAMES:-120}
update_docs=no
case "${1:-}" in
  "") ;;
  --update-docs) update_docs=yes ;;
  *)
    echo "usage: scripts/bench-obs.sh [--update-docs]" >&2
    exit 2
    ;;
esac
heading="# zentrelfx-obs.so (OBS Studio filter) performance"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target obs_filter_bench >/dev/null
bench="$build/tests/obs/bench/obs_filter_bench"
[ -x "$bench" ] || {
  echo "bench-obs.sh: $bench was not built (is libobs-dev installed? scripts/install-deps.sh)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. scripts/bench-load.sh
bench_load_before
echo "bench-obs.sh: $frames frames per filter and size (load average $load_before)" >&2
"$bench" --frames "$frames" >"$work/bench.log" 2>&1 || {
  cat "$work/bench.log" >&2
  exit 1
}
bench_load_after
# bench WxH zentrelfx_ms A nearest_ms B linear_ms C ratio_nearest D ratio_linear E frames F
grep '^bench ' "$work/bench.log" >"$work/figures"
[ "$(wc -l <"$work/figures")" -eq 2 ] || {
  cat "$work/bench.log" >&2
  echo "bench-obs.sh: the benchmark printed no figures for both sizes" >&2
  exit 1
}
field() { awk -v size="$1" -v name="$2" '$2 == size { for (i = 3; i < NF; i += 2) if ($i == name) print $(i + 1) }' "$work/figures"; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g ? "met" : "not met") }'; }
renderer=$(sed -n 's/^renderer //p' "$work/bench.log" | head -1)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)

{
  echo "$heading"
  echo
  echo "Made by \`scripts/bench-obs.sh\` on $(date -u +%Y-%m-%d), build preset \`$preset\`."
  echo "Machine: $(nproc) cores, $cpu; GL: ${renderer:-unknown} through libobs-opengl on Xvfb."
  bench_load_line
  if ! bench_quiet; then
    echo "**Not quiet**: the machine was busy (one-minute load above 0.5), so these figures are"
    echo "indicative only; rerun on a quiet machine."
  fi
  echo
  echo "\`obs_filter_bench\` (tests/obs/bench): OBS's image source through each filter, drawn"
  echo "into a texture and read back (gs_texrender, gs_stage_texture) as the tests read frames;"
  echo "milliseconds per frame, median of $frames frames each, the filters taking turns frame"
  echo "by frame. The pass-through filters have ZentrelFx's shape (the source drawn into an 8-bit"
  echo "texture, one effect pass, premultiplied blending) and only copy each texel: *nearest*"
  echo "samples as ZentrelFx does, *bilinear* as OBS's own filters and a FreeFrame GL host's"
  echo "texture do. OBS copies the source into a filter's texture once per tick; the benchmark"
  echo "runs no ticks, so that copy is left out of every figure, which makes the ratios the"
  echo "stricter."
  echo
  echo "| size | ZentrelFx ms | pass-through, nearest ms | ratio | pass-through, bilinear ms | ratio |"
  echo "|---|---|---|---|---|---|"
  for size in 1280x720 1920x1080; do
    echo "| $size | $(field "$size" zentrelfx_ms) | $(field "$size" nearest_ms) | $(field "$size" ratio_nearest) | $(field "$size" linear_ms) | $(field "$size" ratio_linear) |"
  done
  echo
  echo "The FreeFrame GL effect's bound (2.0x its pass-through, section bench above) is against"
  echo "ffgl-host's pass-through, which samples its input bilinearly: the bilinear column is the"
  echo "like-for-like one. The nearest column sets the wave against the cheapest copy OBS can"
  echo "make; the wave's own per-pixel work (three sines, a fourth for alpha, the mask) is the"
  echo "plug-in's program, generated from its source, so it cannot be made cheaper here alone."
  echo
  echo "## Goals"
  echo
  echo "| goal | measured | |"
  echo "|---|---|---|"
  for size in 1280x720 1920x1080; do
    for kind in nearest bilinear; do
      ratio=$(field "$size" "ratio_${kind#bi}")
      echo "| within 2.0x of the $kind pass-through at $size | ${ratio}x | $(verdict "$ratio" 2.0) |"
    done
  done
  echo
  echo "Command: \`scripts/bench-obs.sh --update-docs\` (environment: BUILD_PRESET, FRAMES;"
  echo "this run: $preset, $frames frames)."
} >"$work/performance.md"
if [ "$update_docs" = yes ]; then
  out=docs/performance.md
  bash scripts/replace-doc-section.sh bench-obs "$out" <"$work/performance.md"
else
  out=out/performance-obs.md
  mkdir -p out
  mv "$work/performance.md" "$out"
fi
echo "bench-obs.sh: wrote $out" >&2
