#!/usr/bin/env bash
# The Linux packages of one build: the .deb's name, control fields and file
# list, the .tar.gz holding the same files, what must ship and what must not,
# and every version the shipped programs show equal to the project version.
# Usage: check-linux-packages.sh SOURCE_DIR BUILD_DIR PACKAGE_DIR VERSION FREI0R_BUILT(0|1)
#        [OBS_BUILT(0|1)]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1
build=$2
packages=$3
version=$4
frei0r_built=$5
obs_built=${6:-0}

deb="$packages/zentrelfx_${version}_amd64.deb"
tgz="$packages/zentrelfx-${version}-linux-x86_64.tar.gz"
for file in "$deb" "$tgz"; do
  [ -f "$file" ] || {
    ls -l "$packages" >&2 || true
    echo "FAILED: no $file" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zentrelfx ] || problem "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || problem "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = amd64 ] || problem "Architecture is '$(field Architecture)'"
depends=$(field Depends)
note "Depends: $depends"
# What the binaries link, so that apt pulls it in: the C and C++ runtimes,
# GL for the plug-in, EGL for ffgl-host.
for library in libc6 libstdc++6 libgl1 libegl1; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    problem "Depends lacks $library: '$depends'"
done

# The same files in both packages.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/deb.list"
tar -tzvf "$tgz" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/tgz.list"
if ! diff -u "$work/deb.list" "$work/tgz.list" >"$work/list.diff"; then
  problem "the .deb and the .tar.gz hold different files:
$(cat "$work/list.diff")"
fi
note "files: $(tr '\n' ' ' <"$work/deb.list")"

expected=(
  usr/bin/ffgl-host
  usr/lib/x86_64-linux-gnu/freeframe/ZentrelV1.so
  usr/share/man/man1/ffgl-host.1.gz
  usr/share/doc/zentrelfx/LICENSE
  usr/share/doc/zentrelfx/copyright
  usr/share/doc/zentrelfx/THIRD_PARTY_NOTICES
  usr/share/doc/zentrelfx/README.md
  usr/share/doc/zentrelfx/CHANGELOG.md
)
if [ "$frei0r_built" = 1 ]; then
  # Where ffmpeg, MLT and GStreamer all look without FREI0R_PATH.
  expected+=(usr/lib/frei0r-1/zentrelfx.so)
  # Its descriptions, where Kdenlive and Shotcut look for them.
  expected+=(usr/share/kdenlive/effects/frei0r_zentrelfx.xml
    usr/share/shotcut/qml/filters/zentrelfx/meta.qml usr/share/shotcut/qml/filters/zentrelfx/ui.qml)
fi
if [ "$obs_built" = 1 ]; then
  # Where Debian's OBS loads system plug-ins, and the data folder it pairs
  # with the module by name.
  expected+=(usr/lib/x86_64-linux-gnu/obs-plugins/zentrelfx-obs.so
    usr/share/obs/obs-plugins/zentrelfx-obs/ZentrelFx.effect
    usr/share/obs/obs-plugins/zentrelfx-obs/locale/en-US.ini)
fi
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/deb.list" || problem "the .deb lacks $path"
done
# The ISF shader ships wherever this build generated one.
isf_built=$(find "$build" -name ZentrelFx.fs -not -path '*/_CPack_Packages/*' \
  -not -path "$packages/*" -print -quit)
if [ -n "$isf_built" ]; then
  grep -qE '^usr/share/.*/ZentrelFx\.fs$' "$work/deb.list" ||
    problem "the build made $isf_built but the .deb has no usr/share/.../ZentrelFx.fs"
else
  note "no ISF shader in this build: not looked for"
fi
# Nothing for developers or the build leaks into the package.
if grep -E '^usr/include/|\.a$|\.cmake$|/pkgconfig/|^usr/lib/.*gtest|^usr/lib/.*gmock' \
  "$work/deb.list" >"$work/stray"; then
  problem "files no user needs: $(tr '\n' ' ' <"$work/stray")"
fi
grep -vE '^usr/' "$work/deb.list" >"$work/outside" && problem "files outside /usr: $(cat "$work/outside")"
for doc in LICENSE THIRD_PARTY_NOTICES; do
  tar -xzf "$tgz" -C "$work" "usr/share/doc/zentrelfx/$doc" 2>/dev/null || true
  cmp -s "$work/usr/share/doc/zentrelfx/$doc" "$source_dir/$doc" ||
    problem "the shipped $doc differs from the source tree's"
done

# What the shipped files show as their version.
root="$work/root"
dpkg-deb -x "$deb" "$root"
host="$root/usr/bin/ffgl-host"
if version_out=$("$host" --version 2>&1); then
  [[ "$version_out" =~ (^|[^0-9.])${version//./\\.}([^0-9.]|$) ]] ||
    problem "ffgl-host --version prints '$version_out', not $version"
  note "ffgl-host --version: $version_out"
elif "$host" --help 2>&1 | grep -q -- '--version'; then
  problem "ffgl-host --help names --version, but --version fails: $version_out"
else
  note "this ffgl-host has no --version: not checked"
fi
zcat "$root/usr/share/man/man1/ffgl-host.1.gz" >"$work/man"
head -3 "$work/man" | grep -q "^\.TH FFGL-HOST \"1\" .*\"ffgl-host $version\"" ||
  problem "man page header does not name ffgl-host $version: $(grep -m1 '^\.TH' "$work/man")"
grep -q 'render' "$work/man" || problem "man page does not describe the render command"

if [ "$frei0r_built" = 1 ] && [ -f "$root/usr/lib/frei0r-1/zentrelfx.so" ]; then
  "$system_python" "$here/frei0r_info.py" "$root/usr/lib/frei0r-1/zentrelfx.so" >"$work/frei0r" ||
    problem "cannot read the frei0r filter's plugin info"
  major=$(sed -n 's/^major_version: //p' "$work/frei0r")
  minor=$(sed -n 's/^minor_version: //p' "$work/frei0r")
  [ "$major.$minor" = "${version%.*}" ] ||
    problem "frei0r filter says version $major.$minor, want ${version%.*} (of $version)"
  note "frei0r filter: version $major.$minor"
fi
isf_shipped=$(find "$root/usr/share" -name ZentrelFx.fs -print -quit)
if [ -n "$isf_shipped" ]; then
  "$system_python" "$here/isf_header.py" "$isf_shipped" >"$work/isf" ||
    problem "cannot read the ISF header of $isf_shipped"
  vsn=$(sed -n 's/^VSN: //p' "$work/isf")
  if [ -n "$vsn" ]; then
    [ "$vsn" = "$version" ] || problem "ISF header VSN is '$vsn', want $version"
    note "ISF VSN: $vsn"
  else
    note "ISF header has no VSN: not checked"
  fi
fi

finish
