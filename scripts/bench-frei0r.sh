#!/usr/bin/env bash
# Measures the frei0r filter zentrelfx.so against what its hosts already pay
# and writes the report to out/performance-frei0r.md, or with --update-docs
# its own section of docs/performance.md (the rest of that file stays):
#   - ffmpeg on raw 1080p RGBA frames: null, Debian's invert0r (the cheapest
#     frei0r filter: one pass over the frame), zentrelfx at the defaults and
#     at the heaviest settings, alternating, ROUNDS rounds;
#   - melt rendering a 10-second 1080p clip to its null consumer: invert0r
#     against zentrelfx, one frame at a time, frames in parallel
#     (real_time=-2) and MLT's slices (filter property threads=2), each also
#     with the filter on one thread (ZENTRELFX_THREADS=1);
#   - the kernel alone (zentrelfx_bench) against a copy of the frame, on each
#     AVX instruction set the machine runs, forced in turn;
#   - a 1080p frame split over 1 to 4 threads of the filter's pool.
# The load average is printed before and after; figures are quiet only when
# both stay below 0.5 and nothing else runs.
# Usage: scripts/bench-frei0r.sh [--update-docs]
#   (environment: BUILD_PRESET, ROUNDS, FFMPEG_FRAMES, MELT_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${BUILD_PRESET:-linux-x86_64}
rounds=${ROUNDS:-3}
ffmpeg_frames=${FFMPEG_FRAMES:-300}
melt_seconds=${MELT_SECONDS:-10}
update_docs=no
case "${1:-}" in
  "") ;;
  --update-docs) update_docs=yes ;;
  *)
    echo "usage: scripts/bench-frei0r.sh [--update-docs]" >&2
    exit 2
    ;;
esac
say() { echo "bench-frei0r.sh: $*" >&2; }

system_frei0r=/usr/lib/frei0r-1
if [ ! -e "$system_frei0r/invert0r.so" ]; then
  say "no $system_frei0r/invert0r.so: run scripts/install-deps.sh (frei0r-plugins)"
  exit 1
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target zentrelfx zentrelfx_bench >/dev/null
build=build/$preset
bench="$build/frei0r/zentrelfx_bench"
# melt looks only in FREI0R_PATH when it is set; ffmpeg looks there first.
frei0r_path="$build/frei0r:$system_frei0r"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. scripts/bench-load.sh
bench_load_before
say "load average before: $load_before"

elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }
fps() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.1f\n", n / t }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }
# The median and the range of the numbers on stdin.
spread() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%.1f (%.1f–%.1f)", m, v[1], v[NR] }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
verdict() { awk -v v="$1" -v op="$2" -v g="$3" 'BEGIN { if (v !~ /^[0-9.]+$/) { print "no figure"; exit }
  ok = (op == "<=" ? v + 0 <= g : v + 0 >= g); print ok ? "met" : "not met" }'; }

# ---- the kernel, one instruction set at a time --------------------------
targets=()
for t in AVX2 AVX3 AVX3_DL; do
  "$bench" --target="$t" --benchmark_list_tests >/dev/null 2>&1 && targets+=("$t")
done
# name,iterations,real_time,...; a name is e.g. "Wave/1920/1080/2/real_time_median".
ms() { awk -F, -v n="\"$2/real_time_median\"" '$1 == n { printf "%.3f", $3 }' "$work/kernel-$1.csv"; }
for t in "${targets[@]}"; do
  say "kernel on $t against a copy (median of 5, interleaved)"
  "$bench" --target="$t" --benchmark_filter='^(Copy/1920/1080|Wave/1920/1080/[0-2])/real_time$' \
    --benchmark_min_time=0.3 --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/kernel-$t.csv"
done
best=$("$bench" --benchmark_filter='^Wave/1280/720/0/real_time$' --benchmark_min_time=0.01 --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 ~ /^"Wave\// { gsub(/"/, "", $8); print $8 }')
say "a 1080p frame over 1 to 4 threads ($best, median of 5, interleaved)"
"$bench" --benchmark_filter='^WaveThreads/1920/1080/' --benchmark_min_time=0.3 --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/kernel-threads.csv"

# ---- ffmpeg --------------------------------------------------------------
size=1920x1080
frames_file="$work/frames.raw"
ffmpeg -v error -y -f lavfi -i "testsrc=size=$size:rate=30" -frames:v 10 -f rawvideo -pix_fmt rgba \
  "$frames_file"
# Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
heaviest="0.75|0.5|0.2|0.7|0|0.5|0.5|0.5|y"
# Name, filter and ZENTRELFX_THREADS (empty: unset) of each case.
ffmpeg_names=("null" "invert0r" "zentrelfx, defaults" "zentrelfx, heaviest"
  "zentrelfx, defaults, one thread" "zentrelfx, heaviest, one thread")
ffmpeg_filters=("null" "frei0r=invert0r" "frei0r=zentrelfx" "frei0r=zentrelfx:filter_params=$heaviest"
  "frei0r=zentrelfx" "frei0r=zentrelfx:filter_params=$heaviest")
ffmpeg_threads=("" "" "" "" 1 1)
time_ffmpeg() { # filter, ZENTRELFX_THREADS (empty: unset)
  local loops=$(((ffmpeg_frames + 9) / 10 - 1)) start end threads=()
  [ -n "$2" ] && threads=(ZENTRELFX_THREADS="$2")
  start=$(date +%s.%N)
  env -u ZENTRELFX_THREADS "${threads[@]}" FREI0R_PATH="$frei0r_path" ffmpeg -v error -stream_loop "$loops" \
    -f rawvideo -pix_fmt rgba -s "$size" -r 30 -i "$frames_file" -frames:v "$ffmpeg_frames" -vf "$1" -f null -
  end=$(date +%s.%N)
  fps "$ffmpeg_frames" "$(elapsed "$start" "$end")"
}
for ((r = 1; r <= rounds; r++)); do
  say "ffmpeg, round $r of $rounds"
  for i in "${!ffmpeg_names[@]}"; do
    time_ffmpeg "${ffmpeg_filters[$i]}" "${ffmpeg_threads[$i]}" >>"$work/ffmpeg-$i"
  done
done
# Ratios against invert0r (case 1) of the same round.
ffmpeg_ratio() { paste "$work/ffmpeg-$1" "$work/ffmpeg-1" | awk '{ print $1 / $2 }' | median; }

# ---- melt ----------------------------------------------------------------
clip="$work/clip.mp4"
say "a ${melt_seconds}-second 1080p clip for melt"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=25" -t "$melt_seconds" -pix_fmt yuv420p \
  -c:v libx264 -preset ultrafast -crf 18 "$clip"
clip_frames=$((melt_seconds * 25))
# Name, service, filter property, consumer property and ZENTRELFX_THREADS of
# each case, in threes: invert0r, zentrelfx, zentrelfx on one thread.
melt_names=("invert0r" "zentrelfx" "zentrelfx, one thread"
  "invert0r, real_time=-2" "zentrelfx, real_time=-2" "zentrelfx, real_time=-2, one thread"
  "invert0r, threads=2" "zentrelfx, threads=2" "zentrelfx, threads=2, one thread")
melt_services=(frei0r.invert0r frei0r.zentrelfx frei0r.zentrelfx
  frei0r.invert0r frei0r.zentrelfx frei0r.zentrelfx
  frei0r.invert0r frei0r.zentrelfx frei0r.zentrelfx)
melt_filter_properties=("" "" "" "" "" "" threads=2 threads=2 threads=2)
melt_consumer_properties=(real_time=-1 real_time=-1 real_time=-1 real_time=-2 real_time=-2 real_time=-2
  real_time=-1 real_time=-1 real_time=-1)
melt_threads=("" "" 1 "" "" 1 "" "" 1)
time_melt() { # service, filter property, consumer property, ZENTRELFX_THREADS
  local start end threads=() filter_property=()
  [ -n "$2" ] && filter_property=("$2")
  [ -n "$4" ] && threads=(ZENTRELFX_THREADS="$4")
  start=$(date +%s.%N)
  env -u ZENTRELFX_THREADS "${threads[@]}" FREI0R_PATH="$frei0r_path" melt -silent -profile atsc_1080p_25 \
    "$clip" out=$((clip_frames - 1)) -attach "$1" "${filter_property[@]}" \
    -consumer null "$3" terminate_on_pause=1 >/dev/null 2>"$work/melt.log"
  end=$(date +%s.%N)
  fps "$clip_frames" "$(elapsed "$start" "$end")"
}
for ((r = 1; r <= rounds; r++)); do
  say "melt, round $r of $rounds"
  for i in "${!melt_names[@]}"; do
    time_melt "${melt_services[$i]}" "${melt_filter_properties[$i]}" "${melt_consumer_properties[$i]}" \
      "${melt_threads[$i]}" >>"$work/melt-$i"
  done
done
melt_ratio() { paste "$work/melt-$1" "$work/melt-$2" | awk '{ print $1 / $2 }' | median; }

bench_load_after
say "load average after: $load_after, $load_settled ${load_settled_after} s later"

# ---- the report ----------------------------------------------------------
copy_ms() { ms "$1" Copy/1920/1080; }
kernel_ratio() { ratio "$(ms "$1" "Wave/1920/1080/$2")" "$(copy_ms "$1")"; }
threads_ms() { awk -F, -v n="\"WaveThreads/1920/1080/$1/$2/real_time_median\"" '$1 == n { printf "%.3f", $3 }' \
  "$work/kernel-threads.csv"; }
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
{
  echo "# zentrelfx.so (frei0r filter) performance"
  echo
  echo "Made by \`scripts/bench-frei0r.sh\` on $(date -u +%Y-%m-%d), build preset \`$preset\`."
  echo "Machine: $(nproc) cores, $cpu; the kernel's best code here is $best."
  bench_load_line
  if ! bench_quiet; then
    echo
    echo "**Not quiet:** other work ran beside this run, so these figures are indicative only."
  fi
  echo
  echo "## ffmpeg, 1920x1080 RGBA"
  echo
  echo "\`ffmpeg -stream_loop ... -f rawvideo -pix_fmt rgba -s $size -r 30 -i frames.raw -frames:v $ffmpeg_frames -vf FILTER -f null -\`"
  echo "on ten frames of ffmpeg's \`testsrc\`, looped; frames per second of the whole command, median"
  echo "(lowest–highest) of $rounds rounds in which the filters alternate. Heaviest: Speed 0.75,"
  echo "Saturation 0.7, Threshold 0.5, Process Alpha on (\`filter_params=$heaviest\`). One thread:"
  echo "\`ZENTRELFX_THREADS=1\`. Ratio: against invert0r in the same round, median."
  echo
  echo "| FILTER | fps | × invert0r |"
  echo "|---|---|---|"
  for i in "${!ffmpeg_names[@]}"; do
    echo "| ${ffmpeg_names[$i]} | $(spread <"$work/ffmpeg-$i") | $(ffmpeg_ratio "$i") |"
  done
  echo
  echo "## melt, a ${melt_seconds}-second 1080p clip to the null consumer"
  echo
  echo "\`melt -profile atsc_1080p_25 clip.mp4 -attach SERVICE [threads=2] -consumer null real_time=-1|-2 terminate_on_pause=1\`"
  echo "on ffmpeg's \`testsrc2\` as H.264 (${clip_frames} frames); frames per second of the whole command, median"
  echo "(lowest–highest) of $rounds rounds, alternating. real_time=-2: MLT renders two frames at once,"
  echo "an instance each; threads=2: MLT cuts each frame into two bands and calls the one instance"
  echo "from two threads at once. Ratios against the row named, same round, median."
  echo
  echo "| SERVICE | fps | × invert0r | × zentrelfx on one thread |"
  echo "|---|---|---|---|"
  for i in "${!melt_names[@]}"; do
    group=$((i / 3 * 3))
    against_invert0r="" against_one_thread=""
    [ $((i % 3)) -ne 0 ] && against_invert0r=$(melt_ratio "$i" "$group")
    [ $((i % 3)) -eq 1 ] && against_one_thread=$(melt_ratio "$i" $((group + 2)))
    echo "| ${melt_names[$i]} | $(spread <"$work/melt-$i") | $against_invert0r | $against_one_thread |"
  done
  echo
  echo "## The kernel against a copy of the frame, per instruction set"
  echo
  echo "\`zentrelfx_bench --target=SET\`: one call of the kernel on a 1920x1080 RGBA8 frame on one thread"
  echo "(the frame's tables or arithmetic planned as the filter plans them), against \`memcpy\` of the same"
  echo "frame; wall time, median of 5 runs interleaved at random. Defaults: Saturation 0.5 without the"
  echo "mask, the per-frame tables; mask + alpha: Threshold 0.5, Process Alpha on at Saturation 0.5;"
  echo "heaviest: the same at Saturation 0.7, every channel a sine of all three."
  echo
  echo "| set | copy ms | defaults ms | × copy | mask + alpha ms | × copy | heaviest ms | × copy |"
  echo "|---|---|---|---|---|---|---|---|"
  for t in "${targets[@]}"; do
    echo "| $t | $(copy_ms "$t") | $(ms "$t" Wave/1920/1080/0) | $(kernel_ratio "$t" 0) | $(ms "$t" Wave/1920/1080/1) | $(kernel_ratio "$t" 1) | $(ms "$t" Wave/1920/1080/2) | $(kernel_ratio "$t" 2) |"
  done
  echo
  echo "## A 1080p frame over several threads"
  echo
  echo "\`zentrelfx_bench\`, WaveThreads: the frame planned once and split into 64 kB parts that a pool of"
  echo "N − 1 workers and the calling thread take one at a time, as the filter splits it ($best)."
  echo
  echo "| threads | defaults ms | × one thread | heaviest ms | × one thread |"
  echo "|---|---|---|---|---|"
  for n in 1 2 3 4; do
    echo "| $n | $(threads_ms 0 "$n") | $(ratio "$(threads_ms 0 1)" "$(threads_ms 0 "$n")") | $(threads_ms 2 "$n") | $(ratio "$(threads_ms 2 1)" "$(threads_ms 2 "$n")") |"
  done
  echo
  echo "## Goals"
  echo
  echo "| goal | measured | |"
  echo "|---|---|---|"
  r=$(ffmpeg_ratio 2)
  echo "| ffmpeg: zentrelfx at the defaults at least 0.9× invert0r | ${r}× | $(verdict "$r" ">=" 0.9) |"
  r=$(ffmpeg_ratio 3)
  echo "| ffmpeg: zentrelfx at the heaviest settings at least 0.6× invert0r | ${r}× | $(verdict "$r" ">=" 0.6) |"
  r=$(melt_ratio 1 0)
  echo "| melt: zentrelfx at the defaults at least 0.85× invert0r | ${r}× | $(verdict "$r" ">=" 0.85) |"
  r=$(melt_ratio 4 5)
  echo "| melt, real_time=-2: no slower than the filter on one thread (0.97×, within the rounds' spread) | ${r}× | $(verdict "$r" ">=" 0.97) |"
  r=$(melt_ratio 7 8)
  echo "| melt, threads=2: no slower than the filter on one thread (0.97×) | ${r}× | $(verdict "$r" ">=" 0.97) |"
  for t in "${targets[@]}"; do
    [ "$t" = AVX3 ] && continue # AVX-512 without VBMI: shown above, no goal of its own
    r=$(kernel_ratio "$t" 0)
    echo "| kernel on $t, defaults, within 3× the copy | ${r}× | $(verdict "$r" "<=" 3) |"
    r=$(kernel_ratio "$t" 2)
    echo "| kernel on $t, heaviest, within 8× the copy | ${r}× | $(verdict "$r" "<=" 8) |"
  done
  r=$(ratio "$(threads_ms 2 1)" "$(threads_ms 2 2)")
  echo "| a 1080p frame on two threads at least 1.8× one thread (heaviest) | ${r}× | $(verdict "$r" ">=" 1.8) |"
  r=$(ratio "$(threads_ms 0 1)" "$(threads_ms 0 2)")
  echo "| the same at the defaults (the tables: a pass over memory) | ${r}× | $(verdict "$r" ">=" 1.8) |"
  echo
  echo "Command: \`scripts/bench-frei0r.sh --update-docs\` (environment: BUILD_PRESET, ROUNDS, FFMPEG_FRAMES,"
  echo "MELT_SECONDS; this run: $preset, $rounds rounds, $ffmpeg_frames ffmpeg frames, a ${melt_seconds}-second clip)."
} >"$work/performance.md"
if [ "$update_docs" = yes ]; then
  out=docs/performance.md
  bash scripts/replace-doc-section.sh bench-frei0r "$out" <"$work/performance.md"
else
  out=out/performance-frei0r.md
  mkdir -p out
  mv "$work/performance.md" "$out"
fi
say "wrote $out"
