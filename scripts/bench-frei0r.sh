#!/usr/bin/env bash
# Measures the frei0r filter zentrelfx.so and writes its report to
# out/performance-frei0r.md, or with --update-docs its own section of
# docs/performance.md (the rest of that file stays): the kernel against a
# plain copy of the frame at three sizes (Google Benchmark), and frames per
# second of ffmpeg running the filter on raw 1080p RGBA frames against ffmpeg's
# geq with the same formula and against ffgl-host render of the GL plug-in.
# Usage: scripts/bench-frei0r.sh [--update-docs]
#        (BUILD_PRESET, FFMPEG_FRAMES, GEQ_FRAMES, GL_FRAMES override the defaults)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${BUILD_PRESET:-linux-x86_64}
build=build/$preset
ffmpeg_frames=${FFMPEG_FRAMES:-300}
geq_frames=${GEQ_FRAMES:-3}
gl_frames=$(((${GL_FRAMES:-60} + 9) / 10 * 10)) # whole passes over the ten frames
size=1920x1080
update_docs=no
case "${1:-}" in
  "") ;;
  --update-docs) update_docs=yes ;;
  *)
    echo "usage: scripts/bench-frei0r.sh [--update-docs]" >&2
    exit 2
    ;;
esac
heading="# zentrelfx.so (frei0r filter) performance"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target zentrelfx zentrelfx_bench ffgl-host ZentrelV1 >/dev/null
bench="$build/frei0r/zentrelfx_bench"
filter_dir="$build/frei0r"
host="$build/tools/ffgl-host/ffgl-host"
plugin="$build/plugin/ZentrelV1.so"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "bench-frei0r.sh: kernel and copy (Google Benchmark, median of 5 runs)" >&2
"$bench" --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | grep '_median"' >"$work/kernel.csv"
# name,iterations,real_time,cpu_time,time_unit,...; the name is "Wave/1920/1080/0/real_time_median".
ms() { awk -F, -v n="\"$1/real_time_median\"" '$1 == n { printf "%.2f", $3 }' "$work/kernel.csv"; }

# Ten distinct frames of ffmpeg's testsrc, looped by ffmpeg as often as asked.
frames_file="$work/frames.raw"
ffmpeg -v error -y -f lavfi -i "testsrc=size=$size:rate=30" -frames:v 10 -f rawvideo -pix_fmt rgba \
  "$frames_file"
raw_input=(-f rawvideo -pix_fmt rgba -s "$size" -r 30)
elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }
fps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.2f", n / t }'; }
time_ffmpeg() { # frames, filter
  local loops=$((($1 + 9) / 10 - 1)) start end
  start=$(date +%s.%N)
  FREI0R_PATH="$filter_dir" ffmpeg -v error -stream_loop "$loops" "${raw_input[@]}" -i "$frames_file" \
    -frames:v "$1" -vf "$2" -f null -
  end=$(date +%s.%N)
  elapsed "$start" "$end"
}

echo "bench-frei0r.sh: $ffmpeg_frames frames through ffmpeg -vf frei0r=zentrelfx" >&2
filter_seconds=$(time_ffmpeg "$ffmpeg_frames" "frei0r=filter_name=zentrelfx")
echo "bench-frei0r.sh: $ffmpeg_frames frames through ffmpeg -vf null (the pipeline alone)" >&2
null_seconds=$(time_ffmpeg "$ffmpeg_frames" "null")

# The colour wave at the default parameters and time 0 (what the filter does
# with no parameters given at Speed 0.5): each colour channel becomes
# sin(2 x 3.1415 v + 3.1415), clamped to [0, 1].
wave() { echo "255*clip(sin(2*3.1415*$1(X,Y)/255+3.1415),0,1)"; }
geq="geq=r='$(wave r)':g='$(wave g)':b='$(wave b)':a='alpha(X,Y)'"
echo "bench-frei0r.sh: $geq_frames frames through ffmpeg geq" >&2
geq_seconds=$(time_ffmpeg "$geq_frames" "$geq")

echo "bench-frei0r.sh: $gl_frames frames through ffgl-host render of the GL plug-in" >&2
start=$(date +%s.%N)
for ((i = 0; i < gl_frames / 10; i++)); do cat "$frames_file"; done |
  "$host" render "$plugin" -i - --size "$size" --quiet -o - >/dev/null
end=$(date +%s.%N)
gl_seconds=$(elapsed "$start" "$end")
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

filter_fps=$(fps "$ffmpeg_frames" "$filter_seconds")
null_fps=$(fps "$ffmpeg_frames" "$null_seconds")
geq_fps=$(fps "$geq_frames" "$geq_seconds")
gl_fps=$(fps "$gl_frames" "$gl_seconds")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
verdict() { awk -v v="$1" -v op="$2" -v g="$3" \
  'BEGIN { ok = (op == "<=" ? v <= g : v > g); print ok ? "met" : "not met" }'; }
kernel_ratio=$(ratio "$(ms Wave/1920/1080/0)" "$(ms Copy/1920/1080)")
geq_ratio=$(ratio "$filter_fps" "$geq_fps")
gl_ratio=$(ratio "$filter_fps" "$gl_fps")
target=$(awk -F, '$1 ~ /^"Wave\// { gsub(/"/, "", $8); print $8; exit }' "$work/kernel.csv")
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)

{
  echo "$heading"
  echo
  echo "Made by \`scripts/bench-frei0r.sh\` on $(date -u +%Y-%m-%d), build preset \`$preset\`."
  echo "Machine: $(nproc) cores, $cpu; the kernel runs its $target code."
  echo "The machine is shared with other builds while this runs (load average $load_before"
  echo "before, $load_after after), so every figure is noisy and low."
  echo
  echo "## The kernel against a copy of the frame"
  echo
  echo "\`zentrelfx_bench\`: one call of the kernel on a whole RGBA8 frame, against \`memcpy\` of"
  echo "the same frame (each reads the frame once and writes it once); wall time, median of 5"
  echo "runs. Variant 0 is the default parameters, variant 1 the most work per pixel (the"
  echo "mask and alpha waved); \"two threads\" splits the frame with a second thread that is"
  echo "started once and waits between frames (the filter itself works on one thread)."
  echo
  echo "| size | copy ms | kernel ms | ratio | kernel, mask + alpha ms | two threads ms | two threads, mask + alpha ms |"
  echo "|---|---|---|---|---|---|---|"
  for s in 1280/720 1920/1080 3840/2160; do
    echo "| ${s/\//x} | $(ms Copy/$s) | $(ms Wave/$s/0) | $(ratio "$(ms Wave/$s/0)" "$(ms Copy/$s)") | $(ms Wave/$s/1) | $(ms WaveTwoThreads/$s/0) | $(ms WaveTwoThreads/$s/1) |"
  done
  echo
  echo "## ffmpeg, 1920x1080 RGBA"
  echo
  echo "\`ffmpeg -stream_loop ... -f rawvideo -pix_fmt rgba -s $size -r 30 -i frames.raw -frames:v N -vf FILTER -f null -\`"
  echo "on ten frames of ffmpeg's \`testsrc\`, looped; wall time of the whole command."
  echo
  echo "| FILTER | frames | seconds | fps |"
  echo "|---|---|---|---|"
  echo "| \`frei0r=filter_name=zentrelfx\` (defaults) | $ffmpeg_frames | $filter_seconds | $filter_fps |"
  echo "| \`null\` (reading and passing frames only) | $ffmpeg_frames | $null_seconds | $null_fps |"
  echo "| \`geq=...\` (the same wave at the defaults) | $geq_frames | $geq_seconds | $geq_fps |"
  echo
  echo "The GL plug-in on the same frames: \`cat frames.raw ... | ffgl-host render ZentrelV1.so -i -"
  echo "--size $size -o - >/dev/null\`, $gl_frames frames in $gl_seconds s: $gl_fps fps (llvmpipe)."
  echo
  echo "## Goals"
  echo
  echo "| goal | measured | |"
  echo "|---|---|---|"
  echo "| kernel at 1080p within 3x of the copy | ${kernel_ratio}x | $(verdict "$kernel_ratio" "<=" 3) |"
  echo "| ffmpeg with the filter above 200 fps | $filter_fps fps | $(verdict "$filter_fps" ">" 200) |"
  echo "| more than 300x geq | ${geq_ratio}x | $(verdict "$geq_ratio" ">" 300) |"
  echo "| more than 5x the GL path | ${gl_ratio}x | $(verdict "$gl_ratio" ">" 5) |"
  echo
  echo "Command: \`scripts/bench-frei0r.sh --update-docs\` (environment: BUILD_PRESET, FFMPEG_FRAMES, GEQ_FRAMES,"
  echo "GL_FRAMES; this run: $preset, $ffmpeg_frames ffmpeg frames, $geq_frames geq frames, $gl_frames GL frames)."
} >"$work/performance.md"
if [ "$update_docs" = yes ]; then
  out=docs/performance.md
  bash scripts/replace-doc-section.sh bench-frei0r "$out" <"$work/performance.md"
else
  out=out/performance-frei0r.md
  mkdir -p out
  mv "$work/performance.md" "$out"
fi
echo "bench-frei0r.sh: wrote $out" >&2
