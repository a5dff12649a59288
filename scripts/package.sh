#!/usr/bin/env bash
# Builds every package from this tree into out/packages/:
#   zentrelfx_<version>_amd64.deb            Debian/Ubuntu x86-64
#   zentrelfx-<version>-linux-x86_64.tar.gz  the same files, other distributions
#   zentrelfx-<version>-windows-x64.zip      64-bit Windows hosts
#   zentrelfx-<version>-windows-x86.zip      32-bit Windows hosts
#   SHA256SUMS
# It installs what is missing (as root), configures the linux-x86_64,
# windows-x64 and windows-x86 presets, builds only what ships and runs CPack
# on each. Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  bash scripts/install-deps.sh
else
  echo "package.sh: not root, so not installing dependencies (scripts/install-deps.sh)"
fi

started=$(date +%s)
out=out/packages
staging=out/packages.staging
rm -rf "$out" "$staging"
mkdir -p "$out"

for preset in linux-x86_64 windows-x64 windows-x86; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target package_files
  cpack --config "build/$preset/CPackConfig.cmake" -B "$staging/$preset" >"$staging.$preset.log" 2>&1 || {
    cat "$staging.$preset.log" >&2
    exit 1
  }
  rm -f "$staging.$preset.log"
  find "$staging/$preset" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' \) \
    -exec mv {} "$out/" \;
done
rm -rf "$staging"

(cd "$out" && sha256sum -- *.deb *.tar.gz *.zip >SHA256SUMS)
echo "== packages in $out/ ($(($(date +%s) - started)) s):"
(cd "$out" && ls -l)
