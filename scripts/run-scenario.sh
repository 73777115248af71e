#!/usr/bin/env bash
# Runs one scenario file headless with a private settings file, as ctest does for tests/scenarios.
# A scenario's first line may be a comment "# args: ..." with extra command-line arguments.
set -euo pipefail
exe=$1; scn=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
extra=$(sed -n '1s/^# args: //p' "$scn")
# shellcheck disable=SC2086
"$exe" --headless --scenario "$scn" --prefs "$tmp/prefs.json" $extra
