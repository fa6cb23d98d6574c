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
echo "== default build"
cmake --preset default -DSKYBRAWL_TESTS=ON -DSKYBRAWL_BENCH=ON >/dev/null
cmake --build --preset default -j "$jobs"
echo "== default tests"
ctest --preset default -j "$jobs" --timeout 600
echo "== asan build"
cmake --preset asan "${shared_generator[@]}" >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== asan tests"
ctest --preset asan -j "$jobs" --timeout 600
# Every library built with clang, each file compiled alone (no unit hides a
# missing include), then the fuzz targets over their regression corpus plus
# a bounded number of new inputs each (libFuzzer): seconds, not minutes.
echo "== fuzz regression"
cmake --preset fuzz "${shared_generator[@]}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs" --timeout 300
