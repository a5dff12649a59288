#!/usr/bin/env bash
# Installs the .deb into this machine, checks that the pieces work where they
# landed, removes it with dpkg -r and checks that every path the package
# brought is gone again and everything that was there before is still there.
# Needs root (CI runs as root); skips otherwise.
# Usage: check-deb-install.sh PACKAGE_DIR VERSION FREI0R_BUILT(0|1) [OBS_FILTER_LIST]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
packages=$1
version=$2
frei0r_built=$3
obs_filter_list=${4:-}
deb="$packages/zentrelfx_${version}_amd64.deb"

[ "$(id -u)" -eq 0 ] || skip "installing the .deb needs root; run as root to check it"
[ -f "$deb" ] || {
  echo "FAILED: no $deb" >&2
  exit 1
}
if dpkg-query -W -f='${Status}' zentrelfx 2>/dev/null | grep -q 'installed'; then
  skip "a zentrelfx package is already installed here; not touching it"
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" = 1 ]; then dpkg --purge zentrelfx >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Every path of the package, directories included, and which of them exist
# before it is installed.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$work/paths"
exists() { while read -r path; do if [ -e "$path" ]; then echo "$path"; fi; done <"$work/paths"; }
exists >"$work/before"
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    problem "$path exists before the package is installed: installing would overwrite it"
  fi
done <"$work/paths"
[ "${#problems[@]}" -eq 0 ] || finish

# ffmpeg reads a frei0r filter from a HOME of its own here, so only the
# system folders count.
export HOME="$work/home"
mkdir -p "$HOME"
unset FREI0R_PATH
frei0r_run() {
  ffmpeg -hide_banner -nostdin -loglevel error -f lavfi -i testsrc2=size=64x48:rate=5 \
    -frames:v 2 -vf frei0r=zentrelfx -f null - >"$work/ffmpeg.log" 2>&1
}
if [ "$frei0r_built" = 1 ] && frei0r_run; then
  problem "ffmpeg finds a zentrelfx frei0r filter before the package is installed"
fi

# OBS's filter list, as its window shows it, from its system folders only
# (xvfb-run: libobs needs an X display even without a window).
obs_lists_zentrelfx() {
  xvfb-run -a "$obs_filter_list" >"$work/obs-filters" 2>"$work/obs-filters.log" &&
    grep -qxP 'zentrelfx_filter\tZentrelFx' "$work/obs-filters"
}
if [ -n "$obs_filter_list" ] && obs_lists_zentrelfx; then
  problem "OBS lists a ZentrelFx filter before the package is installed"
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  echo "FAILED: dpkg -i $deb" >&2
  exit 1
}
installed=1
note "installed $(dpkg-query -W -f='${Package} ${Version}' zentrelfx)"

while read -r path; do
  [ -e "$path" ] || problem "$path is missing after dpkg -i"
done <"$work/paths"

host=$(command -v ffgl-host || true)
[ "$host" = /usr/bin/ffgl-host ] || problem "ffgl-host on the PATH is '$host', not /usr/bin/ffgl-host"
if version_out=$(ffgl-host --version 2>&1); then
  [[ "$version_out" =~ (^|[^0-9.])${version//./\\.}([^0-9.]|$) ]] ||
    problem "ffgl-host --version prints '$version_out', not $version"
elif ffgl-host --help 2>&1 | grep -q -- '--version'; then
  problem "ffgl-host --help names --version, but --version fails: $version_out"
else
  note "this ffgl-host has no --version: not checked"
fi
plugin=/usr/lib/x86_64-linux-gnu/freeframe/ZentrelV1.so
ffgl-host info "$plugin" >"$work/info" 2>&1 || problem "ffgl-host info $plugin failed: $(cat "$work/info")"
grep -q 'identifier: *ZTW5' "$work/info" || problem "ffgl-host info does not show ZTW5: $(cat "$work/info")"

man_path=$(man -w ffgl-host 2>&1) || problem "man -w ffgl-host finds no page: $man_path"
[ "$man_path" = /usr/share/man/man1/ffgl-host.1.gz ] || problem "man -w ffgl-host gives '$man_path'"
MANWIDTH=80 man ffgl-host 2>/dev/null | grep -q 'ffgl-host' || problem "man ffgl-host shows nothing"

if [ "$frei0r_built" = 1 ]; then
  frei0r_run || problem "ffmpeg -vf frei0r=zentrelfx fails with no FREI0R_PATH: $(cat "$work/ffmpeg.log")"
  note "ffmpeg -vf frei0r=zentrelfx runs with no FREI0R_PATH"
  # The editors find the filter and its descriptions where the package put them.
  editors="$(dirname "$0")/../editors"
  definition="$(dirname "$0")/../../colourwave/effect.json"
  for editor in kdenlive shotcut; do
    if command -v "$editor" >/dev/null; then
      bash "$editors/$editor-opens.sh" installed - "$definition" "$editors/projects" "$work/$editor.png" \
        >"$work/$editor.log" 2>&1 || problem "$editor with the installed package: $(cat "$work/$editor.log")"
      note "$(tail -n 1 "$work/$editor.log")"
    else
      note "$editor is not installed: not tried"
    fi
  done
else
  note "no frei0r filter in this build: ffmpeg not tried"
fi

if [ -n "$obs_filter_list" ]; then
  obs_lists_zentrelfx || problem "OBS's filter list lacks ZentrelFx after dpkg -i: $(cat "$work/obs-filters" "$work/obs-filters.log")"
  note "OBS lists the ZentrelFx filter"
else
  note "no OBS filter in this build: OBS not tried"
fi

dpkg -r zentrelfx >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  problem "dpkg -r zentrelfx failed"
}
exists >"$work/after"
if ! diff -u "$work/before" "$work/after" >"$work/diff"; then
  problem "the package's paths before install and after dpkg -r differ:
$(cat "$work/diff")"
fi
dpkg --purge zentrelfx >/dev/null 2>&1 || true
installed=0
if [ "$frei0r_built" = 1 ] && frei0r_run; then
  problem "ffmpeg still finds the zentrelfx frei0r filter after dpkg -r"
fi
if [ -n "$obs_filter_list" ] && obs_lists_zentrelfx; then
  problem "OBS still lists ZentrelFx after dpkg -r"
fi

finish
