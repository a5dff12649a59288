#!/usr/bin/env bash
# Shotcut 22.12 opens a project that carries ZentrelFx, with a fresh data
# folder (--appdata), under a private Xvfb. Shotcut reads its filter folders
# from the share folder beside its own executable only, so the test lays out
# a copy of its install: the executable, links to every folder of
# /usr/share/shotcut, and our generated filter folder among the shipped ones.
# Its log must show our filter's metadata loaded and no QML error or warning
# from our files. Shotcut does not log what goes wrong inside a panel (a
# broken ui.qml leaves the panel empty and the log silent), so once the clip
# is selected and the filter's panel shown, the screenshot must show one
# slider per number of the definition.
# Usage: shotcut-opens.sh FILTER_DIR FREI0R_DIR DEFINITION.json PROJECTS_DIR SCREENSHOT.png
#        shotcut-opens.sh installed - DEFINITION.json PROJECTS_DIR SCREENSHOT.png
# ("installed": the .deb's files, found where Shotcut and MLT look by themselves)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/desktop.sh"
filter=$1 frei0r_dir=$2 definition=$3 projects=$4 screenshot_file=$5

shotcut=$(command -v shotcut) || { echo "shotcut is not installed (scripts/install-deps.sh)"; exit 77; }

program=$shotcut
frei0r_path=()
if [ "$filter" != installed ]; then
  prefix="$work/prefix"
  mkdir -p "$prefix/bin" "$prefix/share/shotcut/qml/filters"
  cp "$shotcut" "$prefix/bin/"
  program="$prefix/bin/shotcut"
  for entry in /usr/share/shotcut/*; do
    [ "$(basename "$entry")" = qml ] || ln -s "$entry" "$prefix/share/shotcut/"
  done
  for entry in /usr/share/shotcut/qml/*; do
    [ "$(basename "$entry")" = filters ] || ln -s "$entry" "$prefix/share/shotcut/qml/"
  done
  # An installed zentrelfx folder (the .deb's) gives way to the one under test.
  for entry in /usr/share/shotcut/qml/filters/*; do
    [ "$(basename "$entry")" = zentrelfx ] || ln -s "$entry" "$prefix/share/shotcut/qml/filters/"
  done
  cp -r "$filter" "$prefix/share/shotcut/qml/filters/zentrelfx"
  frei0r_path=(FREI0R_PATH="$frei0r_dir")
fi

mkdir -p "$work/appdata"
make_project "$projects/zentrelfx.mlt"

start_xvfb
log="$work/appdata/shotcut-log.txt"
start_program "$work/shotcut.out" env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_RUNTIME_DIR="$work/run" "${frei0r_path[@]}" \
  "$program" --appdata "$work/appdata" "$work/zentrelfx.mlt"

project_window() { window=$(window_titled '^zentrelfx.mlt - Shotcut'); [ -n "$window" ]; }
wait_for 120 "Shotcut window with the project" project_window
wait_for 60 "the project opened" grep -q 'MainWindow::open> ".*zentrelfx.mlt"' "$log"
grep -q 'added filter "ZentrelFx"' "$log" || problem "Shotcut did not add our filter: $(grep -i zentrelfx "$log")"
fill_screen "$window"
sleep 3
# The clip starts the first video track, right of the track headers; then the
# toolbar's Filters button shows the selected clip's filters.
click_until 165 858 90 "the clip selected" grep -q 'Changing selection to (QPoint(0,0))' "$log"
numbers=$(python3 -c 'import json, sys
print(sum(1 for p in json.load(open(sys.argv[1]))["parameters"] if p["kind"] == "number"))' "$definition")
# The panel's slider column in this layout, and the fill colour of Shotcut's
# default palette.
sliders_shown() {
  screenshot "$screenshot_file"
  sliders=$(python3 "$here/slider_rows.py" "$screenshot_file" 80 320 440 260 23,92,118)
  [ "$sliders" -eq "$numbers" ]
}
# The button shows and hides the panel: it is clicked once, the panel waited for.
click_at 795 52
wait_for 60 "slider per number in the filter's panel (last screenshot: $screenshot_file)" \
  sliders_shown

# QML reports name the file, and Shotcut logs them as warnings.
ours="filters/zentrelfx/"
if grep -n -F "$ours" "$log" | grep -v 'reading filter metadata'; then
  problem "Shotcut logged the lines above about our QML files"
fi
if grep -n -i -E 'qml.*(error|warning)|(error|warning).*qml' "$log" | grep -i zentrelfx; then
  problem "Shotcut logged QML errors about ZentrelFx (lines above)"
fi
echo "Shotcut opened the project with ZentrelFx, its panel with $sliders sliders; screenshot $screenshot_file"
