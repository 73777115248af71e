#!/usr/bin/env bash
# Runs one scenario file headless with a private settings file, as ctest does for tests/scenarios.
# A scenario's first line may be a comment "# args: ..." with extra command-line arguments; a
# relative --assets or --addons folder there is taken from the repository root, wherever ctest
# runs us.
set -euo pipefail
exe=$1; scn=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
read -r -a extra <<< "$(sed -n '1s/^# args: //p' "$scn")"
args=()
for ((i = 0; i < ${#extra[@]}; i++)); do
    arg=${extra[i]}
    if [[ ($arg == --assets || $arg == --addons) && $((i + 1)) -lt ${#extra[@]} ]]; then
        dir=${extra[i + 1]}
        [[ $dir == /* ]] || dir=$root/$dir
        args+=("$arg" "$dir")
        i=$((i + 1))
    elif [[ $arg == --assets=* || $arg == --addons=* ]]; then
        dir=${arg#*=}
        [[ $dir == /* ]] || dir=$root/$dir
        args+=("${arg%%=*}=$dir")
    else
        args+=("$arg")
    fi
done
# Scripts play as an English desktop (the overseas channel) wherever they run, unless they
# give a channel themselves, so a developer's own locale never changes what they find.
export LC_ALL=C.UTF-8
# Nor do the add-on buses a developer installed: a script sees only the ones its --addons names.
export XDG_DATA_HOME=$tmp/data
# Web links "open" without starting a browser: an opener that takes the address and succeeds.
mkdir -p "$tmp/bin"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/xdg-open"
chmod +x "$tmp/bin/xdg-open"
export PATH="$tmp/bin:$PATH"
"$exe" --headless --scenario "$scn" --prefs "$tmp/prefs.json" ${args[@]+"${args[@]}"}
