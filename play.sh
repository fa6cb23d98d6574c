#!/usr/bin/env bash
# Sets up, builds and starts Skybrawl.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [[ ! -x build/shell/entry/skybrawl ]]; then
  echo "Built. The game is not playable yet." >&2
  exit 0
fi
cd build && exec ./shell/entry/skybrawl
