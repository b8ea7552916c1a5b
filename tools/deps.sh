#!/bin/sh
# deps.sh [PACKAGE...]: installs the Debian packages the build and the tests
# need and this machine lacks (the list is PACKAGES in the Makefile unless
# packages are named). As root it installs them with apt-get; as any other
# user it prints the exact command to run and fails, so that nothing is
# built half-way.
set -eu
cd "$(dirname "$0")/.."

# Step 1. The wanted packages: the arguments, or PACKAGES of the Makefile
# (its continuation lines included).
if [ "$#" -gt 0 ]; then
    wanted="$*"
else
    wanted=$(sed -n '/^PACKAGES[ ]*=/,/[^\\]$/p' Makefile | sed 's/^PACKAGES[ ]*=//; s/\\$//')
fi

# Step 2. The ones not installed.
missing=""
for p in $wanted; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done
missing=${missing# }
[ -z "$missing" ] && exit 0

# Step 3. Install them, or say how.
if [ "$(id -u)" = 0 ]; then
    echo "installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q --no-install-recommends $missing
    exit 0
fi
echo "tarnolis needs these Debian packages, which are not installed:" >&2
echo "  $missing" >&2
if command -v sudo >/dev/null 2>&1; then
    echo "install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
else
    echo "install them as root (there is no sudo here):" >&2
    echo "  su -c 'apt-get update && apt-get install -y $missing'" >&2
fi
exit 1
