#!/usr/bin/env bash
# `ffgl-host render` on a video file against ffmpeg transcoding the same clip
# with the same encoder and settings (decoding and encoding alone, the
# floor), in the same run, with each one's peak memory.
# Usage: scripts/bench-video.sh [BUILD_DIR] [SECONDS] [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux-x86_64}
seconds=${2:-10}
preset=${3:-medium}
host="$build/tools/ffgl-host/ffgl-host"
plugin="$build/plugin/ZentrelV1.so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 1080p 25 fps H.264 clip with AAC audio.
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:duration=$seconds" -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -c:a aac "$work/clip.mp4"
frames=$(ffprobe -v error -select_streams v:0 -count_packets \
  -show_entries stream=nb_read_packets -of csv=p=0 "$work/clip.mp4")

run() {
  local label=$1
  shift
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S %M" -o "$work/rss" "$@" >/dev/null 2>"$work/err" || {
    cat "$work/err" >&2
    exit 1
  }
  end=$(date +%s.%N)
  tail -1 "$work/rss" | awk -v l="$label" -v n="$frames" -v s="$start" -v e="$end" \
    '{ printf "%-34s %d frames in %6.2f s: %6.2f fps, CPU %6.2f s, peak %4d MiB\n", l, n, e - s, n / (e - s), $1 + $2, $3 / 1024 }'
}

# The same encoder and settings as ffgl-host's default for .mp4: libx264,
# CRF 18, 4:2:0, the audio copied.
x264="-c:v libx264 -preset $preset -crf 18 -pix_fmt yuv420p"
run "ffmpeg transcode" ffmpeg -nostdin -v error -y -i "$work/clip.mp4" $x264 -c:a copy \
  "$work/ffmpeg.mp4"
run "ffmpeg transcode through RGBA" ffmpeg -nostdin -v error -y -i "$work/clip.mp4" \
  -vf format=rgba,format=yuv420p $x264 -c:a copy "$work/ffmpeg-rgba.mp4"
run "ffgl-host render ZentrelV1" "$host" render "$plugin" -i "$work/clip.mp4" --quiet \
  --encoder-option preset=$preset -o "$work/host.mp4"
# Where the time goes: decoding alone, and ffgl-host without encoding
# (decode, upload, the effect, read-back; frames thrown away).
run "ffmpeg decode to RGBA only" ffmpeg -nostdin -v error -i "$work/clip.mp4" -vf format=rgba \
  -f null -
run "ffgl-host render, no encoding" sh -c "\"\$0\" render \"\$1\" -i \"\$2\" --quiet -o - >/dev/null" \
  "$host" "$plugin" "$work/clip.mp4"
