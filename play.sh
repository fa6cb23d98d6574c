#!/usr/bin/env bash
# Sets up, builds and starts Skybrawl: only what building and playing needs
# is installed, and only the game and its GameData are built here; ./test.sh
# installs the test tools and builds and runs everything else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
# A build folder this script makes leaves the tests and benchmarks out, so
# their frameworks are not needed; one that ./test.sh made keeps them.
game_only=()
[[ -f build/CMakeCache.txt ]] || game_only=(-DSKYBRAWL_TESTS=OFF -DSKYBRAWL_BENCH=OFF)
cmake --preset default "${game_only[@]}" >/dev/null
cmake --build --preset default --target skybrawl
cd build && exec ./shell/entry/skybrawl
