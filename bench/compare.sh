#!/usr/bin/env bash
# Times rendalix-convert against `cp -r` of the same input, side by side on
# this machine, and prints the ratios and the converter's peak memory.
#
#   bench/compare.sh [--bin DIR] [--runs N] [--smoke]
#
#   --bin DIR  the folder holding rendalix-convert and rendalix-bench-templates
#              (default: build/bin of this repository)
#   --runs N   runs of each command per case; the median counts (default 5)
#   --smoke    tiny inputs and one run, to check that the script works; its
#              times mean nothing and no target is checked
#
# Cases, generated in a temporary folder that is removed at the end:
#   library   1,000 templates of about 100 KB with 30 bookmarks, 10 picture
#             sections, 20 bookmark sections and 3 static files each; every
#             fifth one HTML
#   rtf-20M   one RTF of 20 MB (mostly a hex picture) with 2,000 bookmarks
#   html-20M  one HTML of 20 MB (mostly base64 pictures) with 2,000 anchors
#   rtf-40M, html-40M  the same with twice the size and twice the bookmarks
#   library --report  the library again with a run report (--report FILE),
#             against the same conversion without one
# Targets: library at most 1.5 times the copy; each 20 MB case at most 2
# times; peak memory at most 3 times the largest document plus 50 MB; the
# doubled cases at most twice the time of the 20 MB ones; the report at most
# 1.1 times the conversion without it.
# Exit status: 0 when every target is met, 1 when one is missed, 2 on errors.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$repo/build/bin"
runs=5
smoke=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --smoke) smoke=1; runs=1; shift ;;
    *) echo "usage: $0 [--bin DIR] [--runs N] [--smoke]" >&2; exit 2 ;;
  esac
done

source "$repo/bench/common.sh"

MB=1000000
if [ "$smoke" = 1 ]; then
  library_count=10; library_bytes=10000; large_bytes=$((MB / 5)); large_bookmarks=20
else
  library_count=1000; library_bytes=100000; large_bytes=$((20 * MB)); large_bookmarks=2000
fi

echo "Generating the inputs in $work ..."
"$generate" library "$work/in/library" "$library_count" "$library_bytes"
for kind in rtf html; do
  "$generate" large "$work/in/$kind-1x" "$kind" "$large_bytes" "$large_bookmarks"
  "$generate" large "$work/in/$kind-2x" "$kind" $((2 * large_bytes)) $((2 * large_bookmarks))
done

now_ns() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# time_command OUT_TIMES OUT_MEMORY command...: appends the wall time in
# seconds to OUT_TIMES, the processor time (user + system) in seconds to
# OUT_TIMES.cpu, and the peak resident memory in KB of one run to OUT_MEMORY.
# Processor time is steadier than wall time on a busy machine.
time_command() {
  local times=$1 memory=$2
  shift 2
  local start end
  start=$(now_ns)
  /usr/bin/time -f '%M %U %S' -o "$work/peak" "$@" >/dev/null
  end=$(now_ns)
  echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.4f\n", $1 / 1e6 }' >>"$times"
  local cpu=/dev/null
  [ "$times" != /dev/null ] && cpu="$times.cpu"
  awk '{ printf "%.2f\n", $2 + $3 }' "$work/peak" >>"$cpu"
  awk '{ print $1 }' "$work/peak" >>"$memory"
}

# The bytes of the largest file in a folder.
largest_file() { find "$1" -type f -printf '%s\n' | sort -n | tail -1; }

# measure CASE: runs the copy and the conversion of in/CASE in turns.
measure() {
  local name=$1 input="$work/in/$1" out="$work/out"
  local copy_times="$work/$name.copy" convert_times="$work/$name.convert"
  local copy_memory="$work/$name.copy-memory" convert_memory="$work/$name.memory"
  : >"$copy_times"; : >"$convert_times"; : >"$copy_memory"; : >"$convert_memory"
  : >"$copy_times.cpu"; : >"$convert_times.cpu"
  # One unmeasured round, so that both read the input from the page cache.
  for round in $(seq 0 "$runs"); do
    local t=/dev/null m=/dev/null tc=/dev/null mc=/dev/null
    if [ "$round" -gt 0 ]; then
      t=$copy_times; m=$copy_memory; tc=$convert_times; mc=$convert_memory
    fi
    rm -rf "$out"
    time_command "$t" "$m" cp -r "$input" "$out"
    rm -rf "$out"
    time_command "$tc" "$mc" "$convert" -o "$out" "$input"
  done
  # Every document and static file must have arrived.
  local expected actual
  expected=$(find "$input" -type f ! -name '*.ini' | wc -l)
  actual=$(find "$out" -type f | wc -l)
  if [ "$expected" != "$actual" ]; then
    echo "compare.sh: $name: $actual result files, expected $expected" >&2
    exit 2
  fi
  rm -rf "$out"
}

# measure_report: the library converted without and with --report, in turns.
measure_report() {
  local input="$work/in/library" out="$work/out" report="$work/report.json"
  : >"$work/report.plain"; : >"$work/report.with"; : >"$work/report.memory"
  : >"$work/report.plain.cpu"; : >"$work/report.with.cpu"
  for round in $(seq 0 "$runs"); do
    local plain=/dev/null with=/dev/null
    if [ "$round" -gt 0 ]; then plain=$work/report.plain; with=$work/report.with; fi
    rm -rf "$out"
    time_command "$plain" /dev/null "$convert" -o "$out" "$input"
    rm -rf "$out" "$report"
    time_command "$with" "$work/report.memory" "$convert" -o "$out" --report "$report" "$input"
  done
  if [ ! -s "$report" ]; then
    echo "compare.sh: library --report: no report written" >&2
    exit 2
  fi
  rm -rf "$out" "$report"
}

missed=0
# verdict VALUE LIMIT: sets `result` to whether VALUE <= LIMIT (not in a
# subshell, so that a miss reaches the exit status).
verdict() {
  if [ "$smoke" = 1 ]; then
    result=-
  elif awk -v v="$1" -v l="$2" 'BEGIN { exit !(v <= l) }'; then
    result=ok
  else
    result=MISSED
    missed=1
  fi
}

cases=(library rtf-1x html-1x rtf-2x html-2x)
for name in "${cases[@]}"; do
  echo "Measuring $name ($runs runs) ..."
  measure "$name"
done
echo "Measuring library --report ($runs runs) ..."
measure_report

echo
echo "Machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
  "$( (. /etc/os-release && echo "$PRETTY_NAME") 2>/dev/null || uname -s)"
echo "Medians of $runs runs; time in seconds, memory in MB."
echo
printf '| %-8s | %9s | %7s | %7s | %5s | %6s | %-6s | %8s | %8s | %9s | %7s | %7s | %-6s |\n' \
  case input copy convert ratio target time "copy cpu" "conv cpu" "cpu ratio" memory limit memory
printf '|%s|\n' "----------|-----------|---------|---------|-------|--------|--------|----------|----------|-----------|---------|---------|--------"
declare -A convert_median
for name in "${cases[@]}"; do
  input_mb=$(du -sb "$work/in/$name" | awk '{ printf "%.1f", $1 / 1e6 }')
  copy=$(median <"$work/$name.copy")
  conv=$(median <"$work/$name.convert")
  convert_median[$name]=$conv
  ratio=$(awk -v a="$conv" -v b="$copy" 'BEGIN { printf "%.2f", a / b }')
  copy_cpu=$(median <"$work/$name.copy.cpu")
  conv_cpu=$(median <"$work/$name.convert.cpu")
  cpu_ratio=$(awk -v a="$conv_cpu" -v b="$copy_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  if [ "$name" = library ]; then target=1.5; else target=2.0; fi
  memory=$(sort -n "$work/$name.memory" | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')
  limit=$(largest_file "$work/in/$name" | awk '{ printf "%.1f", (3 * $1 + 50 * 1048576) / 1048576 }')
  verdict "$ratio" "$target"; time_ok=$result
  verdict "$memory" "$limit"; memory_ok=$result
  printf '| %-8s | %6s MB | %7s | %7s | %5s | %6s | %-6s | %8s | %8s | %9s | %7s | %7s | %-6s |\n' \
    "$name" "$input_mb" "$copy" "$conv" "$ratio" "$target" "$time_ok" "$copy_cpu" "$conv_cpu" \
    "$cpu_ratio" "$memory" "$limit" "$memory_ok"
done

echo
echo "Doubling the size and the bookmarks (target: at most twice the time):"
for kind in rtf html; do
  growth=$(awk -v a="${convert_median[$kind-2x]}" -v b="${convert_median[$kind-1x]}" 'BEGIN { printf "%.2f", a / b }')
  verdict "$growth" 2.0
  echo "  $kind: ${convert_median[$kind-1x]} s -> ${convert_median[$kind-2x]} s, x$growth $result"
done

echo
echo "The library with a run report (target: at most 1.1 times the time without):"
plain=$(median <"$work/report.plain")
with=$(median <"$work/report.with")
plain_cpu=$(median <"$work/report.plain.cpu")
with_cpu=$(median <"$work/report.with.cpu")
growth=$(awk -v a="$with" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')
verdict "$growth" 1.1
echo "  time: $plain s -> $with s, x$growth $result"
echo "  cpu:  $plain_cpu s -> $with_cpu s;" \
  "memory $(sort -n "$work/report.memory" | tail -1 | awk '{ printf "%.1f", $1 / 1024 }') MB"

exit "$missed"
