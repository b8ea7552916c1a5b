#!/bin/sh
# deps.sh [--play | --test | --deb | --web | --web-test | PACKAGE...]:
# installs the Debian packages this machine lacks: those that building and
# playing the game need (--play, PLAY_PACKAGES in the Makefile), those and
# all that the tests need (--test, the default, TEST_PACKAGES, with node
# and npm where the PATH has none), those that
# build the Debian package (--deb, DEB_PACKAGES), those that build the web
# page (--web, WEB_PACKAGES) and test it (--web-test, WEB_TEST_PACKAGES),
# those that build the Windows program (--windows, WINDOWS_PACKAGES) and
# test it under Wine (--windows-test, WINDOWS_TEST_PACKAGES),
# or the packages named. As root it installs
# them with apt-get; as any other user it prints the exact command to run
# and fails, so that nothing is built half-way.
set -eu
cd "$(dirname "$0")/.."

# packages_of NAME prints the words given to NAME in the Makefile, one a
# line: its "NAME = ..." and "NAME += ..." lines (continuation lines
# joined), with a $(OTHER) among them replaced by the words of OTHER. Make
# itself may not be installed yet, so the lines are read here.
packages_of() {
    set -f
    while read line; do
        case "$line" in
            "$1 ="* | "$1="* | "$1 +="* | "$1+="*) ;;
            *) continue ;;
        esac
        for word in ${line#*=}; do
            case "$word" in
                '$('*')') name=${word#??}; (packages_of "${name%?}") ;;
                *) echo "$word" ;;
            esac
        done
    done < Makefile
}

# node_packages prints the node packages the tests' scripts need: Debian's
# nodejs and npm, unless a node and an npm are on the PATH already (make
# node-deps asks the same), so that a user is told every package at once.
node_packages() {
    if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
        echo nodejs npm
    fi
}

# Step 1. The wanted packages.
case "${1:---test}" in
    --play) wanted=$(packages_of PLAY_PACKAGES) ;;
    --test) wanted="$(packages_of TEST_PACKAGES) $(node_packages)" ;;
    --deb) wanted=$(packages_of DEB_PACKAGES) ;;
    --web) wanted=$(packages_of WEB_PACKAGES) ;;
    --web-test) wanted=$(packages_of WEB_TEST_PACKAGES) ;;
    --windows) wanted=$(packages_of WINDOWS_PACKAGES) ;;
    --windows-test) wanted=$(packages_of WINDOWS_TEST_PACKAGES) ;;
    -*) echo "deps.sh: unknown option $1 (--play, --test, --deb, --web, --web-test, --windows, --windows-test or package names)" >&2; exit 2 ;;
    *) wanted="$*" ;;
esac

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
