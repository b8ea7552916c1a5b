#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, starting from its kept
# cases in fuzz/corpus/NAME. A crash (or a leak, a sanitizer report, a hang
# past 10 s) fails the run; the input that caused it is left in
# ARTIFACTS/NAME/ and should be kept in fuzz/corpus/NAME once it is fixed.
#
# FUZZ_SEED fixes libFuzzer's random seed (0, the default, draws one), so
# that a short run goes the same way each time.
#
# Usage: tools/fuzz.sh FUZZ_BUILD_DIR SECONDS_PER_TARGET [ARTIFACTS] [TARGET...]
#   e.g. cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTARNOLIS_FUZZ=ON
#        cmake --build build-fuzz && tools/fuzz.sh build-fuzz 60
set -u
build=$(readlink -f "$1")
seconds=$2
source=$(cd "$(dirname "$0")/.." && pwd)
artifacts=$(readlink -f "${3:-$build/fuzz-artifacts}")
shift 3 2>/dev/null || shift $#
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for path in "$source"/fuzz/fuzz_*.cpp; do
        name=$(basename "$path" .cpp)
        targets+=("${name#fuzz_}")
    done
fi

status=0
for name in "${targets[@]}"; do
    binary="$build/fuzz_$name"
    [ -x "$binary" ] || { echo "FAIL: $binary is missing"; status=1; continue; }
    work=$(mktemp -d /tmp/tarnolis-corpus-XXXXXX)
    mkdir -p "$artifacts/$name"
    # New inputs go to a scratch corpus; the kept cases are read, not changed.
    "$binary" -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$artifacts/$name/" \
        "$work" "$source/fuzz/corpus/$name" >"$artifacts/$name.log" 2>&1
    result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$artifacts/$name.log")
    if [ "$result" -eq 0 ]; then
        echo "ok: fuzz_$name ran ${runs:-?} inputs in $seconds s"
    else
        echo "FAIL: fuzz_$name (status $result), its log:"
        tail -n 60 "$artifacts/$name.log"
        ls "$artifacts/$name/"
        status=1
    fi
    rm -rf "$work"
done
exit $status
