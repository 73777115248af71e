#!/usr/bin/env bash
# A scene's decoded sounds go with it: the menu's music (2.7 MiB decoded) is let go when a level
# starts, and the level's engine and ambience when the menu comes back (under the sanitizers this
# also checks the mixer's thread never reads a sound after it was let go).
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
cat >"$tmp/s.jsonl" <<'JSONL'
{"prefs": {"lang": "en", "Music": 1, "Sound": 1, "CurrentLevel": 1, "FreeMode": 0}}
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 20}
{"run": 1}
{"load": "GamePlay"}
{"run": 2}
{"expect": {"log": {"has": "sound: let go of 1 decoded sound(s), 2.7 MiB"}}}
{"load": "MainMenu"}
{"run": 2}
JSONL
(cd "$tmp" && "$exe" --scenario s.jsonl --prefs "$tmp/prefs.json" --log-level debug) >"$tmp/out.log" 2>&1 ||
  { grep -v '"ok":true' "$tmp/out.log" | tail -20; echo "sound release: the run failed"; exit 1; }
grep -q "sound: 44100 Hz" "$tmp/out.log" || { echo "sound release: no sound device; skipped"; exit 77; }
freed=$(grep -c "sound: let go of" "$tmp/out.log")
[ "$freed" -ge 3 ] || { grep "sound:" "$tmp/out.log"; echo "sound release: only $freed sounds let go"; exit 1; }
last=$(grep "sound: let go of" "$tmp/out.log" | tail -1)
echo "sound release: $freed let go; the last: $last"
echo "sound release: passed"
