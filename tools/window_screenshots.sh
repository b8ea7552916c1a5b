#!/usr/bin/env bash
# Screenshots of the real window for a person to look at: runs the window
# test (a virtual X server, a typed move and the computer's answer, clicks,
# the full screen) and keeps its pictures.
#
# Usage: tools/window_screenshots.sh OUT_DIR [TARNOLIS_BINARY]
#   OUT_DIR/window.png       the whole virtual screen with the new window
#   OUT_DIR/window_game.png  the window after e2e4 and the computer's answer
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tools/window_screenshots.sh OUT_DIR [TARNOLIS_BINARY]}
binary=${2:-$source/build/tarnolis}
mkdir -p "$out"
TARNOLIS_SCREENSHOT_DIR=$(readlink -f "$out") bash "$source/tests/script_window.sh" "$binary" "$source"
ls -l "$out"/window.png "$out"/window_game.png
