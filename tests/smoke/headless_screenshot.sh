#!/usr/bin/env bash
# A script's screenshot in a headless run: it says that nothing can be drawn, writes no file and
# lets the script go on.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/s.jsonl" <<'JSONL'
{"load": "ProvingGround"}
{"frames": 3}
{"screenshot": "shot.png"}
{"print": ["scene"]}
JSONL
(cd "$tmp" && "$exe" --headless --scenario s.jsonl --prefs "$tmp/prefs.json") >"$tmp/out.log" 2>&1 \
  || { cat "$tmp/out.log"; echo "headless screenshot: the script failed"; exit 1; }
grep -q "drawing is unavailable" "$tmp/out.log" || { cat "$tmp/out.log"; echo "no message"; exit 1; }
grep -q '"scene"' "$tmp/out.log" || { cat "$tmp/out.log"; echo "the script stopped early"; exit 1; }
[ ! -e "$tmp/shot.png" ] || { echo "headless screenshot: a file was written"; exit 1; }
echo "headless screenshot: passed"
