#!/usr/bin/env bash
# Installs what is missing, builds, and converts the example templates in
# examples/ into the default result folder.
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

# --- Dialog: when a display is available, the dialog will be opened here
# --- instead of the command-line conversion below.

echo
status=0
build/bin/rendalix-convert examples || status=$?
echo
echo "Results are in: $result_folder"
exit "$status"
