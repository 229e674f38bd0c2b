# Shared by compare.sh and memory.sh: sourced after `bin` is set, it checks
# that the converter, the template generator and /usr/bin/time are there, and
# makes the work folder `work`, removed when the script ends.
# Sets: convert, generate, work.

bench_name=$(basename "$0")
convert="$bin/rendalix-convert"
generate="$bin/rendalix-bench-templates"
for program in "$convert" "$generate"; do
  if [ ! -x "$program" ]; then
    echo "$bench_name: $program is missing: build it first" >&2
    exit 2
  fi
done
if [ ! -x /usr/bin/time ]; then
  echo "$bench_name: /usr/bin/time is missing: install the package 'time'" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/rendalix-${bench_name%.sh}.XXXXXX")
trap 'rm -rf "$work"' EXIT
