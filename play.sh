#!/bin/sh
# ./play.sh: builds the game and starts it in a window, as `make play` does
# (the data files live in ./play/). On a fresh machine it first installs
# what is missing, make included.
set -eu
cd "$(dirname "$0")"
sh tools/deps.sh
exec make play "$@"
