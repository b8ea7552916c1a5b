#!/bin/sh
# ./play.sh: builds the game and starts it in a window, as `make play` does
# (the data files live in ./play/). On a fresh machine it first installs
# what playing needs and is missing, make included (not the packages of
# the tests). The program is started here, not by make, so that a run that
# cannot start (no display) ends with the program's own message and status.
set -eu
cd "$(dirname "$0")"
sh tools/deps.sh --play
make program "$@"
binary=$(make -s --no-print-directory program-path "$@")
mkdir -p play
cd play
exec "$binary"
