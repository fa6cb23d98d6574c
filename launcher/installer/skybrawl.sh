#!/bin/sh
# Starts the installed game in its own folder, where its GameData is.
cd "$(dirname "$(readlink -f "$0")")/../lib/skybrawl" && exec ./skybrawl
