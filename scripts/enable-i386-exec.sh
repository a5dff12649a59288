#!/usr/bin/env bash
# Makes 32-bit x86 Linux executables runnable. Most x86-64 kernels run them
# natively; some virtual machines do not (exec fails with "Exec format
# error"). There the kernel is told to hand every i386 ELF executable to
# qemu-i386-static through binfmt_misc, which also covers the i386 processes
# that 32-bit Wine starts by itself. Safe to run again.
#
#   enable-i386-exec.sh --check-native
#       changes nothing; exits 0 when this machine runs i386 code natively,
#       else 1 with one line saying how it runs it (through qemu, or not at all).
set -euo pipefail

check_native=no
if [ "${1:-}" = "--check-native" ]; then check_native=yes; fi

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
# The probe prints the machine the kernel reports to it: a native 32-bit
# process on an x86-64 kernel sees x86_64, while qemu-user answers with the
# CPU it emulates (i386/i686). Static, so that it needs no i386 loader.
cat >"$probe_dir/probe.c" <<'C'
#include <stdio.h>
#include <sys/utsname.h>
int main(void) {
  struct utsname name;
  if (uname(&name) != 0) return 1;
  puts(name.machine);
  return 0;
}
C
if ! gcc -m32 -static "$probe_dir/probe.c" -o "$probe_dir/probe" 2>"$probe_dir/log"; then
  echo "enable-i386-exec.sh: gcc -m32 cannot build a probe:" >&2
  cat "$probe_dir/log" >&2
  exit 1
fi
if [ "$check_native" = yes ]; then
  machine=$("$probe_dir/probe" 2>/dev/null) || machine=""
  case "$machine" in
    x86_64) exit 0 ;;
    "") echo "i386 code does not run on this machine" ;;
    *) echo "i386 code runs through an emulator here (uname says $machine), not natively" ;;
  esac
  exit 1
fi
if "$probe_dir/probe" >/dev/null 2>&1; then
  exit 0
fi

if [ ! -x /usr/bin/qemu-i386-static ]; then
  echo "enable-i386-exec.sh: this kernel cannot run i386 code and qemu-user-static is missing" >&2
  exit 1
fi
binfmt=/proc/sys/fs/binfmt_misc
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt"
fi
if [ ! -e "$binfmt/zentrel-i386" ]; then
  # ELF, 32-bit, little-endian, version 1, e_type EXEC or DYN, e_machine 3
  # (i386). F opens the interpreter now, so it also works inside chroots
  # and Wine's own process tree; P keeps argv[0] as the program gave it.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':zentrel-i386:M::%s:%s:/usr/bin/qemu-i386-static:FP' "$magic" "$mask" \
    >"$binfmt/register"
fi
if ! "$probe_dir/probe" >/dev/null; then
  echo "enable-i386-exec.sh: i386 executables still do not run" >&2
  exit 1
fi
echo "enable-i386-exec.sh: i386 executables run through qemu-i386-static (kernel has no 32-bit mode)"
