#!/bin/bash
# Setting up on a new machine: a user who is not root and lacks a package is
# told the exact command that installs it (with sudo where there is sudo),
# and `make play`, `make install` and `make deb` install and build the game
# alone, not the test programs and their packages.
#
# Usage: script_setup.sh TARNOLIS_BINARY SOURCE_DIR
set -u

source_dir=$(readlink -f "$2")
work=$(mktemp -d /tmp/tarnolis-setup-XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# as_user COMMAND...: runs the command as a user who is not root.
as_user() {
    if [ "$(id -u)" = 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        "$@"
    fi
}

# Step 1. A copy of deps.sh and the Makefile it reads that the other user
# can read (a checkout in root's home folder is closed to it), a PATH with
# only the tools deps.sh uses, and one with a sudo too.
mkdir -p "$work/bare" "$work/with-sudo" "$work/src/tools"
cp "$source_dir/tools/deps.sh" "$work/src/tools/deps.sh"
cp "$source_dir/Makefile" "$work/src/Makefile"
chmod -R a+rX "$work/src"
deps="$work/src/tools/deps.sh"
for tool in sh dirname sed dpkg-query id; do
    ln -s "$(command -v "$tool")" "$work/bare/$tool"
    ln -s "$(command -v "$tool")" "$work/with-sudo/$tool"
done
printf '#!/bin/sh\nexit 1\n' > "$work/with-sudo/sudo"
chmod 755 "$work/with-sudo/sudo"

# Step 2. A missing package as a user: status 1 and the exact command.
check_user_message() {  # PATH directory, expected command line
    local out status
    out=$(as_user env PATH="$1" sh "$deps" make tarnolis-no-such-package 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "deps.sh as a user ended with status $status, not 1: $out"
    case "$out" in
        *"$2"*) ;;
        *) fail "deps.sh as a user did not print '$2': $out" ;;
    esac
    case "$out" in
        *"installing"*) fail "deps.sh as a user tried to install: $out" ;;
    esac
}
check_user_message "$work/with-sudo" "sudo apt-get update && sudo apt-get install -y tarnolis-no-such-package"
check_user_message "$work/bare" "su -c 'apt-get update && apt-get install -y tarnolis-no-such-package'"

# Step 3. Nothing missing: status 0 and silence.
out=$(as_user env PATH="$work/bare" sh "$deps" sed 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$out" ] || fail "deps.sh with nothing missing: status $status, output '$out'"

# Step 4. The two lists, seen on a machine where nothing is installed: the
# game's packages for playing, and those with the tests' for testing.
mkdir -p "$work/empty"
cp -P "$work/bare/"* "$work/empty/"
rm "$work/empty/dpkg-query"
printf '#!/bin/sh\nexit 1\n' > "$work/empty/dpkg-query"
chmod 755 "$work/empty/dpkg-query"
missing_of() {  # deps.sh arguments: the packages it names as missing
    as_user env PATH="$work/empty" sh "$deps" "$@" 2>&1 | sed -n '2p'
}
play_list=" $(missing_of --play) "
test_list=" $(missing_of --test) "
[ "$test_list" = " $(missing_of) " ] || fail "deps.sh without arguments does not want the tests' list"
for p in make cmake g++ libsdl2-dev zlib1g-dev console-data; do
    case "$play_list" in *" $p "*) ;; *) fail "the play list lacks $p: $play_list" ;; esac
done
for p in libgtest-dev libpng-dev libbenchmark-dev clang xvfb evilwm xboard stockfish nodejs npm; do
    case "$play_list" in *" $p "*) fail "the play list has the tests' $p: $play_list" ;; esac
    case "$test_list" in *" $p "*) ;; *) fail "the test list lacks $p: $test_list" ;; esac
done
for p in $play_list; do
    case "$test_list" in *" $p "*) ;; *) fail "the test list lacks the game's $p: $test_list" ;; esac
done

# Step 5. What `make play` would run: the game's packages and target only,
# in a build without the tests; `make test` builds them.
if command -v make >/dev/null 2>&1; then
    plan=$(make -n -C "$source_dir" play BUILD="$work/build" JOBS=2)
    echo "$plan" | grep -q -- "--build $work/build -j 2 --target tarnolis\$" ||
        fail "make play does not build the game's target alone: $plan"
    if echo "$plan" | grep -q -- "--build $work/build -j 2\$"; then
        fail "make play builds everything, the tests too: $plan"
    fi
    echo "$plan" | grep -q -- "deps.sh --play\$" || fail "make play installs more than the game needs: $plan"
    echo "$plan" | grep -q -- "-DTARNOLIS_TESTS=OFF" || fail "make play configures the tests: $plan"
    plan=$(make -n -C "$source_dir" test BUILD="$work/build" JOBS=2)
    echo "$plan" | grep -q -- "deps.sh --test\$" || fail "make test does not install the tests' packages: $plan"
    echo "$plan" | grep -q -- "-DTARNOLIS_TESTS=ON" || fail "make test leaves the tests out: $plan"
fi

# Step 6. Installing and packaging build the game alone as well, in a
# folder of their own: the game's packages for make install, those and
# dpkg-dev with file for make deb, never the tests' packages or build.
deb_list=" $(missing_of --deb) "
for p in $play_list dpkg-dev file; do
    case "$deb_list" in *" $p "*) ;; *) fail "the package list lacks $p: $deb_list" ;; esac
done
for p in libgtest-dev clang xvfb stockfish; do
    case "$deb_list" in *" $p "*) fail "the package list has the tests' $p: $deb_list" ;; esac
done
if command -v make >/dev/null 2>&1; then
    for target in install uninstall deb; do
        want=play
        [ "$target" = deb ] && want=deb
        plan=$(make -n -C "$source_dir" "$target" INSTALL_BUILD="$work/install" DESTDIR="$work/stage" JOBS=2)
        echo "$plan" | grep -q -- "deps.sh --$want\$" || fail "make $target installs other packages: $plan"
        echo "$plan" | grep -q -- "-B $work/install -G Ninja -DTARNOLIS_TESTS=OFF" ||
            fail "make $target does not build without the tests in its own folder: $plan"
        if echo "$plan" | grep -q -- "-DTARNOLIS_TESTS=ON"; then fail "make $target configures the tests: $plan"; fi
    done
fi

[ "$failures" = 0 ] && echo "PASS" || exit 1
