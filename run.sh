#!/usr/bin/env bash
# Installs what is missing, builds, and opens the dialog when a display is
# available; without one, converts the example templates in examples/ into the
# default result folder with the command-line front end.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup

cmake -S . -B build -G Ninja >/dev/null
cmake --build build

# The default result folder, as rendalix-convert names it: the user's data
# folder ($XDG_DATA_HOME, else $HOME/.local/share) + "/Quenlor Software/PolishReportTemplates/".
data_folder=${XDG_DATA_HOME:-}
if [ -z "$data_folder" ] && [ -n "${HOME:-}" ]; then
  data_folder=$HOME/.local/share
fi
result_folder="$data_folder/Quenlor Software/PolishReportTemplates/"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/bin/rendalix-small ]; then
  echo "Opening the dialog: pick $(pwd)/examples with Browse... to convert the examples."
  exec build/bin/rendalix-small
fi
echo "No display found: converting examples/ with rendalix-convert instead."

echo
status=0
build/bin/rendalix-convert examples || status=$?
echo
echo "Results are in: $result_folder"
exit "$status"
