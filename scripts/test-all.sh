#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs the tests.
#
#   test-all.sh          builds every preset, then runs the whole CTest suite
#                        of each; the linux-x86_64 suite includes the check
#                        that the four plain builds render the same frames.
#                        windows-x86's suite needs 32-bit Wine, which through
#                        qemu takes longer to start than a CI run may: where
#                        this machine does not run i386 code natively only
#                        that build and its export/import tables are checked,
#                        and one line says why.
#   test-all.sh --full [PRESET...]
#                        the whole suite of each given build (default: every
#                        preset), windows-x86's included wherever it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every preset, in the order it is built and tested (CMakePresets.json has a
# workflow preset of each name: cmake --workflow --preset NAME).
presets=(linux-x86_64 linux-x86_64-asan linux-i386 windows-x64 windows-x86)

bash scripts/install-deps.sh

started=$(date +%s)
seconds_since() { echo $(($(date +%s) - $1)); }

build() {
  local preset=$1
  shift
  echo "== $preset: configure and build"
  local step
  step=$(date +%s)
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" "$@"
  echo "== $preset: built in $(seconds_since "$step") s"
}

tested=()
checked_only=()
if [ "${1:-}" = "--full" ]; then
  shift
  [ "$#" -eq 0 ] || presets=("$@")
  tested=("${presets[@]}")
else
  for preset in "${presets[@]}"; do
    if [ "$preset" = windows-x86 ] && ! why=$(bash scripts/enable-i386-exec.sh --check-native); then
      echo "== windows-x86: suite skipped, $why; its build and export/import tables are checked"
      checked_only+=("$preset")
    else
      tested+=("$preset")
    fi
  done
fi

# Every build first: the linux-x86_64 suite renders with the others.
for preset in "${tested[@]}"; do build "$preset"; done
for preset in "${checked_only[@]}"; do build "$preset" --target ZentrelV1 ffgl-host exports_probe; done
for preset in "${tested[@]}" "${checked_only[@]}"; do
  case "$preset" in *-asan) ;; *) cmake --build --preset "$preset" --target dist >/dev/null ;; esac
done

status=0
# One Xvfb for the whole run; the Windows builds' Wine reaches GL through it.
# The Linux builds render through surfaceless EGL and never see it.
bash scripts/with-xvfb.sh bash scripts/run-tests.sh "${tested[@]}" || status=1
for preset in "${checked_only[@]}"; do
  echo "== $preset: export and import tables"
  ctest --preset "$preset" -R '^exports\.' || status=1
done
[ "$status" -eq 0 ] || { echo "== FAILED" >&2; exit 1; }
echo "== all done in $(seconds_since "$started") s"
