#!/bin/sh
# ./test.sh: builds everything and runs the tests, as `make test` does. On a
# fresh machine it first installs what is missing, make included: the
# packages of the game and of the tests.
set -eu
cd "$(dirname "$0")"
sh tools/deps.sh --test
exec make test "$@"
