#!/usr/bin/env bash
# Peak memory of rendalix-convert on descriptions and documents far larger
# than real ones, against the limit of 3 times the largest input file plus
# 64 MB.
#
#   bench/memory.sh [--bin DIR] [--line-mb N] [--smoke]
#
#   --bin DIR    the folder holding rendalix-convert and
#                rendalix-bench-templates (default: build/bin of this repository)
#   --line-mb N  the size of the one long line in MiB (default 1024)
#   --smoke      small inputs, to check that the script works; no limit is checked
#
# Cases, generated in a temporary folder that is removed at the end:
#   line-bookmark  a description whose bookmark section holds one line of N MiB
#   line-general   the same line in the [General] section, where it also goes
#                  into the general properties text
#   line-escaped   a bookmark section line of N/64 MiB of "{", each of which
#                  is written as "\{" (the time it takes grows with its
#                  length, not with the square of it)
#   sections       a description of 100,000 bookmark sections, and an RTF
#                  document with those 100,000 bookmarks
#   rtf-40M        an RTF document of 40 MB with 4,000 bookmarks
# Exit status: 0 when every case is within its limit, 1 when one is not, 2 on
# errors.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin="$repo/build/bin"
line_mb=1024
sections=100000
large_bytes=40000000
large_bookmarks=4000
smoke=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --line-mb) line_mb=$2; shift 2 ;;
    --smoke) smoke=1; line_mb=4; sections=1000; large_bytes=400000; large_bookmarks=40; shift ;;
    *) echo "usage: $0 [--bin DIR] [--line-mb N] [--smoke]" >&2; exit 2 ;;
  esac
done

source "$repo/bench/common.sh"

rtf_with_bookmark() {
  printf '{\\rtf1\\ansi {\\*\\bkmkstart B}old{\\*\\bkmkend B} text}' >"$1"
}

# One line "x=" + BYTES times CHARACTER.
long_line() {
  printf 'x='
  head -c "${1:-$((line_mb * 1048576))}" /dev/zero | tr '\0' "${2:-a}"
  printf '\n'
}

echo "Generating the inputs in $work ..."
mkdir -p "$work/in/line-bookmark" "$work/in/line-general" "$work/in/line-escaped" \
  "$work/in/sections"
rtf_with_bookmark "$work/in/line-bookmark/t.rtf"
{
  printf '[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=t.rtf\n[B]\n'
  long_line
} >"$work/in/line-bookmark/t.ini"
rtf_with_bookmark "$work/in/line-escaped/t.rtf"
{
  printf '[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=t.rtf\n[B]\n'
  long_line $((line_mb * 1048576 / 64)) '{'
} >"$work/in/line-escaped/t.ini"
rtf_with_bookmark "$work/in/line-general/t.rtf"
{
  printf '[General]\nReportType=PolishRTF\n'
  long_line
  printf '[FileNames]\nTemplateRTF=t.rtf\n'
} >"$work/in/line-general/t.ini"
awk -v n="$sections" 'BEGIN {
  printf "{\\rtf1\\ansi "
  for (i = 0; i < n; i++) printf "{\\*\\bkmkstart S%d}old{\\*\\bkmkend S%d} ", i, i
  printf "}"
}' >"$work/in/sections/t.rtf"
awk -v n="$sections" 'BEGIN {
  printf "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=t.rtf\n"
  for (i = 0; i < n; i++) printf "[S%d]\nline one=value %d\nline two\n", i, i
}' >"$work/in/sections/t.ini"
"$generate" large "$work/in/rtf-40M" rtf "$large_bytes" "$large_bookmarks"

largest_file() { find "$1" -type f -printf '%s\n' | sort -n | tail -1; }

missed=0
echo
printf '| %-13s | %13s | %11s | %11s | %-6s |\n' case "largest input" "peak memory" limit result
printf '|%s|\n' "---------------|---------------|-------------|-------------|--------"
for name in line-bookmark line-general line-escaped sections rtf-40M; do
  /usr/bin/time -f '%M' -o "$work/peak" "$convert" -o "$work/out/$name" "$work/in/$name" >"$work/log"
  if ! grep -q '1 converted successfully' "$work/log"; then
    echo "memory.sh: $name did not convert:" >&2
    cat "$work/log" >&2
    exit 2
  fi
  largest=$(largest_file "$work/in/$name")
  peak_mb=$(awk '{ printf "%.1f", $1 / 1024 }' "$work/peak")
  limit_mb=$(awk -v b="$largest" 'BEGIN { printf "%.1f", (3 * b + 64 * 1048576) / 1048576 }')
  result=ok
  if [ "$smoke" = 0 ] && awk -v p="$peak_mb" -v l="$limit_mb" 'BEGIN { exit !(p > l) }'; then
    result=MISSED
    missed=1
  fi
  printf '| %-13s | %10.1f MB | %8s MB | %8s MB | %-6s |\n' "$name" \
    "$(awk -v b="$largest" 'BEGIN { print b / 1048576 }')" "$peak_mb" "$limit_mb" "$result"
done
exit "$missed"
