# Shared by the package tests: failures are collected and reported together,
# a skip says why and exits with the code CTest counts as skipped.
# shellcheck shell=bash

problems=()
problem() { problems+=("$*"); }
note() { echo "-- $*"; }
skip() {
  echo "SKIPPED: $*"
  exit 77
}
finish() {
  if [ "${#problems[@]}" -gt 0 ]; then
    printf 'FAILED: %s\n' "${problems[@]}" >&2
    exit 1
  fi
  echo "all checks passed"
}
# The Debian python, which has python3-pefile.
system_python=/usr/bin/python3
