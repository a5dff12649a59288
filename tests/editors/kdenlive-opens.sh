#!/usr/bin/env bash
# Kdenlive 22.12 opens a project that carries ZentrelFx, with our effect
# description found through XDG_DATA_DIRS (as the .deb's would be in
# /usr/share/kdenlive/effects) and the built filter through FREI0R_PATH, a
# fresh home of its own, under a private Xvfb. Its output must hold no
# complaint about our description or filter, and it must build a keyframe
# model for every parameter the definition animates (the generated entry it
# falls back to without a description has none). The clip is selected so
# that the effect's panel shows, and the screen is saved as the screenshot.
# Usage: kdenlive-opens.sh DESCRIPTION.xml FREI0R_DIR DEFINITION.json PROJECTS_DIR SCREENSHOT.png
#        kdenlive-opens.sh installed - DEFINITION.json PROJECTS_DIR SCREENSHOT.png
# ("installed": the .deb's files, found where Kdenlive and MLT look by themselves)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
description=$1 frei0r_dir=$2 definition=$3 projects=$4 screenshot_file=$5

command -v kdenlive >/dev/null || { echo "kdenlive is not installed (scripts/install-deps.sh)"; exit 77; }

data_dirs=/usr/local/share:/usr/share
frei0r_path=()
if [ "$description" != installed ]; then
  mkdir -p "$work/share/kdenlive/effects"
  cp "$description" "$work/share/kdenlive/effects/"
  data_dirs="$work/share:$data_dirs"
  frei0r_path=(FREI0R_PATH="$frei0r_dir")
fi
make_project "$projects/zentrelfx.kdenlive"

start_xvfb
log="$work/kdenlive.log"
# Kdenlive quits without a session bus: it gets one of its own.
start_program "$log" env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_DIRS="$data_dirs" XDG_RUNTIME_DIR="$work/run" "${frei0r_path[@]}" \
  dbus-run-session -- kdenlive "$work/zentrelfx.kdenlive"

project_window() { window=$(window_titled '^zentrelfx / '); [ -n "$window" ]; }
wait_for ${KDENLIVE_WAIT:-180} "Kdenlive window with the project" project_window
fill_screen "$window"
# The timeline draws its clips once the project is loaded.
wait_for 120 "clips in the timeline" grep -q 'qml: loaded clip' "$log"
sleep 3
# The clip starts the first track: just right of the track headers.
click_until 175 540 90 "the effect's panel" grep -q 'SHOW KEYFRAMES' "$log"
sleep 3
screenshot "$screenshot_file"

# What Kdenlive says about effects it cannot use names them.
if grep -n -i 'zentrelfx' "$log" | grep -i -E 'not available|error|invalid|cannot|unsupported|fail'; then
  problem "Kdenlive complained about ZentrelFx (lines above)"
fi
animated=$(python3 -c 'import json, sys
print(sum(1 for p in json.load(open(sys.argv[1]))["parameters"] if p["animates"]))' "$definition")
models=$(grep -c '^Construct keyframemodel\.' "$log" || true)
[ "$models" -ge "$animated" ] ||
  problem "Kdenlive built $models keyframe models, the definition animates $animated parameters"
echo "Kdenlive opened the project: $models keyframe models for $animated animated parameters; screenshot $screenshot_file"
