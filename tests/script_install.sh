#!/usr/bin/env bash
# The installed program: an install into a staging folder puts the binary,
# a valid desktop entry, the icons at their sizes, a manual page that
# renders cleanly and names every option of --help, and the README under
# the prefix; the uninstall takes exactly those away again.
#
#   script_install.sh TARNOLIS SOURCE_DIR
set -euo pipefail
binary=$1
source_dir=$2
build=$(dirname "$binary")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
stage="$work/stage"
root="$stage$prefix"

# Step 1. Install into the staging folder.
DESTDIR="$stage" cmake --install "$build" > "$work/install.log"

# Step 2. Every listed file is there, and nothing else.
while read -r file; do
    [ -f "$root/$file" ] || fail "not installed: $file"
done < "$build/installed_files.txt"
listed=$(wc -l < "$build/installed_files.txt")
found=$(find "$stage" -type f | wc -l)
[ "$listed" = "$found" ] || fail "$found files installed, $listed listed"
[ -x "$root/games/tarnolis" ] || fail "the binary is not executable in PREFIX/games"
"$root/games/tarnolis" --version | grep -q '^tarnolis ' || fail "the installed binary gives no version"
"$root/games/tarnolis" --version | grep -qF 'GPL-2.0-or-later' || fail "the installed binary names no licence"
# The licence terms beside the README, in Debian's machine-readable form.
copyright="$root/share/doc/tarnolis/copyright"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-2+' "$copyright" || fail "the copyright file does not give our code's licence"
grep -q 'console-data' "$copyright" || fail "the copyright file does not name the font's source"

# Step 3. The desktop entry is valid, a game, and keeps its files in the
# user's data folder.
entry="$root/share/applications/tarnolis.desktop"
desktop-file-validate "$entry" > "$work/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.log")"
[ ! -s "$work/validate.log" ] || fail "desktop-file-validate warns: $(cat "$work/validate.log")"
grep -qx 'Categories=Game;BoardGame;' "$entry" || fail "the categories are not Game;BoardGame;"
grep -qx 'Exec=tarnolis --user-data' "$entry" || fail "the entry does not start with --user-data"
grep -qx 'Icon=tarnolis' "$entry" || fail "the entry names no icon"

# Step 4. Each icon is a PNG of its folder's size.
for icon in "$root"/share/icons/hicolor/*/apps/tarnolis.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    want="PNG image data, ${size/x/ x }"
    file -b "$icon" | grep -q "^$want," || fail "$icon is $(file -b "$icon"), not $want"
done
[ "$(ls -d "$root"/share/icons/hicolor/*/ | wc -l)" -ge 6 ] || fail "icons at fewer than six sizes"

# Step 5. The manual (compressed) renders without a warning, carries the
# program's version, and names each option and command of --help.
zcat "$root/share/man/man6/tarnolis.6.gz" > "$work/tarnolis.6" || fail "the manual is not compressed with gzip"
page="$work/tarnolis.6"
groff -man -Tutf8 -ww -z "$page" > "$work/groff.log" 2>&1 || fail "groff fails on the manual"
[ ! -s "$work/groff.log" ] || fail "groff warns: $(cat "$work/groff.log")"
version=$("$binary" --version | sed 's/^tarnolis //')
head -1 "$page" | grep -q "\"tarnolis $version\"" || fail "the manual is not of version $version"
text=$(groff -man -Tascii "$page" 2>/dev/null | sed 's/.\x08//g')
for word in $("$binary" --help | grep -oE -- '--[a-z-]+|^ +tarnolis [a-z]+' | sed 's/^ *tarnolis //' | sort -u); do
    grep -qF -- "$word" <<< "$text" || fail "the manual does not name $word"
done
# perft and search take a FEN whole or as its fields, as --help and the
# README say.
tr -s ' \n' ' ' <<< "$text" | grep -qF "a FEN is one argument in quotes or its fields" ||
    fail "the manual does not say that a FEN may be given as its fields"
# --keys is of use only with the script's words: the markers and the key
# names the README lists.
for word in '<wait>' '<shot:' '<sleep:' $(sed -n '/^A key script is text/,/^## /p' "$source_dir/README.md" |
                                        grep -oE '<[A-Z][A-Za-z0-9+]*>' | sort -u); do
    grep -qF -- "$word" <<< "$text" || fail "the manual's key scripts lack $word"
done

# Step 6. The uninstall removes every installed file and its own folder.
DESTDIR="$stage" cmake -DPREFIX="$prefix" -DLIST="$build/installed_files.txt" -DDOC_FOLDER=share/doc/tarnolis \
    -P "$source_dir/packaging/uninstall.cmake" > "$work/uninstall.log"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -d "$root/share/doc/tarnolis" ] || fail "the documentation folder is left"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "install: every check passed"
