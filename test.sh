#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, the sanitizer
# build, then the fuzz regression.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh scripts/packages.txt scripts/test-packages.txt
jobs=$(nproc)
# The content generator and what it makes are the same in every preset: the
# optimised build makes them, and the other builds take the program, its
# cache of rendered songs and a copy of GameData and the table image.
shared_generator=(-DSKYBRAWL_CONTENTGEN_PROGRAM="$PWD/build/tools/contentgen/contentgen"
                  -DSKYBRAWL_CONTENTGEN_CACHE="$PWD/build/contentgen-cache"
                  -DSKYBRAWL_CONTENT_FROM="$PWD/build")

# The next build runs at the lowest priority behind the tests before it:
# much of the tests' time is spent waiting on the programs and X servers
# they start, and the build takes only what they leave idle. It runs in a
# process group of its own (job control), ended with this script, but in
# the script's session, where its priority counts against the tests'; its
# output shows once it is done.
behind= behind_log=$(mktemp)
build_behind() {  # PRESET
  set -m
  nice -n 19 cmake --build --preset "$1" -j "$jobs" >"$behind_log" 2>&1 &
  behind=$!
  set +m
}
wait_behind() {
  local ok=0
  wait "$behind" || ok=$?
  behind=
  cat "$behind_log"
  return "$ok"
}
trap 'if [[ -n $behind ]]; then kill -- -"$behind" 2>/dev/null || true; fi; rm -f "$behind_log"' EXIT

echo "== default build"
cmake --preset default -DSKYBRAWL_TESTS=ON -DSKYBRAWL_BENCH=ON >/dev/null
cmake --build --preset default -j "$jobs"
cmake --preset asan "${shared_generator[@]}" >/dev/null
build_behind asan
echo "== default tests"
ctest --preset default -j "$jobs" --timeout 600
echo "== asan build"
wait_behind
# Every library built with clang, each file compiled alone (no unit hides a
# missing include), then the fuzz targets over their regression corpus plus
# a bounded number of new inputs each (libFuzzer): seconds, not minutes.
cmake --preset fuzz "${shared_generator[@]}" >/dev/null
build_behind fuzz
echo "== asan tests"
ctest --preset asan -j "$jobs" --timeout 600
echo "== fuzz regression"
wait_behind
ctest --preset fuzz -j "$jobs" --timeout 300
