#!/bin/sh
# tools/speed.sh [--base REF] [--rounds N] [--core C] [--web] [--callgrind]
#
# How fast the working tree's program is against another commit's (main by
# default). Both are built the way users get the program (make program, or
# the same steps in a tree that predates it), side by side in build-speed/,
# and run in turn on one core (taskset), paired run by run, so that the load
# of other work on the machine falls on both alike. It prints, per round and
# as the median of the rounds:
#   - bench: nodes per second of "tarnolis bench", working tree / base;
#   - perft: the time of "tarnolis perft 6", base / working tree, and the
#     working tree's speed against stockfish's "go perft 6" when installed;
#   - with --web: the page's bench (make web, tools/web_figures.js --bench),
#     working tree / base, and each page against its native program run
#     right after it;
#   - with --callgrind: the instructions "tarnolis bench 5" executes, base /
#     working tree (valgrind), a figure the machine's load does not touch.
# The node counts must be equal: every bench line and the perft total of
# the two builds are compared, and a difference ends the run with status 1.
# Speed targets are read off this report; no test times anything.
set -eu

BASE=main
ROUNDS=5
CORE=
WEB=0
CALLGRIND=0
while [ $# -gt 0 ]; do
  case "$1" in
    --base) BASE=$2; shift 2 ;;
    --rounds) ROUNDS=$2; shift 2 ;;
    --core) CORE=$2; shift 2 ;;
    --web) WEB=1; shift ;;
    --callgrind) CALLGRIND=1; shift ;;
    *) echo "usage: tools/speed.sh [--base REF] [--rounds N] [--core C] [--web] [--callgrind]" >&2; exit 2 ;;
  esac
done
case "$ROUNDS" in ''|*[!0-9]*|0) echo "speed.sh: --rounds needs a number above 0" >&2; exit 2 ;; esac

TOP=$(git rev-parse --show-toplevel)
OUT=$TOP/build-speed
JOBS=${JOBS:-4}
# The last core by default: the one other work is least likely to be pinned to.
[ -n "$CORE" ] || CORE=$(($(nproc) - 1))
PIN="taskset -c $CORE"

mkdir -p "$OUT"
BASE_COMMIT=$(git -C "$TOP" rev-parse --verify "$BASE^{commit}")

# build_program(source, build) builds the program as users get it.
build_program() {
  if grep -q '^program:' "$1/Makefile"; then
    make -s -C "$1" program BUILD="$2" JOBS="$JOBS" >"$2.log" 2>&1
  else
    { cmake -S "$1" -B "$2" -G Ninja -DTARNOLIS_TESTS=OFF &&
      cmake --build "$2" -j "$JOBS" --target tarnolis; } >"$2.log" 2>&1
  fi || { echo "speed.sh: the build in $2 failed; its log is $2.log" >&2; tail -20 "$2.log" >&2; exit 1; }
}

# The base as committed, unpacked afresh when the commit changed; the working
# tree as it stands, uncommitted changes included.
if [ "$(cat "$OUT/base.commit" 2>/dev/null || true)" != "$BASE_COMMIT" ]; then
  rm -rf "$OUT/base-src" "$OUT/base" "$OUT/base-web"
  mkdir -p "$OUT/base-src"
  git -C "$TOP" archive "$BASE_COMMIT" | tar -x -C "$OUT/base-src"
  echo "$BASE_COMMIT" >"$OUT/base.commit"
fi
echo "building the base ($BASE, $(git -C "$TOP" rev-parse --short "$BASE_COMMIT")) and the working tree"
build_program "$OUT/base-src" "$OUT/base"
build_program "$TOP" "$OUT/work"
OLD=$OUT/base/tarnolis
NEW=$OUT/work/tarnolis

# The programs run in a folder of their own, whatever files they leave.
RUN=$OUT/run
mkdir -p "$RUN"

# seconds(command...) runs the command pinned, its output to $RUN/out, and
# prints the seconds it took.
seconds() {
  start=$(date +%s%N)
  (cd "$RUN" && $PIN "$@" >"$RUN/out")
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) | awk '{ printf "%.3f", $1 / 1e6 }'
}

# median(values...) is the middle value (the upper of the two middle ones).
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int(NR / 2) + 1] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

bench_ratios=
perft_ratios=
stockfish_ratios=
STOCKFISH=$(command -v stockfish || ls /usr/games/stockfish 2>/dev/null || true)
echo "$ROUNDS rounds on core $CORE"
round=1
while [ "$round" -le "$ROUNDS" ]; do
  # The order of the two builds alternates from round to round.
  if [ $((round % 2)) -eq 1 ]; then order="OLD NEW"; else order="NEW OLD"; fi
  for which in $order; do
    if [ "$which" = OLD ]; then program=$OLD; else program=$NEW; fi
    seconds "$program" bench >/dev/null
    grep -v '^nodes .* time ' "$RUN/out" >"$RUN/bench.$which"
    sed -n 's/^nodes \([0-9]*\) .* nps \([0-9]*\)$/\1 \2/p' "$RUN/out" >"$RUN/nodes.$which"
    seconds "$program" perft 6 >"$RUN/perft.$which"
    sed -n 's/^total //p' "$RUN/out" >"$RUN/total.$which"
  done
  read -r nodes_OLD bench_OLD <"$RUN/nodes.OLD"
  read -r nodes_NEW bench_NEW <"$RUN/nodes.NEW"
  perft_OLD=$(cat "$RUN/perft.OLD"); perft_NEW=$(cat "$RUN/perft.NEW")
  total_OLD=$(cat "$RUN/total.OLD"); total_NEW=$(cat "$RUN/total.NEW")
  if ! cmp -s "$RUN/bench.OLD" "$RUN/bench.NEW"; then
    echo "speed.sh: the bench's node counts differ:" >&2
    diff "$RUN/bench.OLD" "$RUN/bench.NEW" >&2 || true
    exit 1
  fi
  if [ "$nodes_OLD" != "$nodes_NEW" ]; then
    echo "speed.sh: the bench searches $nodes_OLD nodes in the base and $nodes_NEW in the working tree" >&2
    exit 1
  fi
  if [ "$total_OLD" != "$total_NEW" ]; then
    echo "speed.sh: perft 6 counts $total_OLD paths in the base and $total_NEW in the working tree" >&2
    exit 1
  fi
  b=$(ratio "$bench_NEW" "$bench_OLD")
  p=$(ratio "$perft_OLD" "$perft_NEW")
  bench_ratios="$bench_ratios $b"
  perft_ratios="$perft_ratios $p"
  line="round $round: bench nps $bench_OLD -> $bench_NEW (x$b), perft 6 ${perft_OLD}s -> ${perft_NEW}s (x$p)"
  if [ -n "$STOCKFISH" ]; then
    sf=$( start=$(date +%s%N)
          printf 'position startpos\ngo perft 6\nquit\n' | (cd "$RUN" && $PIN "$STOCKFISH") >"$RUN/sf"
          end=$(date +%s%N); echo $(((end - start) / 1000)) | awk '{ printf "%.3f", $1 / 1e6 }')
    grep -q "Nodes searched: $total_NEW" "$RUN/sf" ||
      { echo "speed.sh: stockfish's go perft 6 counts another number of paths" >&2; exit 1; }
    s=$(ratio "$sf" "$perft_NEW")
    stockfish_ratios="$stockfish_ratios $s"
    line="$line, stockfish ${sf}s (working tree x$s of its speed)"
  fi
  echo "$line"
  round=$((round + 1))
done
# The word splitting of the lists is wanted here.
# shellcheck disable=SC2086
{
  echo "the same counts in both builds: bench $nodes_NEW nodes (every position's line equal), perft 6 $total_NEW paths"
  echo "median bench nps ratio (working tree / base): $(median $bench_ratios)"
  echo "median perft 6 speed ratio (working tree / base): $(median $perft_ratios)"
  [ -z "$stockfish_ratios" ] || echo "median perft 6 speed against stockfish's go perft 6: $(median $stockfish_ratios)"
}

if [ "$CALLGRIND" = 1 ]; then
  # instructions(program) counts the instructions of "bench 5".
  instructions() {
    (cd "$RUN" && valgrind --tool=callgrind --callgrind-out-file="$RUN/callgrind.out" "$1" bench 5 \
      >/dev/null 2>"$RUN/callgrind.log")
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$RUN/callgrind.log"
  }
  i_old=$(instructions "$OLD")
  i_new=$(instructions "$NEW")
  echo "callgrind, bench 5: $i_old instructions in the base, $i_new in the working tree (x$(ratio "$i_old" "$i_new"))"
fi

if [ "$WEB" = 1 ]; then
  # The pages, each with the working tree's figures script; the page's
  # bench against the native program of the same tree.
  build_web() {
    (cd "$1" && make -s web WEB_BUILD="$2" JOBS="$JOBS") >"$2.log" 2>&1 ||
      { echo "speed.sh: the web build in $2 failed; its log is $2.log" >&2; tail -20 "$2.log" >&2; exit 1; }
  }
  build_web "$OUT/base-src" "$OUT/base-web"
  build_web "$TOP" "$OUT/work-web"
  [ -f "$TOP/tests/web/node_modules/puppeteer-core/package.json" ] ||
    (cd "$TOP/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  # The browser runs on the two cores below the benchmark's, so that its
  # own threads do not share the page's; the native program runs there
  # too, right after the page, so that both meet the same load.
  WEB_PIN="taskset -c $((CORE > 1 ? CORE - 2 : 0)),$((CORE > 1 ? CORE - 1 : 1))"
  page_ratios=
  round=1
  while [ "$round" -le "$ROUNDS" ]; do
    for which in OLD NEW; do
      if [ "$which" = OLD ]; then site=$OUT/base-web/site; program=$OLD; else site=$OUT/work-web/site; program=$NEW; fi
      (cd "$RUN" && $WEB_PIN node "$TOP/tools/web_figures.js" --bench "$site" "$program") >"$RUN/web.$which"
    done
    page_OLD=$(sed -n 's/^bench in the page: .*nps \([0-9]*\).*/\1/p' "$RUN/web.OLD")
    page_NEW=$(sed -n 's/^bench in the page: .*nps \([0-9]*\).*/\1/p' "$RUN/web.NEW")
    r=$(ratio "$page_NEW" "$page_OLD")
    page_ratios="$page_ratios $r"
    native_OLD=$(sed -n 's/^page \/ native: //p' "$RUN/web.OLD")
    native_NEW=$(sed -n 's/^page \/ native: //p' "$RUN/web.NEW")
    echo "page round $round: page bench nps $page_OLD -> $page_NEW (x$r); page / native $native_OLD -> $native_NEW"
    round=$((round + 1))
  done
  # shellcheck disable=SC2086
  echo "median page bench nps ratio (working tree / base): $(median $page_ratios)"
fi
