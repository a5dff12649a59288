#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test every
# preset. Safe to run again: it only installs what is missing.
#
#   install-deps.sh              everything: every preset, every test host
#   install-deps.sh --main-job   only what configuring the linux-x86_64 preset
#                                and building the plug-in and ffgl-host need
#                                (no Wine, browser, editors or 32-bit parts)
set -euo pipefail

scope=all
case "${1:-}" in
  "") ;;
  --main-job) scope=main-job ;;
  *)
    echo "install-deps.sh: unknown option '$1' (use --main-job or nothing)" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: run as root (it calls apt-get)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# What configuring the linux-x86_64 preset and building the plug-in and
# ffgl-host need: the main job installs only these.
build=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev
  libegl-dev libgl-dev libopengl-dev libegl1 libegl-mesa0 libgl1-mesa-dri libglx-mesa0
  libpng-dev libstb-dev
  # The frei0r filter's header and SIMD library (configured with the preset).
  frei0r-plugins-dev libhwy-dev
  # ffgl-host: video files, the preview window.
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libglfw3-dev libimgui-dev
  # ffgl-host: automation files and presets (JSON).
  nlohmann-json3-dev
)
native=(
  clang llvm libclang-rt-14-dev clang-format mesa-utils
  ffmpeg valgrind apitrace binutils file
  # The real hosts that load the frei0r filter.
  melt
  frei0r-plugins    # invert0r, the cheapest frei0r filter, which the benchmark compares with
  libbenchmark-dev  # the frei0r kernel's benchmark
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  # The web page and the ISF shader: the browser that the tests drive.
  chromium
  # Packages: dependency lists from shared libraries, a man page from --help.
  dpkg-dev help2man fakeroot
  # Package tests: Windows version resources, the installed man page, zip contents.
  python3-pefile man-db unzip
  # Video editors that load the frei0r filter with our descriptions; xdotool
  # and dbus drive them under Xvfb.
  kdenlive kdenlive-data shotcut shotcut-data xdotool dbus python3
)
# The OBS Studio filter: libobs to build it against, OBS itself for its tests
# (the test suite only: the main job builds neither).
native+=(obs-studio libobs-dev)
i386=(
  gcc-multilib g++-multilib
  libegl1:i386 libgl1:i386 libegl-mesa0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  libpng16-16:i386 libpng-dev:i386 zlib1g:i386
  libgl-dev:i386 libegl-dev:i386 libopengl-dev:i386
  # Kernels without 32-bit mode (some VMs) run i386 code through qemu.
  qemu-user-static
)
windows=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine wine64 wine32:i386 xvfb xauth
)

wanted=("${build[@]}")
if [ "$scope" = all ]; then
  wanted+=("${native[@]}" "${i386[@]}" "${windows[@]}")
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    rm -f /var/lib/apt/.zentrel-updated
  fi
fi

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Node.js may come from elsewhere with its own npm; Debian's is the fallback.
if [ "$scope" = all ]; then command -v npm >/dev/null 2>&1 || missing+=(nodejs npm); fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps.sh: installing ${missing[*]}"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$scope" = main-job ]; then
  echo "install-deps.sh: what the main job needs is present"
  exit 0
fi

# The MinGW compilers default to the win32 thread model on some installs; the
# posix one gives us std::thread, which the host's I/O overlap uses.
for triple in x86_64-w64-mingw32 i686-w64-mingw32; do
  for tool in gcc g++; do
    if [ -e "/usr/bin/$triple-$tool-posix" ]; then
      update-alternatives --set "$triple-$tool" "/usr/bin/$triple-$tool-posix" >/dev/null 2>&1 || true
    fi
  done
done
bash "$(dirname "$0")/enable-i386-exec.sh"

# The web page's npm packages (the ISF renderer, esbuild, playwright-core),
# exactly as web/package-lock.json pins them, from the npm registry only;
# skipped while node_modules was installed from this very lock file.
web_dir="$(cd "$(dirname "$0")/../web" && pwd)"
lock_sum="$(sha256sum "$web_dir/package-lock.json" | cut -d' ' -f1)"
lock_stamp="$web_dir/node_modules/.installed-lock-sha256"
if [ "$(cat "$lock_stamp" 2>/dev/null)" != "$lock_sum" ]; then
  echo "install-deps.sh: npm ci in web/"
  (cd "$web_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  echo "$lock_sum" >"$lock_stamp"
fi
echo "install-deps.sh: all dependencies present"
