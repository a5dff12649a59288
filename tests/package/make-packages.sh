#!/usr/bin/env bash
# Builds what ships and runs CPack on a build directory, leaving only the
# packages in OUT_DIR. Usage: make-packages.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2

if [ ! -f "$build/CPackConfig.cmake" ]; then
  echo "make-packages.sh: $build has no CPackConfig.cmake (not configured?)" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
cmake --build "$build" --target package_files >"$out/build.log" 2>&1 || {
  cat "$out/build.log" >&2
  exit 1
}
cpack --config "$build/CPackConfig.cmake" -B "$out/staging" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
find "$out/staging" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \) \
  -exec mv {} "$out/" \;
rm -rf "$out/staging" "$out/build.log" "$out/cpack.log"
ls "$out"
