#!/usr/bin/env bash
# check_deb.sh DEB: the package holds the program (in /usr/games), its
# desktop entry, the icons, the compressed manual page, the README, the
# copyright file and the changelog under /usr, and its control fields name
# the package, the version the program and the changelog report, a section
# and the shared libraries the binary needs.
set -euo pipefail
deb=$1
failures=0
fail() { echo "check_deb: $*"; failures=$((failures + 1)); }

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/games/tarnolis ./usr/share/applications/tarnolis.desktop ./usr/share/man/man6/tarnolis.6.gz \
            ./usr/share/doc/tarnolis/README.md ./usr/share/doc/tarnolis/copyright ./usr/share/doc/tarnolis/changelog.gz ./usr/share/icons/hicolor/16x16/apps/tarnolis.png \
            ./usr/share/icons/hicolor/48x48/apps/tarnolis.png ./usr/share/icons/hicolor/256x256/apps/tarnolis.png; do
    grep -qx -- "$path" <<< "$contents" || fail "$deb lacks $path"
done

[ "$(dpkg-deb -f "$deb" Package)" = tarnolis ] || fail "the package is not named tarnolis"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "tarnolis_${version}_${arch}.deb" ] || fail "$deb is not named tarnolis_${version}_${arch}.deb"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 zlib1g; do
    grep -q "$library" <<< "$depends" || fail "Depends ($depends) lacks $library"
done

# The packaged binary reports the package's version.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
[ "$("$unpacked/usr/games/tarnolis" --version | head -1)" = "tarnolis $version" ] || fail "the binary is not version $version"
changelog=$(zcat "$unpacked/usr/share/doc/tarnolis/changelog.gz" | head -1)
[ "$changelog" = "tarnolis ($version) unstable; urgency=medium" ] || fail "the changelog begins $changelog, not version $version"

[ "$failures" = 0 ] || exit 1
echo "check_deb: $deb: contents and control fields as they should be"
