#!/usr/bin/env bash
# Sets up, builds and starts Skybrawl: only the game and its GameData are
# built here; ./test.sh builds and runs everything else.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target skybrawl
cd build && exec ./shell/entry/skybrawl
