#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, the sanitizer
# build, then the fuzz regression.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
jobs=$(nproc)
for preset in default asan; do
  echo "== $preset build"
  cmake --preset $preset >/dev/null
  cmake --build --preset $preset -j "$jobs"
  echo "== $preset tests"
  ctest --preset $preset -j "$jobs" --timeout 600
done
# Every program built with clang, then the fuzz targets over their
# regression corpus plus a bounded number of new inputs each (libFuzzer):
# seconds, not minutes.
echo "== fuzz regression"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs" --timeout 300
