#!/usr/bin/env bash
# A long run of the kill test: the program killed KILLS times at random
# moments of the computer's games and restarted (tests/script_kill_loop.sh).
# Usage: tools/kill_loop.sh KILLS [TARNOLIS_BINARY]
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$source/tests/script_kill_loop.sh" "${2:-$source/build/tarnolis}" "$source" "${1:?usage: tools/kill_loop.sh KILLS [TARNOLIS_BINARY]}"
