#!/usr/bin/env bash
# Resource bounds of qelxmldiff: how peak memory grows with the input, and that
# hostile input is refused (or handled) in bounded time and memory.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bench/limits.sh [--build DIR] [--sizes "MB MB ..."] [--seed N]

Growth. For each size (default "10 20 40", in MB = 10^6 bytes)
qel_bench_gen writes a.xml of about that size and c.xml (a.xml with one
character changed near its end); qelxmldiff -a a.xml c.xml must exit 1
after parsing both documents whole. Its peak RSS, less the RSS of the same
comparison on two tiny documents, divided by the two inputs' combined size,
is the memory per input byte. The growth is linear when that figure stays
put across sizes; the line "per input byte" states it, and the slope
between successive sizes is shown as well.

Hostile input. Each document below is compared with a small good
one (or with itself), and its exit status, wall time and peak RSS shown:
billion laughs and one 1 MB entity referenced 1,000 times must be refused
with exit 2; 1,000,000-deep nesting, 1,000,000 attributes, a 40 MB text
node, 200,000 distinct namespace prefixes and 100,000 and 400,000
distinct element names are legitimate and must compare equal (exit 0) in
memory linear in their size; a chain of 50,000 entities, each referring to
the one before, must be refused with exit 2 before libexpat expands it.

Options:
  --build DIR   build directory (default build-limits, relative to the repo
                root unless absolute); configured as Release when it has no
                CMakeCache.txt, then qel_bench_gen, qel_bench_time and
                qelxmldiff are built in it
  --sizes LIST  sizes of a.xml in MB for the growth table (default "10 20 40")
  --seed N      generator seed (default 1)
  -h, --help    this text

Exit status: 0 when every run ended with its expected exit status and the
memory per input byte of the largest size is within 25% of the smallest's;
3 when not (after printing everything); 1 on usage or setup errors.
EOF
}

BUILD=build-limits
SIZES="10 20 40"
SEED=1
die() { echo "bench/limits.sh: $*" >&2; exit 1; }
while (($#)); do
  case $1 in
    --build) [[ -n ${2:-} ]] || die "--build needs a directory"; BUILD=$2; shift 2 ;;
    --sizes) [[ ${2:-} =~ ^[0-9\ ]+$ ]] || die "--sizes needs numbers"; SIZES=$2; shift 2 ;;
    --seed) [[ ${2:-} =~ ^[0-9]+$ ]] || die "--seed needs an integer"; SEED=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 1 ;;
  esac
done

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ $BUILD = /* ]] || BUILD=$ROOT/$BUILD
TMP=$(mktemp -d "${TMPDIR:-/tmp}/qellimits.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

# --- build ---------------------------------------------------------------------
log=$TMP/build.log
if [[ ! -f $BUILD/CMakeCache.txt ]]; then
  echo "configuring $BUILD ..."
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 \
    || { tail -n 30 "$log" >&2; die "cmake configure failed"; }
fi
echo "building qel_bench_gen, qel_bench_time and qelxmldiff in $BUILD ..."
cmake --build "$BUILD" -j --target qel_bench_gen qel_bench_time qelxmldiff >"$log" 2>&1 \
  || { tail -n 30 "$log" >&2; die "build failed"; }
paths=$(find "$BUILD" -name bench-paths.sh -print -quit)
[[ -n $paths ]] || die "no bench-paths.sh under $BUILD"
# shellcheck disable=SC1090
source "$paths"
TOOL=$QEL_XMLDIFF
[[ -x $TOOL ]] || die "qelxmldiff not built in $BUILD"

STATUS=0
fsize() { stat -c %s "$1"; }

# measure EXPECTED FILE1 FILE2: runs qelxmldiff -a, sets WALL, RSS_KB, CODE; records a mismatch.
measure() {
  local expected=$1
  shift
  "$QEL_BENCH_TIME" "$TMP/r.txt" "$TOOL" -a "$@" >"$TMP/out.txt" 2>"$TMP/err.txt" </dev/null || true
  read -r WALL RSS_KB CODE <"$TMP/r.txt"
  MESSAGE=$(head -c 160 "$TMP/err.txt" | head -n 1)
  if [[ $CODE != "$expected" ]]; then
    echo "  unexpected exit $CODE (expected $expected): $MESSAGE" >&2
    STATUS=3
  fi
}

# --- growth ---------------------------------------------------------------------
printf '<r/>' >"$TMP/tiny1.xml"
printf '<r>x</r>' >"$TMP/tiny2.xml"
measure 1 "$TMP/tiny1.xml" "$TMP/tiny2.xml"
BASE_KB=$RSS_KB
echo
echo "Growth: peak RSS of qelxmldiff -a a.xml c.xml (baseline on tiny documents: $BASE_KB KiB)"
printf '%8s %14s %10s %12s %16s %14s\n' "a.xml MB" "a+c bytes" "wall s" "peak RSS MB" "bytes/input byte" "slope B/B"
first_ratio= last_ratio= prev_bytes= prev_rss=
for mb in $SIZES; do
  dir=$TMP/gen$mb
  "$QEL_BENCH_GEN" --seed "$SEED" --out "$dir" --size $((mb * 1000000)) >/dev/null
  bytes=$(($(fsize "$dir/a.xml") + $(fsize "$dir/c.xml")))
  measure 1 "$dir/a.xml" "$dir/c.xml"
  rss=$((RSS_KB * 1024))
  ratio=$(awk -v r="$rss" -v b0="$((BASE_KB * 1024))" -v n="$bytes" 'BEGIN { printf "%.2f", (r - b0) / n }')
  slope=-
  if [[ -n $prev_bytes ]]; then
    slope=$(awk -v r="$rss" -v pr="$prev_rss" -v n="$bytes" -v pn="$prev_bytes" \
      'BEGIN { printf "%.2f", (r - pr) / (n - pn) }')
  fi
  printf '%8s %14s %10s %12.1f %16s %14s\n' "$mb" "$bytes" "$WALL" "$(awk -v r="$rss" 'BEGIN { print r / 1e6 }')" \
    "$ratio" "$slope"
  first_ratio=${first_ratio:-$ratio}
  last_ratio=$ratio
  prev_bytes=$bytes prev_rss=$rss
  rm -rf "$dir"
done
if awk -v a="$first_ratio" -v b="$last_ratio" 'BEGIN { exit !(b <= a * 1.25 && b >= a * 0.75) }'; then
  echo "per input byte: $last_ratio bytes of peak RSS (at ${SIZES##* } MB; $first_ratio at ${SIZES%% *} MB): linear"
else
  echo "per input byte: $first_ratio at ${SIZES%% *} MB but $last_ratio at ${SIZES##* } MB: NOT linear" >&2
  STATUS=3
fi

# --- hostile input ---------------------------------------------------------------
H=$TMP/hostile
mkdir -p "$H"
printf '<r/>' >"$H/good.xml"
repeat() {  # repeat TEXT COUNT: TEXT COUNT times, without a trailing newline
  local text=$1 count=$2
  awk -v t="$text" -v n="$count" 'BEGIN { for (i = 0; i < n; i++) printf "%s", t }'
}
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE lolz ['
  echo '<!ENTITY lol0 "lol">'
  for i in 1 2 3 4 5 6 7 8 9; do
    echo "<!ENTITY lol$i \"$(repeat "&lol$((i - 1));" 10)\">"
  done
  echo ']>'
  echo '<lolz>&lol9;</lolz>'
} >"$H/billion-laughs.xml"
{
  printf '<!DOCTYPE r [<!ENTITY big "'
  head -c 1000000 /dev/zero | tr '\0' x
  printf '">]>\n<r>'
  repeat '&big;' 1000
  printf '</r>\n'
} >"$H/large-entity.xml"
"$QEL_BENCH_GEN" --seed "$SEED" --out "$H/deep" --shape deep --count 1000000 --size 25000000 >/dev/null
"$QEL_BENCH_GEN" --seed "$SEED" --out "$H/attrs" --shape attrs --count 1000000 --size 25000000 >/dev/null
"$QEL_BENCH_GEN" --seed "$SEED" --out "$H/text" --shape text --size 40000000 >/dev/null
awk 'BEGIN { printf "<r>"; for (i = 0; i < 200000; i++) printf "<p%d:b xmlns:p%d=\"u%d\"/>", i, i, i; printf "</r>" }' \
  >"$H/prefixes.xml"
for count in 100000 400000; do
  awk -v n="$count" 'BEGIN { printf "<r>"; for (i = 0; i < n; i++) printf "<e%d/>", i; printf "</r>" }' >"$H/names$count.xml"
  cp "$H/names$count.xml" "$H/names$count-twin.xml"
done
{
  echo '<!DOCTYPE r ['
  echo '<!ENTITY e0 "x">'
  awk 'BEGIN { for (i = 1; i < 50000; i++) printf "<!ENTITY e%d \"&e%d;\">\n", i, i - 1 }'
  echo ']>'
  echo '<r>&e49999;</r>'
} >"$H/entity-chain.xml"

echo
echo "Hostile and extreme documents"
printf '%-40s %12s %6s %8s %12s  %s\n' "document" "bytes" "exit" "wall s" "peak RSS MB" "message"
hostile() {  # hostile LABEL EXPECTED FILE1 FILE2
  local label=$1 expected=$2 first=$3 second=$4
  measure "$expected" "$first" "$second"
  printf '%-40s %12s %6s %8s %12.1f  %s\n' "$label" "$(fsize "$first")" "$CODE" "$WALL" \
    "$(awk -v k="$RSS_KB" 'BEGIN { print k * 1024 / 1e6 }')" "${MESSAGE:-}"
}
hostile "billion laughs (refused)" 2 "$H/billion-laughs.xml" "$H/good.xml"
hostile "1 MB entity x 1000 (refused)" 2 "$H/large-entity.xml" "$H/good.xml"
hostile "1,000,000-deep nesting vs its twin" 0 "$H/deep/a.xml" "$H/deep/b.xml"
hostile "1,000,000 attributes vs its twin" 0 "$H/attrs/a.xml" "$H/attrs/b.xml"
hostile "40 MB text node vs its twin" 0 "$H/text/a.xml" "$H/text/b.xml"
hostile "200,000 distinct prefixes vs itself" 0 "$H/prefixes.xml" "$H/prefixes.xml"
hostile "100,000 distinct names vs their twin" 0 "$H/names100000.xml" "$H/names100000-twin.xml"
hostile "400,000 distinct names vs their twin" 0 "$H/names400000.xml" "$H/names400000-twin.xml"
hostile "50,000 chained entities (refused)" 2 "$H/entity-chain.xml" "$H/good.xml"

exit $STATUS
