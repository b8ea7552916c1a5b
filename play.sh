#!/bin/sh
# ./play.sh: builds the game and starts it in a window, as `make play` does
# (the data files live in ./play/). On a fresh machine it first installs
# what playing needs and is missing, make included (not the packages of
# the tests).
set -eu
cd "$(dirname "$0")"
sh tools/deps.sh --play
exec make play "$@"
