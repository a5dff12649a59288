#!/usr/bin/env bash
# The Windows zip of one build: its file list, the DLL's and EXE's machine
# type and version resource, the DLL's export table, and ffgl-host.exe under
# Wine reading the zipped DLL. Needs the Windows preset built (test-all.sh
# does that); skips when its build directory is absent.
# Usage: check-windows-zip.sh SOURCE_DIR BUILD_DIR x64|x86 VERSION
set -euo pipefail
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$1
build=$2
arch=$3
version=$4

case "$arch" in
  x64) bits=64 machine=0x8664 triple=x86_64-w64-mingw32 ;;
  x86) bits=32 machine=0x014c triple=i686-w64-mingw32 ;;
  *)
    echo "check-windows-zip.sh: arch must be x64 or x86" >&2
    exit 2
    ;;
esac
[ -f "$build/CMakeCache.txt" ] ||
  skip "$build is not configured; scripts/test-all.sh builds the windows-$arch preset"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/make-packages.sh" "$build" "$work/packages" >/dev/null

name="zentrelfx-${version}-windows-${arch}"
zip="$work/packages/$name.zip"
[ -f "$zip" ] || {
  echo "FAILED: no $name.zip; CPack made: $(ls "$work/packages")" >&2
  exit 1
}

# File list: everything under one folder named like the zip.
unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/list"
note "files: $(tr '\n' ' ' <"$work/list")"
grep -v "^$name/" "$work/list" >"$work/outside" && problem "outside $name/: $(cat "$work/outside")"
for file in ZentrelV1.dll ffgl-host.exe LICENSE THIRD_PARTY_NOTICES INSTALL.txt; do
  grep -qxF "$name/$file" "$work/list" || problem "the zip lacks $file"
done
if find "$build" -name ZentrelFx.fs -not -path '*/_CPack_Packages/*' -print -quit | grep -q .; then
  grep -q '/ZentrelFx\.fs$' "$work/list" || problem "the build made ZentrelFx.fs but the zip lacks it"
else
  note "no ISF shader in this build: not looked for"
fi
grep -E '\.(a|lib|h|cmake|so|pdb)$' "$work/list" >"$work/stray" &&
  problem "files no user needs: $(tr '\n' ' ' <"$work/stray")"

unzip -q "$zip" -d "$work/unzipped"
dir="$work/unzipped/$name"
isf_shipped=$(find "$dir" -name ZentrelFx.fs -print -quit)
if [ -n "$isf_shipped" ]; then
  vsn=$("$system_python" "$here/isf_header.py" "$isf_shipped" | sed -n 's/^VSN: //p')
  if [ -n "$vsn" ] && [ "$vsn" != "$version" ]; then problem "ISF header VSN is '$vsn', want $version"; fi
fi
for doc in LICENSE THIRD_PARTY_NOTICES; do
  cmp -s "$dir/$doc" "$source_dir/$doc" || problem "the zipped $doc differs from the source tree's"
done
grep -q "${bits}-bit" "$dir/INSTALL.txt" || problem "INSTALL.txt does not say it is for ${bits}-bit hosts"

# Version resource and exports, as Windows and a host read them.
for binary in ZentrelV1.dll ffgl-host.exe; do
  "$system_python" "$here/pe_info.py" "$dir/$binary" >"$work/$binary.info" ||
    problem "cannot read $binary as a PE file"
  grep -qx "machine: $machine" "$work/$binary.info" ||
    problem "$binary is not a $arch binary: $(grep machine "$work/$binary.info")"
done
info="$work/ZentrelV1.dll.info"
for key in FILEVERSION PRODUCTVERSION; do
  grep -qx "$key: $version.0" "$info" ||
    problem "DLL $key is '$(sed -n "s/^$key: //p" "$info")', want $version.0"
done
for key in FileVersion ProductVersion; do
  grep -qx "$key: $version" "$info" ||
    problem "DLL \"$key\" is '$(sed -n "s/^$key: //p" "$info")', want $version"
done
# The plug-in's own texts stay as they are.
description="Pass the input color into a sinus function. Version 1.5_${bits} "
grep -qxF "FileDescription: $description" "$info" ||
  problem "DLL FileDescription is '$(sed -n 's/^FileDescription: //p' "$info")'"
grep -qx "ProductName: ZentrelFx" "$info" || problem "DLL ProductName is not ZentrelFx"
grep -qx "OriginalFilename: ZentrelV1.dll" "$info" || problem "DLL OriginalFilename is not ZentrelV1.dll"
note "DLL: $(grep -E '^(FILEVERSION|FileVersion|ProductVersion|FileDescription)' "$info" | tr '\n' ';')"
cmake -DLIBRARY="$dir/ZentrelV1.dll" -DFORMAT=PE -DOBJDUMP="$triple-objdump" \
  -P "$source_dir/tests/exports/CheckExports.cmake" >"$work/exports" 2>&1 ||
  problem "export table: $(cat "$work/exports")"

# The zipped host loading the zipped plug-in. Where the kernel runs no i386
# code, 32-bit Wine goes through qemu (scripts/enable-i386-exec.sh) and making
# its prefix takes longer than a test should: there the x86 zip is run only
# when the windows-x86 suite has made that prefix already.
export WINEPREFIX="$build/wineprefix"
if [ "$arch" = x86 ] && [ -e /proc/sys/fs/binfmt_misc/zentrel-i386 ] &&
  [ ! -e "$WINEPREFIX/.zentrel-ready" ]; then
  note "i386 code runs through qemu here and $build has no Wine prefix yet" \
    "(test-all.sh --full windows-x86 makes it): ffgl-host.exe info not run"
else
  (cd "$dir" && bash "$source_dir/scripts/wine-run.sh" "$dir/ffgl-host.exe" info ZentrelV1.dll) \
    >"$work/wine-info" 2>&1 || problem "ffgl-host.exe info ZentrelV1.dll failed under Wine: $(cat "$work/wine-info")"
  tr -d '\r' <"$work/wine-info" >"$work/wine-info.txt"
  grep -q 'identifier: *ZTW5' "$work/wine-info.txt" ||
    problem "ffgl-host.exe info shows no identifier ZTW5: $(cat "$work/wine-info.txt")"
  grep -qF "description:  $description" "$work/wine-info.txt" ||
    problem "ffgl-host.exe info shows another description: $(grep description "$work/wine-info.txt")"
  if version_out=$(bash "$source_dir/scripts/wine-run.sh" "$dir/ffgl-host.exe" --version 2>&1 | tr -d '\r'); then
    [[ "$version_out" =~ (^|[^0-9.])${version//./\\.}([^0-9.]|$) ]] ||
      problem "ffgl-host.exe --version prints '$version_out', not $version"
    note "ffgl-host.exe --version: $version_out"
  else
    note "this ffgl-host.exe has no --version: not checked"
  fi
  note "ffgl-host.exe info under Wine: $(grep -E '^(name|identifier)' "$work/wine-info.txt" | tr '\n' ' ')"
fi

finish
