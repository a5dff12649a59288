#!/usr/bin/env bash
# Runs the CTest suite of each given (already built) preset. Called by
# test-all.sh with DISPLAY set to its Xvfb. Every preset is tested even when
# an earlier one fails; the exit status says whether all passed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

failed=()
seconds_since() { echo $(($(date +%s) - $1)); }

for preset in "$@"; do
  echo "== $preset: test"
  step=$(date +%s)
  case "$preset" in
    windows-*)
      # The Wine prefix is made once per run, before the first test needs it.
      bash scripts/wine-run.sh "build/$preset/tools/ffgl-host/ffgl-host.exe" --help >/dev/null || true
      echo "== $preset: Wine prefix ready after $(seconds_since "$step") s"
      ctest --preset "$preset" || failed+=("$preset")
      ;;
    *)
      env -u DISPLAY ctest --preset "$preset" || failed+=("$preset")
      ;;
  esac
  echo "== $preset: tested in $(seconds_since "$step") s"
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "== FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "== every test passed"
